#include "reports/edit.h"

#include "platform/cp1250.h"
#include "shell/window_set.h"

namespace fkt {

TFKTjkv::TFKTjkv(WindowSet& ws)
    : ui::Form(ws.platform, nullptr, "FKTjkv", hu("FKT jegyzőkönyv"), ui::FormStyle{ui::FormKind::Ordinary, {509, 384}}), ws_(ws) {}

}  // namespace fkt
