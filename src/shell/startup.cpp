#include "shell/startup.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QSocketNotifier>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "backup/restore.h"
#include "model/paths.h"
#include "platform/cp1250.h"
#include "platform/drive.h"
#include "platform/drive_lock.h"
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

namespace {

// A file named on the command line as the user typed it: a logical path ("c:\...") stays as it is; a
// host path, also one relative to the caller's working folder ("kovacs.fkt", "./kovacs.fkt"), becomes the
// logical path of the file it names, before it is handed to a program that runs elsewhere.
std::string FileArgument(const std::string& a, const platform::Drive& drive) {
    const bool logical = a.size() >= 2 && a[1] == ':';
    if (a.empty() || logical) return platform::utf8ToCp1250(a);
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(a, ec);
    return drive.logicalPath(ec ? std::filesystem::path(a) : absolute.lexically_normal());
}

// The write end of the pipe on which a signal that ends the session wakes the event loop.
int sessionEndPipe = -1;

extern "C" void OnSessionEnd(int signal) {
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(sessionEndPipe, &byte, 1);
}

}  // namespace

std::vector<std::string> CommandLine(int argc, char** argv, const platform::Drive& drive) {
    std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    // A file alone, as a desktop's "open with" and a person typing give it, opens as "_tan" opens it.
    if (args.size() == 1 && args[0] != "_tannew" && args[0] != "_tan" && !args[0].starts_with('-'))
        args.insert(args.begin(), "_tan");
    for (std::size_t i = 0; i < args.size(); ++i)
        args[i] = i == 1 && args[0] == "_tan"                  ? FileArgument(args[i], drive)
                  : !args[i].empty() && args[i].front() == '/' ? drive.logicalPath(args[i])
                                                               : platform::utf8ToCp1250(args[i]);
    return args;
}

void EndSessionOnSignals(WindowSet& ws) {
    std::array<int, 2> ends{};
    if (::pipe2(ends.data(), O_CLOEXEC | O_NONBLOCK) != 0) return;  // the signals then end it as by default
    sessionEndPipe = ends[1];
    auto* notifier = new QSocketNotifier(ends[0], QSocketNotifier::Read, ws.fomenu);
    QObject::connect(notifier, &QSocketNotifier::activated, ws.fomenu, [&ws] {
        // As "Kilépés" answered without a question: the answer being typed goes to its file, and the
        // journal stays only when there is unsaved work. While locked nothing of this run is there.
        if (!ws.fomenu->IsLocked()) ws.exam.close(true);
        ws.platform.quit();
    });
    struct sigaction action {};
    action.sa_handler = OnSessionEnd;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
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
    // A restore's restart holds the drive's lock already (platform::kInheritedLockVariable): not another's.
    const bool restarted = ::getenv(std::string(platform::kInheritedLockVariable).c_str()) != nullptr;
    std::optional<HandOver> handedOver;
    if (!restarted) handedOver = HandOverIfOwned(drive, commandLine);
    if (handedOver == HandOver::Delivered) {
        SayHandedOver();
        return 0;
    }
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
    ServeMainWindow(*owner, *ws);
    EndSessionOnSignals(*ws);
    owner->endIfTakenMeanwhile(platform);
    return QApplication::exec();
}

void ServeMainWindow(DriveOwner& owner, WindowSet& ws) {
    QObject::connect(&owner, &DriveOwner::handedOver, ws.fomenu, &Tfomenu::HandOver);
    owner.serve();
}

}  // namespace fkt
