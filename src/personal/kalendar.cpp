#include "personal/kalendar.h"

#include "platform/cp1250.h"
#include "shell/window_set.h"

namespace fkt {

TKalend::TKalend(WindowSet& ws)
    : ui::Form(ws.platform, ws.owner(), "Kalend", hu("Naptár"), ui::FormStyle{ui::FormKind::StaysOnTop, {418, 223}, true, ui::TitleButtons::None, true}), ws_(ws) {}

}  // namespace fkt
