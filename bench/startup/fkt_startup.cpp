// Start-up of FKT: prints when the locked main window's first frame was on the screen (first_frame.h), and
// ends once start-up is complete (every window made, the password read). With --all-windows it then shows
// every window and prints the resident memory in KiB.
#include <QApplication>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "first_frame.h"
#include "platform/drive.h"
#include "shell/fo_menu.h"
#include "shell/startup.h"
#include "shell/window_set.h"
#include "ui/form.h"
#include "ui/qt_platform.h"

namespace {

long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    const bool allWindows = argc > 1 && std::strcmp(argv[1], "--all-windows") == 0;
    FirstFrameApplication app(argc, argv);
    app.watch([](QWidget* w) { return w->objectName() == "fomenu"; }, false);
    fkt::SetUpApplication();
    const fkt::platform::Drive drive(fkt::platform::Drive::defaultRoot());
    fkt::ui::QtPlatform platform(drive);
    auto ws = fkt::StartFkt(platform, drive, {});
    if (!ws) return 1;
    if (allWindows) {
        for (fkt::ui::Form* w : ws->windows()) w->show();
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        std::cout << residentKiB() << std::endl;
    }
    return 0;
}
