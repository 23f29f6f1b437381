#pragma once

namespace fkt {

class WindowSet;

// Reads the password in force from the store; when it cannot, says why and leaves the program locked.
void ReadPasswordInForce(WindowSet& ws);

// The whole program: creates the windows, reads the password, shows the locked main window and runs the
// event loop until the main window closes. Returns the exit status.
int RunFkt(int argc, char** argv);

}  // namespace fkt
