#include "marking/jelcs.h"

#include "platform/cp1250.h"
#include "shell/window_set.h"

namespace fkt {

TJelCsere::TJelCsere(WindowSet& ws)
    : ui::Form(ws.platform, ws.owner(), "JelCsere", hu("Törlés"), ui::FormStyle{ui::FormKind::Dialog, {383, 145}, true, ui::TitleButtons::None}), ws_(ws) {}

}  // namespace fkt
