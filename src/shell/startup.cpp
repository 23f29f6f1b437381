#include "shell/startup.h"

#include <QApplication>
#include <QFont>
#include <QLineEdit>
#include <filesystem>
#include <string>
#include <vector>

#include "model/paths.h"
#include "platform/cp1250.h"
#include "platform/drive.h"
#include "shell/fo_menu.h"
#include "shell/window_set.h"
#include "ui/qt_platform.h"

namespace fkt {
namespace {

// The arguments in the program's code page; a host path given to "_tan" becomes its logical path.
std::vector<std::string> commandLine(int argc, char** argv, const platform::Drive& drive) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        args.push_back(!a.empty() && a.front() == '/' ? drive.logicalPath(a) : platform::utf8ToCp1250(a));
    }
    return args;
}

}  // namespace

void ReadPasswordInForce(WindowSet& ws) {
    try {
        ws.password = ReadProgramPassword(ws.drive);
    } catch (const std::exception& e) {
        ws.password.reset();
        ws.platform.message(e.what());
    }
}

int RunFkt(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("FKT");
    QApplication::setQuitOnLastWindowClosed(false);
    QFont font = QApplication::font();
    font.setPixelSize(11);
    QApplication::setFont(font);

    const platform::Drive drive(platform::Drive::defaultRoot());
    ui::QtPlatform platform(drive);

    std::error_code ec;
    if (!std::filesystem::is_directory(drive.hostPath(paths::InstallRoot), ec)) {
        platform.message(hu("Az FKT telepítési mappája nem található: ") + paths::InstallRoot + " (" +
                         platform::utf8ToCp1250(drive.hostPath(paths::InstallRoot).string()) +
                         hu(").\nA ./run parancs (vagy a scripts/install-data) lerakja a telepítési fát; más helyen "
                            "lévő adatokhoz állítsa be az FKT_DRIVE_C környezeti változót a c: meghajtó mappájára."));
        return 1;
    }

    std::unique_ptr<WindowSet> ws;
    try {
        ws = std::make_unique<WindowSet>(platform, drive, commandLine(argc, argv, drive));
    } catch (const std::exception& e) {
        platform.message(e.what());  // a file the windows cannot do without, such as the GCR key
        return 1;
    }
    platform.setMainWindow(ws->fomenu.get());
    ReadPasswordInForce(*ws);
    ws->fomenu->showMaximized();
    ws->fomenu->Edit1->setFocus();
    return QApplication::exec();
}

}  // namespace fkt
