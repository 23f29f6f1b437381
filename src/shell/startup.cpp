#include "shell/startup.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLineEdit>
#include <filesystem>

#include "backup/restore.h"
#include "model/paths.h"
#include "platform/cp1250.h"
#include "platform/drive.h"
#include "platform/install_tree.h"
#include "platform/leftovers.h"
#include "platform/text_file.h"
#include "shell/drive_owner.h"
#include "shell/fo_menu.h"
#include "shell/window_set.h"
#include "ui/qt_platform.h"
#include "ui/style.h"
#include "ui/translation.h"
#include "ui/wait.h"

namespace fkt {

void ReadPasswordInForce(WindowSet& ws) {
    try {
        ws.password = ReadProgramPassword(ws.drive);
    } catch (const std::exception& e) {
        ws.password.reset();
        ws.platform.message(e.what());
    }
}

void SetUpApplication() {
    QApplication::setApplicationName("FKT");
    QApplication::setQuitOnLastWindowClosed(false);  // the main window's close decides
    QApplication::setStyle(new ui::FktStyle);
    QFont font = QApplication::font();
    font.setPixelSize(11);
    QApplication::setFont(font);
    ui::InstallQtTranslation(QLibraryInfo::path(QLibraryInfo::TranslationsPath));  // missing: Qt's English
}

std::vector<std::string> CommandLine(int argc, char** argv, const platform::Drive& drive) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        args.push_back(!a.empty() && a.front() == '/' ? drive.logicalPath(a) : platform::utf8ToCp1250(a));
    }
    return args;
}

bool PrepareDrive(ui::Platform& platform, const platform::Drive& drive) {
    std::error_code ec;
    try {  // a restore that a kill cut short is ended first: the tree is then the old one or the restored one
        backup::FinishInterruptedRestore(drive);
    } catch (const std::exception& e) {
        platform.message(e.what());
    }
    const auto installRoot = drive.hostPath(paths::InstallRoot);
    const bool laid = std::filesystem::is_directory(installRoot, ec);
    try {  // the first start lays the template; every start brings the shipped files up to date
        const std::string news = platform::UpgradeMessage(
            platform::UpdateInstallTree(platform::InstalledTemplate(), drive, paths::InstallRoot));
        if (!news.empty()) platform.message(news);
    } catch (const std::exception& e) {
        if (!laid) {
            platform.message(hu("Az FKT telepítési fáját nem sikerült lerakni.\n") + e.what());
            return false;
        }
        platform.message(hu("A szállított fájlok frissítése nem sikerült; a meglévők maradtak.\n") +
                         e.what());
    }
    if (!std::filesystem::is_directory(installRoot, ec)) {
        platform.message(
            hu("Az FKT telepítési mappája nem található: ") + paths::InstallRoot + " (" +
            platform::utf8ToCp1250(installRoot.string()) +
            hu(").\nA ./run parancs (vagy a scripts/install-data) lerakja a telepítési fát; más helyen "
               "lévő adatokhoz állítsa be az FKT_DRIVE_C környezeti változót a c: meghajtó mappájára."));
        return false;
    }
    return true;
}

std::unique_ptr<WindowSet> StartFkt(ui::QtPlatform& platform, const platform::Drive& drive,
                                    std::vector<std::string> commandLine) {
    // The locked main window is shown as soon as it exists, and the other windows are made while the user
    // reads it; keystrokes wait in the queue until every window is there and the password has been read.
    auto showLockedMainWindow = [&platform](WindowSet& set) {
        platform.setMainWindow(set.fomenu);
        set.fomenu->showMaximized();
        set.fomenu->Edit1->setFocus();
        ui::WaitUntilPainted(*set.fomenu);
    };
    std::unique_ptr<WindowSet> ws;
    try {
        ws = std::make_unique<WindowSet>(platform, drive, std::move(commandLine), showLockedMainWindow);
    } catch (const std::exception& e) {
        platform.message(e.what());  // a file the windows cannot do without, such as the GCR key
        return nullptr;
    }
    ReadPasswordInForce(*ws);
    // Left by saves and a first start that a crash interrupted; after the locked window is on the screen,
    // which need not wait for it.
    const std::string setAside =
        platform::SetAsideMessage(platform::removeLeftovers(drive, paths::InstallRoot));
    if (!setAside.empty()) platform.message(setAside);
    ws->fomenu->activateWindow();
    ws->fomenu->Edit1->setFocus();
    return ws;
}

int RunFkt(int argc, char** argv) {
    const platform::Drive drive(platform::Drive::defaultRoot());
    std::vector<std::string> commandLine = CommandLine(argc, argv, drive);
    // A later start on a drive in use is over at once: a double click on a file opens it in the program
    // that runs, and nothing of this one ever shows.
    const std::optional<HandOver> handedOver = HandOverIfOwned(drive, commandLine);
    if (handedOver == HandOver::Delivered) return 0;
    QApplication app(argc, argv);
    SetUpApplication();
    ui::QtPlatform platform(drive);
    if (handedOver == HandOver::NoAnswer) {
        SayOwnerDoesNotAnswer(platform, drive);
        return 1;
    }
    if (!PrepareDrive(platform, drive)) return 1;
    int status = 0;
    const std::unique_ptr<DriveOwner> owner = TakeDriveOrHandOver(platform, drive, commandLine, status);
    if (!owner) return status;  // a later start: the program that owns the drive took the command line
    auto ws = StartFkt(platform, drive, std::move(commandLine));
    if (!ws) return 1;
    owner->serve(*ws->fomenu);
    return QApplication::exec();
}

}  // namespace fkt
