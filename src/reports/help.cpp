#include "reports/help.h"

#include "platform/cp1250.h"
#include "shell/window_set.h"

namespace fkt {

THelpAblak::THelpAblak(WindowSet& ws)
    : ui::Form(ws.platform, ws.owner(), "HelpAblak", hu(""), ui::FormStyle{ui::FormKind::StaysOnTop, {475, 346}, false, ui::TitleButtons::CloseOnly}), ws_(ws) {}

void THelpAblak::OpenGuide(const std::string&) {}

}  // namespace fkt
