#include "marking/kep.h"

#include "platform/cp1250.h"
#include "shell/window_set.h"

namespace fkt {

TKepForm::TKepForm(WindowSet& ws)
    : ui::Form(ws.platform, ws.owner(), "KepForm", hu("A vizsgálat képei"), ui::FormStyle{ui::FormKind::StaysOnTop, {370, 403}, true, ui::TitleButtons::CloseOnly}), ws_(ws) {}

}  // namespace fkt
