// fkt --backup and fkt --restore, the real program, with one call of the file system failing as on a failing
// disk (support/fault_shim.cpp through LD_PRELOAD): a backup that could not read all of the tree says so and
// leaves the previous backup as it was; a restore whose last steps fail after the trees were exchanged says
// that the backup is in place and where the former data are, and the next start finishes the rest.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "backup/backup_drive.h"
#include "backup/restore.h"
#include "backup/tree.h"
#include "platform/cp1250.h"

// Starts the built program as a child process, with the drive, the fault and the preloaded library
// handed over in its environment, and judges it by its exit status, its standard error and the
// files it leaves. RunFkt does the starting; a run with an empty fault first makes the good backup
// that the faulty runs are measured against. The fault lives only in the child, so the test
// process can look at the drive, and finish a restore, with the file system working normally.
extern char** environ;

namespace fs = std::filesystem;

namespace fkt::backup {
namespace {

// A file that cannot be opened gives an empty string, not an error.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The status stays -1 for a program that did not exit by itself, for example one ended by a
// signal, so it matches no expected exit code.
struct Outcome {
    int status = -1;
    std::string said;  // standard error, UTF-8
};

// Runs the program on the drive with the fault armed ("" for none).
Outcome RunFkt(const test::TempDrive& drive, const std::vector<std::string>& args, const std::string& fault) {
    std::vector<std::string> env{"FKT_DRIVE_C=" + drive.root().string(), "FKT_FAULT=" + fault,
                                 std::string("LD_PRELOAD=") + FAULT_SHIM};
    // The test's own environment is passed on except for the three variables set above, which
    // would otherwise stand in the list twice.
    for (char** e = environ; *e; ++e) {
        const std::string_view v(*e);
        if (!v.starts_with("FKT_DRIVE_C=") && !v.starts_with("FKT_FAULT=") && !v.starts_with("LD_PRELOAD="))
            env.emplace_back(v);
    }
    std::vector<char*> envp, argv{const_cast<char*>(FKT_EXE)};
    // The pointers go into the strings of env, which must not grow or change from here until the
    // program has been started.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Stands beside the drive's folder and not in it, so that it never turns up in a snapshot of
    // the drive.
    const fs::path said = drive.root().parent_path() / (drive.root().filename().string() + ".stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Nothing can be typed: a program that asks a question reads the end of the file at once
    // instead of waiting for ever.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, said.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = 0;
    // posix_spawn returns the error number itself, so anything but 0 means that no child was
    // started.
    if (posix_spawn(&pid, FKT_EXE, &actions, nullptr, argv.data(), envp.data()) != 0)
        throw std::runtime_error("spawn");
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ::waitpid(pid, &status, 0);
    Outcome out{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(said)};
    fs::remove(said);
    return out;
}

class CommandFault : public ::testing::Test {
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
test::TempDrive* CommandFault::source_ = nullptr;

TEST_F(CommandFault, ABackupThatCannotReadAllOfTheTreeFailsNamingWhatAndWhyAndThePreviousOneStays) {
    const fs::path file = out_.root() / "m.fktbak";
    // Makes the good backup that each failing run below is told to write over.
    ASSERT_EQ(RunFkt(*source_, {"--backup", file.string()}, "").status, 0);
    const std::string previous = Slurp(file);
    const std::string io = "(Input/output error)",
                      denied = platform::cp1250ToUtf8(hu("Hozzáférés megtagadva"));
    struct Case {
        std::string fault, said;
    };
    // A fault is the call, which of its occurrences fails, the error number and the path: "readdir
    // 1 5" fails the first readdir there with 5, the input/output error, and "fstatat 1 13" fails
    // with 13, access denied.
    const Case cases[] = {
        {"readdir 1 5 " + Tree().string(), io + ": c:\\kelmar\\fkt\\\n"},
        {"readdir 1 5 " + (Tree() / "archivum").string(), io + ": c:\\kelmar\\fkt\\archivum\n"},
        {"fstatat 1 13 " + (Tree() / "archivum" / "T7.fkt").string(),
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
        // These are words of success; the message of failure has them in another form, so a run
        // that said both would be caught.
        EXPECT_EQ(got.said.find("elk\xC3\xA9sz\xC3\xBClt \xC3\xA9s"), std::string::npos) << got.said;
        EXPECT_EQ(Slurp(file), previous);
    }
}

TEST_F(CommandFault, ARestoreWhoseLastStepsFailSaysTheBackupIsInPlaceAndTheNextStartFinishes) {
    const fs::path file = out_.root() / "m.fktbak";
    ASSERT_EQ(RunFkt(*source_, {"--backup", file.string()}, "").status, 0);
    const auto restored = test::RestoredPart(test::TreeSnapshot(Tree()));
    struct Case {
        const char* what;
        std::string fault;  // below c:\kelmar
        const char* former;
    };
    // The former data are still in the staging folder when the first two steps fail; by the time
    // the mark is removed they have their final name, so the message must name a different folder.
    const Case cases[] = {
        {"moving the former tree aside", "renameat2 1 5 @/fkt-regi-*", "c:\\kelmar\\.fkt-visszaallitas-"},
        {"flushing c:\\kelmar", "fsync 1 5 @", "c:\\kelmar\\.fkt-visszaallitas-"},
        {"removing the mark", "unlink 1 5 @/fkt/.fkt-visszaallitott", "c:\\kelmar\\fkt-regi-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case restores over a drive of its own, since the one before it has already
        // exchanged the trees.
        test::TempDrive drive;
        drive.put("c:\\kelmar\\fkt\\notesz.txt", "a visszaallitas elotti munka");
        const auto before = test::BackedUpPart(test::TreeSnapshot(test::TreeOf(drive)));
        std::string fault = c.fault;
        // The @ stands for the host path of c:\kelmar, known only once this case's drive exists.
        fault.replace(fault.find('@'), 1, (drive.root() / "kelmar").string());
        const Outcome got = RunFkt(drive, {"--restore", file.string(), "--yes"}, fault);
        EXPECT_EQ(got.status, 1);
        const std::string inPlace = platform::cp1250ToUtf8(
            hu("A biztonsági mentés a helyére került (c:\\kelmar\\fkt\\), a korábbi adatok: ") + c.former);
        EXPECT_NE(got.said.find(inPlace), std::string::npos) << got.said;
        EXPECT_NE(got.said.find("Input/output error"), std::string::npos) << got.said;
        EXPECT_EQ(got.said.find(platform::cp1250ToUtf8(hu("A visszaállítás kész"))), std::string::npos);
        auto tree = test::TreeSnapshot(test::TreeOf(drive));
        // The mark may still lie in the tree after the failed step and is no part of the backup;
        // erasing it when it is absent does nothing.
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
        // An assertion that stops the test, because former[0] is read next. Exactly one also means
        // that finishing did not set a second tree aside.
        ASSERT_EQ(former.size(), 1u);
        // The user's earlier work must be whole under its final name, whichever of the steps had
        // failed.
        EXPECT_EQ(test::BackedUpPart(test::TreeSnapshot(former[0])), before);
        EXPECT_EQ(test::BackedUpPart(test::TreeSnapshot(test::TreeOf(drive))), restored);
        EXPECT_FALSE(fs::exists(test::TreeOf(drive) / kRestoreMark));
    }
}

}  // namespace
}  // namespace fkt::backup
