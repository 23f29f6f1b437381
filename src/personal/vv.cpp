#include "personal/vv.h"

#include "platform/cp1250.h"
#include "shell/window_set.h"

namespace fkt {

TVV_lista::TVV_lista(WindowSet& ws)
    : ui::Form(ws.platform, ws.owner(), "VV_lista", hu("Vizsgálatvezetők listájának módosítása"), ui::FormStyle{ui::FormKind::StaysOnTop, {351, 244}}), ws_(ws) {}

}  // namespace fkt
