#include "personal/szem_ad.h"

#include "platform/cp1250.h"
#include "shell/window_set.h"

namespace fkt {

TSzemAd::TSzemAd(WindowSet& ws)
    : ui::Form(ws.platform, ws.owner(), "SzemAd", hu("FKT személyi adatok"), ui::FormStyle{ui::FormKind::StaysOnTop, {390, 322}, true, ui::TitleButtons::None, true}), ws_(ws) {}

void TSzemAd::ShowPersonalData() {}

}  // namespace fkt
