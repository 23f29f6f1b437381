// Shared folders as a practice's computers see them: one folder mounted twice through sshfs (two computers),
// and once read-only (tests/shared/with-mounts makes them). The programs of "another computer" run with a
// host name and a boot id of their own (a UTS and a mount namespace).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "marking/exam_file.h"
#include "model/paths.h"
#include "platform/cp1250.h"
#include "platform/drive_lock.h"
#include "platform/text_file.h"
#include "shell/examination.h"
#include "support/fake_examination_view.h"
#include "support/scripted_dialogs.h"
#include "support/temp_drive.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace fkt::test {
namespace {

fs::path Mount(const char* name) {
    const char* value = std::getenv(name);
    return value ? fs::path(value) : fs::path();
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Longer than a program waits before it looks whether its note was written over.
constexpr auto kClaimSettlesInTheTier = 2500ms;

bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds patience = 20s) {
    for (const auto until = std::chrono::steady_clock::now() + patience;
         std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(50ms))
        if (condition()) return true;
    return condition();
}

class SharedFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (a.empty() || b.empty()) GTEST_SKIP() << "run through tests/shared/with-mounts";
        work = fs::path(::testing::TempDir()) / ("fkt-shared-" + std::to_string(::getpid()));
        fs::create_directories(work);
        // A folder of each test's own: each mount caches what it saw of the last one's for a while.
        shared = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    void TearDown() override {
        for (const pid_t pid : programs) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        std::error_code ec;
        fs::remove_all(work, ec);
        if (!shared.empty()) fs::remove_all(folder / shared, ec);
    }

    // The real program on the drive at root, as the computer host runs it; its standard error in a file.
    pid_t startProgram(const std::string& host, const fs::path& root, const fs::path& errors) {
        const fs::path boot = work / ("boot-" + host);
        std::ofstream(boot) << host << "-boot\n";
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("FKT_DRIVE_C", root.c_str(), 1);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            ::dup2(err, STDERR_FILENO);
            const std::string script =
                "hostname \"$0\" && mount --bind \"$1\" /proc/sys/kernel/random/boot_id && "
                "exec \"$2\"";
            ::execlp("unshare", "unshare", "--uts", "--mount", "sh", "-c", script.c_str(), host.c_str(),
                     boot.c_str(), FKT_EXE, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        programs.push_back(pid);
        return pid;
    }
    void stop(pid_t pid, int signal = SIGKILL) {
        ::kill(pid, signal);
        ::waitpid(pid, nullptr, 0);
        std::erase(programs, pid);
    }
    static std::optional<platform::OwnerNote> noteIn(const fs::path& root) {
        return platform::ParseNote(ReadAll(root / "kelmar" / "fkt" / "fkt.zar"));
    }

    const fs::path a = Mount("FKT_SHARED_A"), b = Mount("FKT_SHARED_B"), ro = Mount("FKT_SHARED_RO");
    const fs::path folder = Mount("FKT_SHARED_FOLDER");
    fs::path work;
    std::string shared;  // this test's folder in the shared one
    std::vector<pid_t> programs;
};

TEST_F(SharedFolderTest, OneDriveOnTwoComputersIsRefusedAndADeadComputersNoteOffered) {
    if (::geteuid() != 0) GTEST_SKIP() << "another computer's name and boot id need a namespace (root)";
    fs::create_directories(folder / shared);
    fs::copy(FKT_SHIPPED_TREE, folder / shared / "drive_c", fs::copy_options::recursive);
    const pid_t first = startProgram("gep-a", a / shared / "drive_c", work / "a.err");
    ASSERT_TRUE(WaitFor([&] { return noteIn(a / shared / "drive_c").has_value(); }))
        << ReadAll(work / "a.err");
    EXPECT_EQ(noteIn(b / shared / "drive_c")->host, "gep-a");  // the other computer sees it

    const pid_t second = startProgram("gep-b", b / shared / "drive_c", work / "b.err");
    EXPECT_TRUE(WaitFor([&] {
        return ReadAll(work / "b.err").find("Az FKT már fut ezen a meghajtón a(z) gep-a gépen (") !=
               std::string::npos;
    })) << ReadAll(work / "b.err");
    stop(second);
    EXPECT_EQ(noteIn(folder / shared / "drive_c")->host, "gep-a");

    // The first computer dies; three minutes later its note is offered for take-over.
    stop(first);
    const fs::path lock = folder / shared / "drive_c" / "kelmar" / "fkt" / "fkt.zar";
    const timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 180, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, lock.c_str(), times, 0), 0);
    const pid_t third = startProgram("gep-b", b / shared / "drive_c", work / "c.err");
    EXPECT_TRUE(WaitFor([&] {
        return ReadAll(work / "c.err").find("legutóbb a(z) gep-a gépen futott az FKT") != std::string::npos;
    })) << ReadAll(work / "c.err");
    stop(third);
}

TEST_F(SharedFolderTest, TwoComputersStartingAtOneMomentLeaveOneOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "another computer's name and boot id need a namespace (root)";
    fs::create_directories(folder / shared);
    fs::copy(FKT_SHIPPED_TREE, folder / shared / "drive_c", fs::copy_options::recursive);
    for (int round = 0; round < 3; ++round) {
        const pid_t one = startProgram("gep-a", a / shared / "drive_c", work / "a.err");
        const pid_t two = startProgram("gep-b", b / shared / "drive_c", work / "b.err");
        auto ended = [&](const char* errors) {
            const std::string said = ReadAll(work / errors);
            return said.find("Az FKT már fut ezen a meghajtón") != std::string::npos ||
                   said.find("Ugyanebben a pillanatban") != std::string::npos;
        };
        // One of them gives way, at once or once its note turns out to be written over.
        ASSERT_TRUE(WaitFor([&] { return ended("a.err") || ended("b.err"); }))
            << ReadAll(work / "a.err") << ReadAll(work / "b.err");
        std::this_thread::sleep_for(kClaimSettlesInTheTier);
        EXPECT_NE(ended("a.err"), ended("b.err")) << round;
        EXPECT_EQ(noteIn(folder / shared / "drive_c")->host, ended("a.err") ? "gep-b" : "gep-a") << round;
        stop(one);
        stop(two);
        fs::resize_file(folder / shared / "drive_c" / "kelmar" / "fkt" / "fkt.zar", 0);
    }
}

// A computer of the practice: a drive of its own whose archive folder is a link to the shared one.
class Computer {
public:
    explicit Computer(const fs::path& sharedArchive) {
        fs::remove_all(drive.drive().hostPath(paths::ArchiveFolder));
        fs::create_directory_symlink(sharedArchive, drive.drive().hostPath(paths::ArchiveFolder));
        for (int n = 1; n <= kPictureCount; ++n) platform::writeFile(drive, paths::AnswerFile(n), {});
        exam.offerRestore();
    }
    // Saves under the code; what another computer does meanwhile runs between its look and its write.
    bool save(const std::string& name, std::function<void()> meanwhile = {}) {
        exam.personal().name = name;
        dialogs.fileChoices = {kFile, std::nullopt};
        view.meanwhile = std::move(meanwhile);
        return exam.save();
    }
    std::vector<std::string> questions() const { return dialogs.callsStartingWith("question"); }

    static inline const std::string kFile = paths::ArchiveFolder + "\\KOVACS1.fkt";

    TempDrive drive;
    ScriptedDialogs<Dialogs> dialogs;
    FakeExaminationView view{drive};
    Examination exam{drive, dialogs, view};
};

std::string NameIn(const fs::path& file) {
    ExaminationFile into;
    ParseExaminationFile(ReadAll(file), into, nullptr, Reading::Whole);
    return into.personal.name;
}

TEST_F(SharedFolderTest, TwoComputersSavingOneNewCodeBothAsk) {
    fs::create_directories(folder / shared);
    Computer one(a / shared), two(b / shared);
    const fs::path file = folder / shared / "KOVACS1.fkt";
    // Both chose the new code; the second's save lands between the first's look and its write.
    two.dialogs.answers = {};
    one.dialogs.answers = {false};  // "Nem" to replacing the other's
    EXPECT_FALSE(one.save("Egyes", [&] { EXPECT_TRUE(two.save("Kettes")); }));
    EXPECT_EQ(NameIn(file), "Kettes");
    ASSERT_EQ(one.questions().size(), 1u);
    EXPECT_NE(one.questions()[0].find(hu("közben egy másik gép vagy program elmentette")), std::string::npos);
    // The first tries again: the file is there now, and it is asked about.
    one.dialogs.answers = {true};
    EXPECT_TRUE(one.save("Egyes"));
    EXPECT_EQ(NameIn(file), "Egyes");
    EXPECT_NE(one.questions().back().find(hu("fájl már létezik")), std::string::npos);
}

TEST_F(SharedFolderTest, AnExaminationChangedOnTheOtherComputerIsNotOverwrittenUnasked) {
    fs::create_directories(folder / shared);
    Computer one(a / shared), two(b / shared);
    const fs::path file = folder / shared / "KOVACS1.fkt";
    ASSERT_TRUE(one.save("Elso"));
    one.exam.read(Computer::kFile);
    two.exam.read(Computer::kFile);
    two.dialogs.answers = {true};
    ASSERT_TRUE(two.save("Masodik gepen"));
    one.dialogs.answers = {false};
    EXPECT_FALSE(one.save("Elso gepen"));
    EXPECT_EQ(NameIn(file), "Masodik gepen");
    ASSERT_FALSE(one.questions().empty());
    EXPECT_NE(one.questions().back().find(hu("megváltozott, mióta ez a vizsgálat beolvasta")),
              std::string::npos);
}

TEST_F(SharedFolderTest, AChangeThatKeepsTheSizeAndTheTimeIsNoticedToo) {
    fs::create_directories(folder / shared);
    Computer one(a / shared);
    ASSERT_TRUE(one.save("Anna"));
    one.exam.read(Computer::kFile);
    // The other computer copies a version of the same size over it, keeping the time (cp -p, rsync -t): over
    // sshfs the inode is the mount's own and the times are whole seconds, so the stamp cannot tell.
    const fs::path there = b / shared / "KOVACS1.fkt";
    std::string other = ReadAll(there);
    const std::size_t at = other.find("Anna");
    ASSERT_NE(at, std::string::npos);
    other.replace(at, 4, "Bela");
    struct stat before {};
    ASSERT_EQ(::stat(there.c_str(), &before), 0);
    std::ofstream(there, std::ios::binary | std::ios::trunc) << other;
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, there.c_str(), times, 0), 0);
    one.dialogs.answers = {false};
    EXPECT_FALSE(one.save("Anna ismet"));
    EXPECT_EQ(NameIn(folder / shared / "KOVACS1.fkt"), "Bela");
    ASSERT_FALSE(one.questions().empty());
    EXPECT_NE(one.questions().back().find(hu("megváltozott, mióta ez a vizsgálat beolvasta")),
              std::string::npos);
}

TEST_F(SharedFolderTest, AReadOnlyDriveCanBeLockedAndIsLeftAsItWas) {
    if (ro.empty()) GTEST_SKIP() << "no read-only mount";
    fs::create_directories(folder / shared / "drive_c" / "kelmar" / "fkt");
    std::ofstream(folder / shared / "drive_c" / "kelmar" / "fkt" / "fkt.zar") << "";
    const platform::Drive drive(ro / shared / "drive_c");
    auto lock = platform::DriveLock::tryAcquire(drive);
    ASSERT_TRUE(lock);
    lock->claim(platform::NoteOfThisProcess());  // nothing to write on
    EXPECT_EQ(ReadAll(folder / shared / "drive_c" / "kelmar" / "fkt" / "fkt.zar"), "");
}

}  // namespace
}  // namespace fkt::test
