// What the next start does after a restore was killed: whatever it finds, the tree in place is afterwards the
// old one or the restored one, whole, and nothing is left half-way.
#include "backup/restore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include "backup/backup_drive.h"
#include "backup/tree.h"

namespace fs = std::filesystem;

namespace fkt::backup {
namespace {

class Recovery : public ::testing::Test {
protected:
    fs::path Kelmar() const { return drive_.root() / "kelmar"; }
    // The notepad text is what identifies a tree later: "regi" for the old one, "uj" for the
    // restored one. The mark is an empty file, so its presence alone carries the meaning.
    void Tree(const fs::path& folder, const std::string& notepad, bool marked) const {
        fs::create_directories(folder / "archivum");
        drive_.put(drive_.drive().logicalPath(folder / "notesz.txt"), notepad);
        if (marked) drive_.put(drive_.drive().logicalPath(folder / kRestoreMark), "");
    }
    std::string Notepad() const { return drive_.get("c:\\kelmar\\fkt\\notesz.txt"); }
    // The names beside the tree: "fkt", "fkt-regi-…" shortened to "fkt-regi", staging folders as "staging".
    std::vector<std::string> Beside() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(Kelmar())) {
            std::string name = e.path().filename().string();
            if (name.starts_with(kFormerTreePrefix)) name = "fkt-regi";
            if (name.starts_with(kStagingPrefix)) name = "staging";
            names.push_back(name);
        }
        // Directory iteration has no defined order, so the names are sorted to compare with the
        // expected lists.
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path Staging() const { return Kelmar() / (std::string(kStagingPrefix) + "Ab12Cd"); }
    test::TempDrive drive_{false};
};

TEST_F(Recovery, EndsEveryStateAKillCanLeaveWithTheOldTreeOrTheRestoredOne) {
    struct Case {
        const char* state;
        bool tree, treeMarked, staging, stagingMarked;
        const char* notepad;  // what the tree holds afterwards
        std::vector<std::string> beside;
    } cases[] = {
        {"killed while reading the backup", true, false, true, false, "regi", {"fkt"}},
        {"killed once it was whole, before the exchange", true, false, true, true, "regi", {"fkt"}},
        {"killed between the two renames", false, false, true, true, "uj", {"fkt"}},
        {"killed right after the exchange", true, true, true, false, "uj", {"fkt", "fkt-regi"}},
        {"killed before the mark was removed", true, true, false, false, "uj", {"fkt"}},
        {"a restore into an empty drive, killed while reading", false, false, true, false, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // All cases share one fixture and drive, so what the previous case left must go first.
        fs::remove_all(Kelmar());
        fs::create_directories(Kelmar());
        // A marked tree means the exchange has happened, so the contents swap places: the tree
        // holds "uj" and the staging folder "regi". In "killed right after the exchange" the
        // staging folder is thus the old tree, which must survive as "fkt-regi".
        const bool exchanged = c.treeMarked;
        if (c.tree) Tree(Kelmar() / "fkt", exchanged ? "uj" : "regi", c.treeMarked);
        if (c.staging) Tree(Staging(), exchanged ? "regi" : "uj", c.stagingMarked);
        FinishInterruptedRestore(drive_);
        EXPECT_EQ(Beside(), c.beside);
        // Null stands for the case where no tree is expected, so there is no notepad to read.
        if (c.notepad) {
            EXPECT_EQ(Notepad(), c.notepad);
            // A mark left behind would make the next start see an unfinished restore again.
            EXPECT_FALSE(fs::exists(Kelmar() / "fkt" / kRestoreMark));
        }
        // Beside() shortens the names, so the folder is looked up again under its real name to
        // prove that it holds the old tree.
        for (const auto& e : fs::directory_iterator(Kelmar())) {
            if (e.path().filename().string().starts_with(kFormerTreePrefix)) {
                EXPECT_EQ(drive_.get(drive_.drive().logicalPath(e.path() / "notesz.txt")), "regi");
            }
        }
    }
}

TEST_F(Recovery, LeavesAloneTheStagingFolderOfARestoreAtWork) {
    Tree(Kelmar() / "fkt", "regi", false);
    Tree(Staging(), "uj", false);
    // flock accepts a read-only descriptor, which is all that open gives for a directory. The lock
    // belongs to this open file description, so a separate open of the folder conflicts with it
    // even within the same process.
    const int held = ::open(Staging().c_str(), O_RDONLY | O_DIRECTORY);
    // This also catches a failed open, because flock on -1 fails.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    FinishInterruptedRestore(drive_);
    EXPECT_EQ(Beside(), (std::vector<std::string>{"fkt", "staging"}));
    ::close(held);
    // Closing the descriptor released the lock, and the same unmarked staging folder now counts as
    // abandoned and is removed.
    FinishInterruptedRestore(drive_);
    EXPECT_EQ(Beside(), std::vector<std::string>{"fkt"});
}

}  // namespace
}  // namespace fkt::backup
