// fkt --backup and fkt --restore, the real program, as a user runs them: its options, the passphrase asked on
// a terminal (a pseudo-terminal), and one call of the file system failing as on a failing disk
// (support/fault_shim.cpp through LD_PRELOAD): a backup that could not read all of the tree says so and
// leaves the previous backup as it was; a restore whose last steps fail after the trees were exchanged says
// that the backup is in place and where the former data are, and the next start finishes the rest.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "backup/backup_drive.h"
#include "backup/restore.h"
#include "backup/tree.h"
#include "platform/cp1250.h"
#include "platform/file_error.h"

extern char** environ;

namespace fs = std::filesystem;

namespace fkt::backup {
namespace {

using test::Slurp;

// What the program says of an error number, in UTF-8.
std::string ReasonOf(int error) {
    std::string text = platform::FileError::fromErrno("x", error).what();
    return platform::cp1250ToUtf8(text.substr(0, text.size() - 3));  // without ": x"
}

struct Outcome {
    int status = -1;
    std::string said;  // standard output and error, UTF-8
};

// The program's environment: the drive, and the fault armed ("" for none).
std::vector<std::string> Environment(const test::TempDrive& drive, const std::string& fault) {
    // An instrumented program refuses a preloaded library ahead of the sanitizer's runtime unless told that
    // this one is meant.
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::vector<std::string> env{
        "FKT_DRIVE_C=" + drive.root().string(), "FKT_FAULT=" + fault, std::string("LD_PRELOAD=") + FAULT_SHIM,
        std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":verify_asan_link_order=0"};
    for (char** e = environ; *e; ++e) {
        const std::string_view v(*e);
        if (!v.starts_with("FKT_DRIVE_C=") && !v.starts_with("FKT_FAULT=") && !v.starts_with("LD_PRELOAD=") &&
            !v.starts_with("ASAN_OPTIONS="))
            env.emplace_back(v);
    }
    return env;
}

// Runs the program on the drive in the folder where, with the fault armed ("" for none).
Outcome RunFkt(const test::TempDrive& drive, const std::vector<std::string>& args, const std::string& fault,
               const fs::path& where = "/") {
    std::vector<std::string> env = Environment(drive, fault);
    std::vector<char*> envp, argv{const_cast<char*>(FKT_EXE)};
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const fs::path said = drive.root().parent_path() / (drive.root().filename().string() + ".stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, said.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, where.c_str());
    pid_t pid = 0;
    if (posix_spawn(&pid, FKT_EXE, &actions, nullptr, argv.data(), envp.data()) != 0)
        throw std::runtime_error("spawn");
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ::waitpid(pid, &status, 0);
    Outcome out{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(said)};
    fs::remove(said);
    return out;
}

class Command : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        source_ = new test::TempDrive(false);
        test::FillDrive(*source_, 30);
    }
    static void TearDownTestSuite() { delete source_; }
    static fs::path Tree() { return test::TreeOf(*source_); }
    static test::TempDrive* source_;
    test::TempDrive out_{false};
};
test::TempDrive* Command::source_ = nullptr;

TEST_F(Command, ABackupThatCannotReadAllOfTheTreeFailsNamingWhatAndWhyAndThePreviousOneStays) {
    const fs::path file = out_.root() / "m.fktbak";
    ASSERT_EQ(RunFkt(*source_, {"--backup", file.string()}, "").status, 0);
    const std::string previous = Slurp(file);
    const std::string io = ReasonOf(EIO), denied = ReasonOf(EACCES);
    struct Case {
        std::string fault, said;
    };
    const Case cases[] = {
        {"readdir 1 5 " + Tree().string(), io + ": c:\\kelmar\\fkt\\\n"},
        {"readdir 1 5 " + (Tree() / "archivum").string(), io + ": c:\\kelmar\\fkt\\archivum\n"},
        // The manifest's pass checks each file it opens; the walk takes the kinds from the listing.
        {"fstat 1 13 " + (Tree() / "archivum" / "T7.fkt").string(),
         denied + ": c:\\kelmar\\fkt\\archivum\\T7.fkt\n"},
        // The writing opens it again, on a thread that reads ahead of it.
        {"fstat 2 13 " + (Tree() / "archivum" / "T7.fkt").string(),
         denied + ": c:\\kelmar\\fkt\\archivum\\T7.fkt\n"},
        // The second walk, which checks that the backup holds all the tree holds now.
        {"readdir 2 5 " + (Tree() / "sajat").string(), io + ": c:\\kelmar\\fkt\\sajat\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        const Outcome got = RunFkt(*source_, {"--backup", file.string()}, c.fault);
        EXPECT_EQ(got.status, 1);
        EXPECT_NE(got.said.find(platform::cp1250ToUtf8(hu("A biztonsági mentés nem készült el"))),
                  std::string::npos)
            << got.said;
        EXPECT_NE(got.said.find(c.said), std::string::npos) << got.said;
        EXPECT_EQ(got.said.find("elk\xC3\xA9sz\xC3\xBClt \xC3\xA9s"), std::string::npos) << got.said;
        EXPECT_EQ(Slurp(file), previous);
    }
}

TEST_F(Command, ABackupThatCannotBeReadBackFailsAndThePreviousOneStays) {
    // The backup is read back from its temporary file beside the target while it is written.
    const fs::path file = out_.root() / "m.fktbak";
    ASSERT_EQ(RunFkt(*source_, {"--backup", file.string()}, "").status, 0);
    const std::string previous = Slurp(file);
    for (const int nth : {1, 3}) {
        SCOPED_TRACE(nth);
        const Outcome got =
            RunFkt(*source_, {"--backup", file.string()},
                   "pread " + std::to_string(nth) + " 5 " + (out_.root() / ".m.fktbak.*").string());
        EXPECT_EQ(got.status, 1);
        EXPECT_NE(got.said.find(ReasonOf(EIO)), std::string::npos) << got.said;
        EXPECT_EQ(got.said.find("elk\xC3\xA9sz\xC3\xBClt"), std::string::npos) << got.said;
        EXPECT_EQ(Slurp(file), previous);
        EXPECT_EQ(test::TreeSnapshot(out_.root()).size(), 1u) << "no temporary file left beside the target";
    }
}

TEST_F(Command, ARestoreWhoseLastStepsFailSaysTheBackupIsInPlaceAndTheNextStartFinishes) {
    const fs::path file = out_.root() / "m.fktbak";
    ASSERT_EQ(RunFkt(*source_, {"--backup", file.string()}, "").status, 0);
    const auto restored = test::RestoredPart(test::TreeSnapshot(Tree()));
    struct Case {
        const char* what;
        std::string fault;  // below c:\kelmar
        const char* former;
    };
    const Case cases[] = {
        {"moving the former tree aside", "renameat2 1 5 @/fkt-regi-*", "c:\\kelmar\\.fkt-visszaallitas-"},
        {"flushing c:\\kelmar", "fsync 1 5 @", "c:\\kelmar\\.fkt-visszaallitas-"},
        {"removing the mark", "unlink 1 5 @/fkt/.fkt-visszaallitott", "c:\\kelmar\\fkt-regi-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDrive drive;
        drive.put("c:\\kelmar\\fkt\\notesz.txt", "a visszaallitas elotti munka");
        const auto before = test::BackedUpPart(test::TreeSnapshot(test::TreeOf(drive)));
        std::string fault = c.fault;
        fault.replace(fault.find('@'), 1, (drive.root() / "kelmar").string());
        const Outcome got = RunFkt(drive, {"--restore", file.string(), "--yes"}, fault);
        EXPECT_EQ(got.status, 1);
        const std::string inPlace = platform::cp1250ToUtf8(
            hu("A biztonsági mentés a helyére került (c:\\kelmar\\fkt\\), a korábbi adatok: ") + c.former);
        EXPECT_NE(got.said.find(inPlace), std::string::npos) << got.said;
        EXPECT_NE(got.said.find(ReasonOf(EIO)), std::string::npos) << got.said;
        EXPECT_EQ(got.said.find(platform::cp1250ToUtf8(hu("A visszaállítás kész"))), std::string::npos);
        auto tree = test::TreeSnapshot(test::TreeOf(drive));
        tree.erase(std::string(kRestoreMark));
        EXPECT_EQ(test::BackedUpPart(tree), restored);

        FinishInterruptedRestore(drive);  // what the next start does
        std::vector<fs::path> former, staging;
        for (const auto& e : fs::directory_iterator(drive.root() / "kelmar")) {
            const std::string name = e.path().filename().string();
            if (name.starts_with(kFormerTreePrefix)) former.push_back(e.path());
            if (name.starts_with(kStagingPrefix)) staging.push_back(e.path());
        }
        EXPECT_TRUE(staging.empty());
        ASSERT_EQ(former.size(), 1u);
        EXPECT_EQ(test::BackedUpPart(test::TreeSnapshot(former[0])), before);
        EXPECT_EQ(test::BackedUpPart(test::TreeSnapshot(test::TreeOf(drive))), restored);
        EXPECT_FALSE(fs::exists(test::TreeOf(drive) / kRestoreMark));
    }
}

// Every argument is taken as an option: none becomes a backup's name unless it stands after "--".
TEST_F(Command, OptionsAreOptionsAndAFileNameBeginningWithADashComesAfterTheDoubleDash) {
    const fs::path here = out_.root();
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* said;  // a part of what it says
    };
    const Case cases[] = {
        {{"--backup", "--help"}, 0, "--passphrase-file"},
        {{"--restore", "-h"}, 0, "--yes"},
        {{"--backup"}, 2, "használat: fkt --backup FÁJL"},
        {{"--backup", "-x.fktbak"}, 2, "használat"},
        {{"--backup", "a.fktbak", "b.fktbak"}, 2, "használat"},
        {{"--backup", "a.fktbak", "--restore"}, 2, "Egyszerre egy mentés vagy visszaállítás adható meg."},
        {{"--backup", "a.fktbak", "--yes"}, 2, "A --yes csak a visszaállításhoz tartozik."},
        {{"--backup", "--passphrase-file"}, 2, "használat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1 % c.args.size()]);
        const Outcome got = RunFkt(*source_, c.args, "", here);
        EXPECT_EQ(got.status, c.status);
        EXPECT_NE(got.said.find(c.said), std::string::npos) << got.said;
        EXPECT_TRUE(fs::is_empty(here)) << "no backup is written under an option's name";
    }
    const Outcome dashed = RunFkt(*source_, {"--backup", "--", "-x.fktbak"}, "", here);
    EXPECT_EQ(dashed.status, 0) << dashed.said;
    EXPECT_TRUE(fs::exists(here / "-x.fktbak"));
}

// The passphrase typed on a terminal: twice for a backup, its echo off, and asked again while it is wrong.
TEST_F(Command, OnATerminalThePassphraseIsAskedWithoutEchoAndAgainWhenWrong) {
    const fs::path file = out_.root() / "m.fktbak";
    // Runs the program on a pseudo-terminal, typing each line once its prompt (a part of it) has come.
    auto onTerminal = [&](const test::TempDrive& drive, const std::vector<std::string>& args,
                          const std::vector<std::pair<std::string, std::string>>& dialogue) {
        std::vector<std::string> env = Environment(drive, "");
        std::vector<char*> envp, argv{const_cast<char*>(FKT_EXE)};
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        int terminal = -1;
        const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
        if (pid == 0) {
            ::execve(FKT_EXE, argv.data(), envp.data());
            ::_exit(127);
        }
        std::string seen;
        char buffer[4096];
        auto readUntil = [&](const std::string& wanted) {
            while (seen.find(wanted) == std::string::npos) {
                pollfd ready{terminal, POLLIN, 0};  // a program that waits for ever fails the test
                if (::poll(&ready, 1, 30000) != 1) return false;
                const ssize_t n = ::read(terminal, buffer, sizeof buffer);
                if (n <= 0) return false;
                seen.append(buffer, static_cast<std::size_t>(n));
            }
            return true;
        };
        for (const auto& [prompt, line] : dialogue) {
            EXPECT_TRUE(readUntil(prompt)) << seen;
            seen.clear();
            const std::string typed = line + "\n";
            EXPECT_EQ(::write(terminal, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
        }
        readUntil("\x01");  // to the end
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == 0) ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ::close(terminal);
        return Outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, seen};
    };
    const std::string ask = "A ment\xC3\xA9s jelszava", again = "m\xC3\xA9g egyszer";
    const Outcome made = onTerminal(*source_, {"--backup", file.string()},
                                    {{ask, "titok"}, {again, "titkos"}, {ask, "titok"}, {again, "titok"}});
    EXPECT_EQ(made.status, 0) << made.said;
    EXPECT_EQ(made.said.find("titok"), std::string::npos) << "echoed: " << made.said;
    EXPECT_NE(made.said.find("jelsz\xC3\xB3val titkos\xC3\xADtva"), std::string::npos) << made.said;
    EXPECT_EQ(Slurp(file).substr(0, 8), "FKTCRYPT");

    test::TempDrive target(false);
    const Outcome restored =
        onTerminal(target, {"--restore", file.string()}, {{ask, "rossz"}, {ask, "titok"}});
    EXPECT_EQ(restored.status, 0) << restored.said;
    EXPECT_EQ(restored.said.find("titok"), std::string::npos) << "echoed: " << restored.said;
    EXPECT_NE(restored.said.find("A vissza\xC3\xA1ll\xC3\xADt\xC3\xA1s k\xC3\xA9sz"), std::string::npos)
        << restored.said;
}

}  // namespace
}  // namespace fkt::backup
