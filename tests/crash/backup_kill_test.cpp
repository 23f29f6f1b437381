// The real program killed with SIGKILL while it makes a backup and while it restores one: a backup never
// leaves a partial file under the target's name, and after a restore and the next start's recovery the tree
// is the old one or the restored one, whole.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "backup/backup_drive.h"
#include "backup/backup_reader.h"
#include "backup/restore.h"
#include "model/paths.h"
#include "platform/drive_lock.h"
#include "platform/leftovers.h"

extern char** environ;

namespace fs = std::filesystem;

namespace fkt::backup {
namespace {

constexpr int kKills = 100;

using test::Slurp;

pid_t Start(const test::TempDrive& drive, const std::vector<std::string>& args) {
    std::vector<std::string> env{"FKT_DRIVE_C=" + drive.root().string()};
    for (char** e = environ; *e; ++e)
        if (!std::string_view(*e).starts_with("FKT_DRIVE_C=")) env.emplace_back(*e);
    std::vector<char*> envp, argv{const_cast<char*>(FKT_EXE)};
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, FKT_EXE, &actions, nullptr, argv.data(), envp.data()) != 0)
        throw std::runtime_error("spawn");
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int ExitStatus(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the program to its end; how long it took.
std::chrono::microseconds RunWhole(const test::TempDrive& drive, const std::vector<std::string>& args) {
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(ExitStatus(Start(drive, args)), 0);
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin);
}

// Runs it and kills it after a random part of the time a whole run takes; true when it ended before.
bool RunAndKill(const test::TempDrive& drive, const std::vector<std::string>& args,
                std::chrono::microseconds whole, std::mt19937& random) {
    const pid_t pid = Start(drive, args);
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<long>(0, whole.count() * 11 / 10)(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status);
}

bool IsWholeBackup(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY);
    FdSource source(fd, "x");
    try {
        ReadBackup(source, std::nullopt, -1);
    } catch (const std::exception&) {
        ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

class BackupKill : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        source_ = new test::TempDrive(false);
        test::FillDrive(*source_, 200);
    }
    static void TearDownTestSuite() { delete source_; }
    static test::TempDrive* source_;
    std::mt19937 random_{24};
};
test::TempDrive* BackupKill::source_ = nullptr;

TEST_F(BackupKill, AKilledBackupLeavesThePreviousOneOrAWholeOneUnderTheTargetName) {
    test::TempDrive out(false);
    const fs::path target = out.root() / "mentes.fktbak";
    const std::vector<std::string> args{"--backup", target.string()};
    const auto whole = RunWhole(*source_, args);
    const std::string previous = Slurp(target) + "regi";  // a previous backup that differs from every new one
    int kept = 0, replaced = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        std::ofstream(target, std::ios::binary | std::ios::trunc) << previous;
        const bool ended = RunAndKill(*source_, args, whole, random_);
        const std::string now = Slurp(target);
        if (now == previous) {
            ASSERT_FALSE(ended) << "kill " << kill;
            ++kept;
        } else {
            ASSERT_TRUE(IsWholeBackup(target)) << "kill " << kill;
            ++replaced;
        }
    }
    platform::removeLeftovers(*source_,
                              paths::InstallRoot);  // the next start: what the killed runs left goes
    EXPECT_EQ(test::TreeSnapshot(out.root()).size(), 1u);
    std::printf("%d kills of a %lld ms backup: the previous backup kept %d times, a whole new one %d times\n",
                kKills, static_cast<long long>(whole.count() / 1000), kept, replaced);
}

TEST_F(BackupKill, AKilledRestoreLeavesTheOldTreeOrTheRestoredOne) {
    test::TempDrive out(false);
    const fs::path file = out.root() / "mentes.fktbak";
    RunWhole(*source_, {"--backup", file.string()});
    const auto restored = test::RestoredPart(test::TreeSnapshot(test::TreeOf(*source_)));

    test::TempDrive pristine;  // the drive's work since the backup: a few files, quick to lay again
    pristine.put("c:\\kelmar\\fkt\\notesz.txt", "a visszaallitas elotti munka");
    pristine.put("c:\\kelmar\\fkt\\archivum\\UJ.fkt", "uj vizsgalat");
    test::TempDrive drive(false);
    const std::vector<std::string> args{"--restore", file.string(), "--yes"};
    auto reset = [&] {
        fs::remove_all(drive.root() / "kelmar");
        fs::copy(pristine.root() / "kelmar", drive.root() / "kelmar", fs::copy_options::recursive);
    };
    // Compared without the drive's lock file, which the restore makes in the old tree when it takes the
    // drive.
    auto tree = [](const fs::path& folder) { return test::BackedUpPart(test::TreeSnapshot(folder)); };
    reset();
    const auto old = tree(test::TreeOf(drive));
    auto whole = std::chrono::microseconds::zero();
    for (int run = 0; run < 3; ++run) {  // as long as a run after a reset takes, the slowest of three
        reset();
        whole = std::max(whole, RunWhole(drive, args));
    }
    int oldTree = 0, newTree = 0, midway = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        reset();
        RunAndKill(drive, args, whole, random_);
        std::vector<fs::path> former;
        for (const auto& e : fs::directory_iterator(drive.root() / "kelmar")) {
            const std::string name = e.path().filename().string();
            midway += name.starts_with(kStagingPrefix);
            if (name.starts_with(kFormerTreePrefix)) former.push_back(e.path());
        }
        FinishInterruptedRestore(drive);  // what the next start does
        const auto now = tree(test::TreeOf(drive));
        if (now == old) {
            ++oldTree;
        } else {
            ASSERT_EQ(now, restored);
            ++newTree;
        }
        std::vector<std::string> beside;
        for (const auto& e : fs::directory_iterator(drive.root() / "kelmar")) {
            const std::string name = e.path().filename().string();
            beside.push_back(name.starts_with(kFormerTreePrefix) ? "fkt-regi" : name);
            if (name.starts_with(kFormerTreePrefix)) {
                EXPECT_EQ(tree(e.path()), old);
            }
        }
        std::sort(beside.begin(), beside.end());
        const std::vector<std::string> expected =
            now == old ? std::vector<std::string>{"fkt"} : std::vector<std::string>{"fkt", "fkt-regi"};
        EXPECT_EQ(beside, expected);
    }
    std::printf(
        "%d kills of a %lld ms restore (%d with the staging folder found): old tree %d, restored %d\n",
        kKills, static_cast<long long>(whole.count() / 1000), midway, oldTree, newTree);
}

TEST_F(BackupKill, ARestoreIsRefusedWhileAProgramOwnsTheDrive) {
    test::TempDrive out(false);
    const fs::path file = out.root() / "mentes.fktbak";
    RunWhole(*source_, {"--backup", file.string()});
    test::TempDrive drive;
    drive.put("c:\\kelmar\\fkt\\notesz.txt", "a futo program munkaja");
    const std::vector<std::string> args{"--restore", file.string(), "--yes"};
    {
        const auto owner = platform::DriveLock::tryAcquire(drive);  // the program running on the drive
        ASSERT_TRUE(owner);
        const auto before = test::DriveSnapshot(drive);
        EXPECT_EQ(ExitStatus(Start(drive, args)), 1);
        EXPECT_EQ(test::DriveSnapshot(drive), before);
    }
    // A program on another computer, whose flock does not reach this one: its note does.
    drive.put(platform::DriveLockFile, platform::FormatNote({"rendelo-2", "other-boot", 4711, "anna", 0}));
    const auto before = test::DriveSnapshot(drive);
    EXPECT_EQ(ExitStatus(Start(drive, args)), 1);
    EXPECT_EQ(test::DriveSnapshot(drive), before);
    drive.put(platform::DriveLockFile, "");  // it ended in order
    EXPECT_EQ(ExitStatus(Start(drive, args)), 0) << "once the program has ended";
}

}  // namespace
}  // namespace fkt::backup
