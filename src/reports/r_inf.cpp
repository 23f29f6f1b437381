#include "reports/r_inf.h"

#include "platform/cp1250.h"
#include "shell/window_set.h"

namespace fkt {

TRovid_inf::TRovid_inf(WindowSet& ws)
    : ui::Form(ws.platform, ws.owner(), "Rovid_inf", hu("Rövid információ az eredménylap objektumairól"), ui::FormStyle{ui::FormKind::StaysOnTop, {413, 228}}), ws_(ws) {}

}  // namespace fkt
