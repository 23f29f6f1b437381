// The one way a file is written whole or not at all: what a kill leaves before the rename is removed by the
// next start through the save note, also when a library writes the temporary file by its name (a PDF); a
// file that must never be written over stays.
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>

#include "model/paths.h"
#include "platform/leftovers.h"
#include "platform/text_file.h"
#include "support/temp_drive.h"

namespace fs = std::filesystem;

namespace fkt::platform {
namespace {

std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

TEST(AtomicFile, AKillBeforeTheRenameLeavesOnlyWhatTheNextStartRemoves) {
    test::TempDrive t;
    test::TempDrive outside(false);
    const fs::path target = outside.root() / "jegyzokonyv.pdf";
    std::ofstream(target) << "elozo";
    for (const bool byName : {false, true}) {
        SCOPED_TRACE(byName ? "written by its name" : "written through the descriptor");
        const pid_t child = ::fork();
        if (child == 0) {
            AtomicFile file(target, "z:\\jegyzokonyv.pdf", &t.drive());
            if (byName)
                std::ofstream(file.temporary()) << "%PDF-1.4 felig";
            else
                file.write("%PDF-1.4 felig");
            ::kill(::getpid(), SIGKILL);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(NamesIn(outside.root()).size(), 2u);
        EXPECT_EQ(removeLeftovers(t, paths::InstallRoot).removed, 1);
        EXPECT_EQ(NamesIn(outside.root()), std::set<std::string>{"jegyzokonyv.pdf"});
        std::ifstream in(target);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "elozo");
    }
}

TEST(AtomicFile, NeverReplacingKeepsAFileThatIsThereAndLeavesNothingBeside) {
    test::TempDrive outside(false);
    const fs::path target = outside.root() / "kulcs";
    {
        AtomicFile file(target, "kulcs", nullptr);
        file.write("elso");
        file.commit(ReplaceOnly{});
    }
    {
        AtomicFile file(target, "kulcs", nullptr);
        file.write("masodik");
        EXPECT_THROW(file.commit(ReplaceOnly{}), TargetChanged);
    }
    EXPECT_EQ(NamesIn(outside.root()), std::set<std::string>{"kulcs"});
    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "elso");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// A file the user shared with the group keeps its mode when the program writes it again.
TEST(AtomicFile, AReplacedFileKeepsItsMode) {
    test::TempDrive t;
    const std::string path = "c:\\kelmar\\fkt\\excel\\csoport.txt";
    writeFile(t, path, "1\r\n");
    fs::permissions(t.drive().hostPath(path), fs::perms(0640));
    writeFile(t, path, "2\r\n");
    EXPECT_EQ(fs::status(t.drive().hostPath(path)).permissions(), fs::perms(0640));
    EXPECT_EQ(t.get(path), "2\r\n");
}

}  // namespace
}  // namespace fkt::platform
