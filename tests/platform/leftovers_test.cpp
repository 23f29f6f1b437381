#include "platform/leftovers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <set>

#include "marking/answer_set.h"
#include "model/paths.h"
#include "platform/cp1250.h"
#include "platform/file_error.h"
#include "platform/install_tree.h"
#include "platform/text_file.h"
#include "support/fault_injection.h"
#include "support/temp_drive.h"

namespace fs = std::filesystem;

namespace fkt::platform {
namespace {

// The names in a folder.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

// The names in the drive root that begin with prefix.
std::set<std::string> rootEntries(const test::TempDrive& t, std::string_view prefix) {
    std::set<std::string> names;
    for (const std::string& name : namesIn(t.root()))
        if (name.starts_with(prefix)) names.insert(name);
    return names;
}

// Runs work in a child process and says whether SIGKILL ended it.
bool KilledWhile(const std::function<void()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            work();
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// A save to a folder outside the drive, killed at its rename, leaves its temporary file there, with the
// subject's data in it; the next start removes it through the note the save kept in the drive root.
TEST(Leftovers, ASaveKilledAtItsRenameLeavesNothingAfterTheNextStart) {
    test::TempDrive t;
    test::TempDrive outside(false);
    const std::string target = t.drive().logicalPath(outside.root() / "kiss.fkt");
    ASSERT_TRUE(target.starts_with("z:\\"));
    writeFile(t, target, "old\r\n");

    EXPECT_TRUE(KilledWhile([&] {
        const test::FileSystemFault kill = test::FileSystemFault::KillAtRename(outside.root());
        writeFile(t, target, "Kiss Anna\r\n");
    }));
    std::set<std::string> left = namesIn(outside.root());
    ASSERT_EQ(left.size(), 2u);
    left.erase("kiss.fkt");
    const fs::path temporary = outside.root() / *left.begin();
    EXPECT_TRUE(isTemporaryFileName(temporary.filename().string())) << temporary;
    EXPECT_EQ(t.get(t.drive().logicalPath(temporary)), "Kiss Anna\r\n");
    EXPECT_EQ(rootEntries(t, kSaveNotePrefix).size(), 1u);

    EXPECT_EQ(removeLeftovers(t, paths::InstallRoot).removed, 1);
    EXPECT_EQ(namesIn(outside.root()), std::set<std::string>{"kiss.fkt"});
    EXPECT_EQ(t.get(target), "old\r\n");
    EXPECT_TRUE(rootEntries(t, kSaveNotePrefix).empty());

    // A save that ends normally leaves no note either.
    writeFile(t, target, "Kiss Anna\r\n");
    EXPECT_TRUE(rootEntries(t, ".fkt").empty());
    EXPECT_EQ(namesIn(outside.root()), std::set<std::string>{"kiss.fkt"});
}

// Only what a note names and a save of this program could have made goes, and never while the save runs.
TEST(Leftovers, ANoteRemovesOnlyTheTemporaryFileItNamesAndNotWhileItsSaveRuns) {
    test::TempDrive t;
    test::TempDrive outside(false);
    const fs::path temporary = outside.root() / ".kiss.fkt.Ab12Cd";
    t.put(t.drive().logicalPath(temporary), "half");
    {
        SaveNote running(t);
        running.name(temporary);
        EXPECT_EQ(removeLeftovers(t, paths::InstallRoot).removed,
                  0);  // locked: another program's save at work
        EXPECT_TRUE(fs::exists(temporary));
        EXPECT_EQ(rootEntries(t, kSaveNotePrefix).size(), 1u);
    }
    EXPECT_TRUE(rootEntries(t, kSaveNotePrefix).empty());

    // Notes that name what no save makes: a file without the temporary name, a link, a folder, half a line.
    t.put(t.drive().logicalPath(outside.root() / "kiss.fkt"), "keep");
    fs::create_symlink(outside.root() / "kiss.fkt", outside.root() / ".link.fkt.Ab12Cd");
    fs::create_directory(outside.root() / ".dir.fkt.Ab12Cd");
    const std::string notes[] = {(outside.root() / "kiss.fkt").string() + "\n",
                                 (outside.root() / ".link.fkt.Ab12Cd").string() + "\n",
                                 (outside.root() / ".dir.fkt.Ab12Cd").string() + "\n", temporary.string()};
    int n = 0;
    for (const std::string& note : notes)
        t.put(std::string("c:\\") + std::string(kSaveNotePrefix) + "note0" + std::to_string(n++), note);
    EXPECT_EQ(removeLeftovers(t, paths::InstallRoot).removed, 0);
    EXPECT_EQ(namesIn(outside.root()),
              (std::set<std::string>{".dir.fkt.Ab12Cd", ".kiss.fkt.Ab12Cd", ".link.fkt.Ab12Cd", "kiss.fkt"}));
    EXPECT_TRUE(rootEntries(t, kSaveNotePrefix).empty());
}

// A first start killed while it lays the tree leaves its staging folder (a copy of the whole template) in
// the drive root; the next start removes it, and lays the tree again.
TEST(Leftovers, AFirstStartKilledWhileItLaysTheTreeLeavesNoStagingFolder) {
    test::TempDrive t(false);
    EXPECT_TRUE(KilledWhile([&] {
        const test::FileSystemFault kill = test::FileSystemFault::KillAtRename(t.root());
        LayInstallTree(FKT_SHIPPED_TREE, t);
    }));
    const std::set<std::string> staging = rootEntries(t, kLayingFolderPrefix);
    ASSERT_EQ(staging.size(), 1u);
    EXPECT_TRUE(fs::exists(t.root() / *staging.begin() / "kelmar" / "fkt" / "magyar.gcr"));

    // One that a start at work holds is left alone.
    std::string live = (t.root() / (std::string(kLayingFolderPrefix) + "XXXXXX")).string();
    ASSERT_NE(::mkdtemp(live.data()), nullptr);
    const int lock = ::open(live.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);

    EXPECT_EQ(removeLeftovers(t, paths::InstallRoot).removed, 1);
    EXPECT_EQ(rootEntries(t, kLayingFolderPrefix), std::set<std::string>{fs::path(live).filename().string()});
    ::close(lock);
    EXPECT_EQ(removeLeftovers(t, paths::InstallRoot).removed, 1);
    EXPECT_TRUE(rootEntries(t, ".fkt").empty());

    ASSERT_TRUE(LayInstallTree(FKT_SHIPPED_TREE, t));
    EXPECT_TRUE(t.has(paths::GcrKeyFile));
    EXPECT_TRUE(rootEntries(t, ".fkt").empty());
}

// The temporary files that versions without save notes left are looked for once on a drive: after that, a
// start lists the drive root alone, and an archive of any size costs it nothing. What has their pattern may
// be the user's own (".notesz.txt.mentes"): it is moved into one dated folder, visible, never removed.
TEST(Leftovers, TheOneSweepSetsAsideFilesOfTheTemporaryPatternAndTouchesNothingElse) {
    test::TempDrive t;
    const char* const found[] = {"c:\\kelmar\\fkt\\.standard.dat.Ab12Cd",
                                 "c:\\kelmar\\fkt\\archivum\\.BALAN00110.fkt.backup",
                                 "c:\\kelmar\\fkt\\doc\\.notesz.txt.mentes"};
    const char* const kept[] = {"c:\\kelmar\\fkt\\.standard.dat.Ab12C",
                                "c:\\kelmar\\fkt\\standard.dat.Ab12Cd",
                                "c:\\kelmar\\fkt\\.hidden",
                                "c:\\kelmar\\fkt\\.x.abc-12",
                                "c:\\kelmar\\fkt\\..Ab12Cd",
                                "c:\\kelmar\\fkt\\archivum\\KOV12.fkt"};
    for (const char* p : found) t.put(p, p);
    for (const char* p : kept) t.put(p, "keep");
    t.put("c:\\outside.txt", "keep");
    fs::create_symlink(t.root() / "outside.txt", t.root() / "kelmar/fkt/.link.txt.Ab12Cd");
    fs::create_directory_symlink(t.root(), t.root() / "kelmar/fkt/help/up");
    t.put("c:\\.outside.txt.Ab12Cd", "not in the folder swept");

    const Leftovers swept = removeLeftovers(t, paths::InstallRoot);
    EXPECT_EQ(swept.removed, 0);
    ASSERT_EQ(swept.setAside, 3);
    ASSERT_TRUE(swept.folder.starts_with(paths::InstallRoot + std::string(kSetAsideFolderPrefix) + "20"))
        << swept.folder;
    const std::string moved[] = {"standard.dat.Ab12Cd", "archivum\\BALAN00110.fkt.backup",
                                 "doc\\notesz.txt.mentes"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(t.has(found[i])) << found[i];
        EXPECT_EQ(t.get(swept.folder + moved[i]), found[i]) << moved[i];  // by its own bytes
    }
    for (const char* p : kept) EXPECT_EQ(t.get(p), "keep") << p;
    EXPECT_TRUE(fs::is_symlink(t.root() / "kelmar/fkt/.link.txt.Ab12Cd"));
    EXPECT_TRUE(t.has("c:\\.outside.txt.Ab12Cd"));
    EXPECT_TRUE(fs::exists(t.root() / kLegacySweepMark));
    const std::string message = SetAsideMessage(swept);
    EXPECT_NE(message.find(swept.folder), std::string::npos) << message;
    EXPECT_NE(message.find(hu("3 ilyen")), std::string::npos) << message;

    t.put(found[1], "half a save");  // what no version of this program leaves any more
    const Leftovers again = removeLeftovers(t, paths::InstallRoot);
    EXPECT_EQ(again.setAside, 0);
    EXPECT_TRUE(SetAsideMessage(again).empty());
    EXPECT_TRUE(t.has(found[1]));
}

// Runs checks as an ordinary user: the permission faults below do not show for root, who may list a 0000
// folder. As root, in a child process that owns the drive as user 65534. Returns the checks' result.
int AsOrdinaryUser(const test::TempDrive& t, const std::function<int()>& checks) {
    if (::geteuid() != 0) return checks();
    const pid_t child = ::fork();
    if (child == 0) {
        for (const auto& e : fs::recursive_directory_iterator(t.root()))
            if (::lchown(e.path().c_str(), 65534, 65534) != 0) ::_exit(100);
        if (::lchown(t.root().c_str(), 65534, 65534) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(101);
        ::_exit(checks());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

// A WorkFolder of mode 0000 once gave the staging folder that mode: nobody could list or remove it, and every
// later opening failed ("Hozzáférés megtagadva: aktualis.uj") even after the WorkFolder was 0700 again.
TEST(Leftovers, AStagingFolderIsPrivateWhateverTheWorkFolderModeAndALeftoverOneGoes) {
    test::TempDrive t;
    for (int p = 1; p <= kPictureCount; ++p) t.put(paths::AnswerFile(p), "");
    const fs::path work = t.drive().hostPath(paths::WorkFolder);
    const fs::path staging = t.drive().hostPath(AnswerStagingFolder);
    Answers answers;
    answers[0] = {"uj"};

    const int failed = AsOrdinaryUser(t, [&] {
        fs::permissions(work, fs::perms::none);
        try {
            (void)ReplaceAnswers(t, answers);
            return 1;  // an unreadable WorkFolder cannot be switched
        } catch (const FileError&) {
        }
        if (fs::exists(fs::symlink_status(staging))) return 2;
        fs::permissions(work, fs::perms::owner_all);

        // A staging folder that an older version left unlistable.
        fs::create_directory(staging);
        t.put(AnswerStagingFolder + "\\1.val", "regi\r\n");
        fs::permissions(staging, fs::perms::none);
        try {
            RecoverAnswers(t);
        } catch (const FileError&) {
            return 3;
        }
        if (fs::exists(fs::symlink_status(staging))) return 4;
        if (ReplaceAnswers(t, answers)) return 6;
        return readLines(t, paths::AnswerFile(1)) == Lines{"uj"} ? 0 : 5;
    });
    EXPECT_EQ(failed, 0) << "1: switched; 2: staging folder left; 3: leftover not removable; 4: leftover "
                            "stays; 5: answers not switched; 6: the old set not removed";

    // The WorkFolder a switch puts in place is 0700, not the mode the old one had.
    fs::permissions(work, fs::perms(0750));
    EXPECT_FALSE(ReplaceAnswers(t, answers));
    struct stat st {};
    ASSERT_EQ(::stat(work.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}

}  // namespace
}  // namespace fkt::platform
