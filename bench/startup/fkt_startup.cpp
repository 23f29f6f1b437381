// Start-up of FKT: prints when the locked main window first painted, and ends once start-up is complete
// (every window made, the password read). With --all-windows it then shows every window and prints the
// resident memory in KiB.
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

// Watches for the main window, which start-up creates first.
class MainWindowWatch : public QObject {
public:
    MainWindowWatch() { qApp->installEventFilter(this); }
    std::unique_ptr<FirstPaintClock> clock;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!clock && event->type() == QEvent::Show && watched->objectName() == "fomenu")
            clock = std::make_unique<FirstPaintClock>(static_cast<QWidget*>(watched), false);
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    const bool allWindows = argc > 1 && std::strcmp(argv[1], "--all-windows") == 0;
    QApplication app(argc, argv);
    fkt::SetUpApplication();
    const fkt::platform::Drive drive(fkt::platform::Drive::defaultRoot());
    fkt::ui::QtPlatform platform(drive);
    MainWindowWatch watch;
    auto ws = fkt::StartFkt(platform, drive, {});
    if (!ws) return 1;
    if (allWindows) {
        for (fkt::ui::Form* w : ws->windows()) w->show();
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        std::cout << residentKiB() << std::endl;
    }
    return 0;
}
