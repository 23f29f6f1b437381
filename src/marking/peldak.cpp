#include "marking/peldak.h"

#include "platform/cp1250.h"
#include "shell/window_set.h"

namespace fkt {

TPeldatar::TPeldatar(WindowSet& ws)
    : ui::Form(ws.platform, ws.owner(), "Peldatar", hu("Példa az aktuális képhez és jelhez"), ui::FormStyle{ui::FormKind::StaysOnTop, {330, 160}, false, ui::TitleButtons::None}), ws_(ws) {}

}  // namespace fkt
