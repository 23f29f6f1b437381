#include "marking/info.h"

#include "platform/cp1250.h"
#include "shell/window_set.h"

namespace fkt {

TInfoKeret::TInfoKeret(WindowSet& ws)
    : ui::Form(ws.platform, ws.owner(), "InfoKeret", hu("Segítség a jelölések használatához"), ui::FormStyle{ui::FormKind::StaysOnTop, {330, 200}, false, ui::TitleButtons::None}), ws_(ws) {}

}  // namespace fkt
