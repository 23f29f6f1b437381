#pragma once

#include <memory>
#include <string>
#include <vector>

namespace fkt {

class DriveOwner;
class WindowSet;
namespace platform {
class Drive;
}
namespace ui {
class Platform;
class QtPlatform;
}  // namespace ui

// Reads the password in force from the store; when it cannot, says why and leaves the program locked.
void ReadPasswordInForce(WindowSet& ws);

// The application's look that the window layouts were designed for: title "FKT", an 11-pixel font.
void SetUpApplication();

// Before the drive is taken: lays the installation tree at the first start of an installed program, and
// checks that there is one. False after telling the user why the program cannot start.
bool PrepareDrive(ui::Platform& platform, const platform::Drive& drive);

// Start-up of the drive's owner, after the application object exists: creates the windows, reads the
// password and shows the main window maximized and locked. Returns nothing after telling the user why the
// program cannot start.
std::unique_ptr<WindowSet> StartFkt(ui::QtPlatform& platform, const platform::Drive& drive,
                                    std::vector<std::string> commandLine);

// From now on the command lines of later starts go to the main window (Tfomenu::HandOver).
void ServeMainWindow(DriveOwner& owner, WindowSet& ws);

// From now on SIGTERM and SIGHUP (the end of the desktop session, a shutdown) close the program as
// "Kilépés" does when its questions are answered "Nem", without asking.
void EndSessionOnSignals(WindowSet& ws);

// The arguments of main in the program's code page. A file given alone is opened as "_tan" opens it; the
// host path given to "_tan", also one relative to the working folder, becomes its logical path.
std::vector<std::string> CommandLine(int argc, char** argv, const platform::Drive& drive);

// The whole program: the drive prepared and taken (or the command line handed to the program that owns it),
// start-up, then the event loop until the main window closes. Returns the exit status.
int RunFkt(int argc, char** argv);

}  // namespace fkt
