#include "reports/html_protocol.h"

namespace fkt {

void ComposeHtmlProtocol(WindowSet&) {}

}  // namespace fkt
