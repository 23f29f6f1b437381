#include "reports/minos.h"

#include "platform/cp1250.h"
#include "shell/window_set.h"

namespace fkt {

TMinos_elemz::TMinos_elemz(WindowSet& ws)
    : ui::Form(ws.platform, ws.owner(), "Minos_elemz", hu("A FKT válaszok minőségi elemzése"), ui::FormStyle{ui::FormKind::StaysOnTop, {615, 442}, true, ui::TitleButtons::CloseOnly, true}), ws_(ws) {}

}  // namespace fkt
