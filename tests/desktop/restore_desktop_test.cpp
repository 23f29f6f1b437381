// A restore from the program's File menu whose last step fails on the disk, as a user meets it: the real
// program, its file dialog and message boxes, and later starts of the program on the same drive while it
// starts itself again.
#include <signal.h>

#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "backup/backup_writer.h"
#include "backup/tree.h"
#include "desktop/desktop.h"
#include "platform/drive_lock.h"
#include "ui/text.h"

namespace fs = std::filesystem;

namespace fkt::test {
namespace {

QString host(const fs::path& p) {
    return QString::fromStdString(p.string());
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// What the program with that process id shows, from its accessibility tree.
QString shownBy(int pid) {
    return run("/usr/bin/python3",
               {QString(FKT_DESKTOP_DIR) + "/atspi_walk.py", "--texts", QString::number(pid)});
}

// The visible main windows of the program with that process id.
QStringList mainWindowsOf(int pid) {
    return run("xdotool",
               {"search", "--onlyvisible", "--pid", QString::number(pid), "--name", "^Kelmar FKT$"})
        .split('\n', Qt::SkipEmptyParts);
}

// The windows titled "Kelmar FKT" on the X server: one for each program that owns a drive.
int mainWindows() {
    return run("xdotool", {"search", "--name", "^Kelmar FKT$"}).split('\n', Qt::SkipEmptyParts).size();
}

// Waits until the program shows a window titled so, and gives it the keyboard.
void activateWindowOf(int pid, const QString& title) {
    QString window;
    ASSERT_TRUE(waitUntil(
        [&] {
            window =
                run("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid), "--name", title})
                    .section('\n', 0, 0);
            return !window.isEmpty();
        },
        20000))
        << "no window " << title.toStdString();
    settle(500);
    xdotool({"windowactivate", "--sync", window});
    settle(300);
}

// Whether the process holds a descriptor on the file.
bool holds(int pid, const fs::path& file) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path("/proc") / std::to_string(pid) / "fd", ec))
        if (fs::read_symlink(e.path(), ec) == file) return true;
    return false;
}

bool startedWith(int pid, const std::string& variable) {
    const std::string zero(1, '\0');
    const std::string environ = zero + readAll(fs::path("/proc") / std::to_string(pid) / "environ");
    return environ.find(zero + variable + "=") != std::string::npos;
}

TEST_F(DesktopTest, ARestoreWhoseLastStepFailsRestartsTheProgramAsItselfAndLeavesItTheOnlyOwner) {
    const fs::path root = fs::canonical(drive.root());
    const fs::path tree = root / "kelmar" / "fkt";
    const fs::path backupFile = root / "mentes.fktbak";
    backup::WriteBackup(drive.drive(), backupFile);
    drive.put("c:\\kelmar\\fkt\\notesz.txt", "ujabb munka");  // later work, which the restore sets aside

    // The program, whose disk fails once: on removing the restore's mark from the restored tree, the
    // restore's last step.
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("FKT_DRIVE_C", host(root));
    env.insert("LD_PRELOAD", FAULT_SHIM);
    // An instrumented program refuses a preloaded library ahead of the sanitizer's runtime unless told that
    // this one is meant.
    env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    env.insert("FKT_FAULT", QString("unlink 1 %1 %2").arg(EIO).arg(host(tree / backup::kRestoreMark)));
    program.setProcessEnvironment(env);
    program.start(FKT_EXE, {});
    ASSERT_TRUE(program.waitForStarted(5000));
    const int pid = static_cast<int>(program.processId());
    activateWindowOf(pid, "^Kelmar FKT$");
    xdotool({"type", "--delay", "20", "123456"});
    settle(1000);

    // File → Visszaállítás… (the menu opens on its first item; above it, round the end, "Kilép", and above
    // that the restore), the backup typed into the file dialog.
    keys({"alt+f", "Up", "Up", "Return"});
    ASSERT_TRUE(waitUntil([&] { return shownBy(pid).contains(QString::fromUtf8("mentésből")); }, 20000));
    settle(500);
    typeText(host(backupFile));
    keys({"Return"});
    QString shown;
    ASSERT_TRUE(waitUntil([&] { return (shown = shownBy(pid)).contains("Visszaállítja?"); }, 20000))
        << shown.toStdString();
    keys({"Return"});  // "Igen"
    ASSERT_TRUE(waitUntil(
        [&] { return (shown = shownBy(pid)).contains(QString::fromUtf8("Az FKT most újraindul.")); }, 20000))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QString::fromUtf8("A biztonsági mentés a helyére került")))
        << shown.toStdString();

    // Later starts on the drive, one every fifth of a second, before, while and after the program starts
    // itself again: each hands its command line over or is refused, and none takes the drive.
    QTemporaryDir dir;
    const QString ended = dir.filePath("ended");
    QProcess starts;
    QProcessEnvironment plain = QProcessEnvironment::systemEnvironment();
    plain.insert("FKT_DRIVE_C", host(root));
    starts.setProcessEnvironment(plain);
    starts.start("/bin/sh",
                 {"-c", QString("for i in $(seq 25); do (timeout 30 \"%1\" >/dev/null 2>&1; echo $? "
                                ">> \"%2\") & sleep 0.2; done; wait")
                            .arg(FKT_EXE, ended)});
    ASSERT_TRUE(starts.waitForStarted(5000));
    settle(600);
    keys({"Return"});  // the message's "OK": the program starts again

    int most = 0;
    const bool restarted = waitUntil(
        [&] {
            most = std::max(most, mainWindows());
            return !startedWith(pid, "LD_PRELOAD") && !mainWindowsOf(pid).isEmpty() &&
                   starts.state() == QProcess::NotRunning;
        },
        60000);
    EXPECT_TRUE(restarted) << "the program did not start again with its window";
    EXPECT_LE(most, 1) << "two programs owned the drive";
    EXPECT_EQ(mainWindows(), 1);
    std::ifstream statuses(ended.toStdString());
    // 0: handed over; 124: still showing that the owner does not answer (while it starts again), until
    // the time ran out. A later start that owned the drive would show a main window.
    for (int status; statuses >> status;) EXPECT_TRUE(status == 0 || status == 124) << status;

    // The restarted program owns the restored tree: it holds its lock file, and finished the restore.
    EXPECT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
    EXPECT_TRUE(holds(pid, tree / "fkt.zar"));
    EXPECT_FALSE(platform::DriveLock::tryAcquire(drive.drive()));
    EXPECT_TRUE(waitUntil([&] { return !fs::exists(tree / backup::kRestoreMark); }, 10000));
    EXPECT_FALSE(fs::exists(tree / "notesz.txt"));

    // It shows as itself: its own path and name, not the link to the running executable.
    std::string cmdline = FKT_EXE;
    cmdline.push_back('\0');  // its one argument, the name it was started by
    EXPECT_EQ(readAll(fs::path("/proc") / std::to_string(pid) / "cmdline"), cmdline);
    EXPECT_EQ(readAll(fs::path("/proc") / std::to_string(pid) / "comm"),
              fs::path(FKT_EXE).filename().string().substr(0, 15) + "\n");
    EXPECT_EQ(fs::read_symlink(fs::path("/proc") / std::to_string(pid) / "exe"), fs::path(FKT_EXE));

    program.kill();
    program.waitForFinished(5000);
}

}  // namespace
}  // namespace fkt::test
