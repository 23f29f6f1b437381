#include "marking/instruk.h"

#include "platform/cp1250.h"
#include "shell/window_set.h"

namespace fkt {

Tvv_instr::Tvv_instr(WindowSet& ws)
    : ui::Form(ws.platform, ws.owner(), "vv_instr", hu("Instrukció a vizsgált személynek"), ui::FormStyle{ui::FormKind::StaysOnTop, {400, 200}, false, ui::TitleButtons::None}), ws_(ws) {}

}  // namespace fkt
