#pragma once

class QWidget;

namespace fkt::ui {

// Lets the window be painted on the screen before the caller goes on: runs the event loop, holding back the
// user's input, until something in the window has painted or half a second has passed.
void WaitUntilPainted(QWidget& window);

}  // namespace fkt::ui
