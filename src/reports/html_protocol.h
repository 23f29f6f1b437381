#pragma once

namespace fkt {

class WindowSet;

// Writes the HTML protocol of the current examination into the html folder and opens it.
void ComposeHtmlProtocol(WindowSet& ws);

}  // namespace fkt
