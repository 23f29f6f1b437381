// Start-up of FKT to its locked main window, ending at the window's first paint. With --all-windows it
// then shows every window of the program and prints the resident memory in KiB.
#include <QApplication>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "first_paint.h"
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
    QApplication app(argc, argv);
    fkt::SetUpApplication();
    const fkt::platform::Drive drive(fkt::platform::Drive::defaultRoot());
    fkt::ui::QtPlatform platform(drive);
    QWidget* probe = nullptr;
    auto ws = fkt::StartFkt(platform, drive, {});
    if (!ws) return 1;
    probe = ws->fomenu.get();
    QuitAtFirstPaint quit(probe);
    const int status = QApplication::exec();
    if (allWindows) {
        for (fkt::ui::Form* w : ws->windows()) w->show();
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        std::cout << residentKiB() << "\n";
    }
    return status;
}
