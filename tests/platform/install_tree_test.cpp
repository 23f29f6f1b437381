/*
 * Lays the shipped folder tree onto drives in temporary folders and compares the outcome with the
 * template by name, permission bits and, on a fresh drive, file size. LayInstallTree copies what
 * is missing, LayInstallTreeIfMissing is the form that racing processes call, and
 * UpdateInstallTree returns a report that UpgradeMessage puts into words. The expected listing is
 * read from the template itself without its .gitkeep files, so a file added to the shipped tree is
 * covered without an edit here. Drives that must start without a root are placed below the root of
 * a TempDrive.
 */
#include "platform/install_tree.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>

#include "platform/cp1250.h"
#include "platform/file_error.h"
#include "support/fault_injection.h"
#include "support/temp_drive.h"

namespace fs = std::filesystem;

namespace fkt::platform {
namespace {

// lstat gives the mode of a link itself, not of its target. The mask 07777 keeps the set-id and
// sticky bits, so a match with 0700 also says that none of those is set. A path that cannot be
// read gives 0, which no test here expects.
unsigned modeOf(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// An ofstream makes a file but not its folders, so these come first. The unnamed stream closes at
// the end of its statement, so the bytes are in the file when the function returns.
void write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// Every entry under root, relative, folders ending in "/".
std::set<std::string> entriesOf(const fs::path& root) {
    std::set<std::string> out;
    // The iterator lists names with a leading dot too, so a staging folder left in the root would
    // show up as an extra entry.
    for (const auto& e : fs::recursive_directory_iterator(root))
        out.insert(fs::relative(e.path(), root).string() + (e.is_directory() ? "/" : ""));
    return out;
}

// The prefix is whatever stands above the bin folder, so a tree unpacked below /tmp/root finds its
// own template and not the one under /usr.
TEST(InstallTree, TheTemplateBelongsBesideTheExecutable) {
    EXPECT_EQ(TemplateBesideExecutable("/usr/bin/fkt"), fs::path("/usr/share/fkt/drive_c"));
    EXPECT_EQ(TemplateBesideExecutable("/tmp/root/opt/x/bin/fkt"),
              fs::path("/tmp/root/opt/x/share/fkt/drive_c"));
}

TEST(InstallTree, AnEmptyDriveGetsTheWholeShippedTreePrivateAndWithoutGitkeep) {
    test::TempDrive parent(false);
    const Drive drive(parent.root() / "new" / "drive_c");  // neither the root nor its parent exists
    ASSERT_TRUE(LayInstallTree(FKT_SHIPPED_TREE, drive));

    std::set<std::string> expected;
    for (const auto& e : fs::recursive_directory_iterator(FKT_SHIPPED_TREE))
        if (e.path().filename() != ".gitkeep")
            expected.insert(fs::relative(e.path(), FKT_SHIPPED_TREE).string() +
                            (e.is_directory() ? "/" : ""));
    EXPECT_EQ(entriesOf(drive.root()), expected);  // no staging folder left behind either
    // The expected set comes from the template, so the comparison above would still pass if
    // archivum were missing on both sides.
    EXPECT_TRUE(expected.count("kelmar/fkt/archivum/"));

    EXPECT_EQ(modeOf(drive.root()), 0700u);
    EXPECT_EQ(modeOf(parent.root() / "new"), 0700u);
    for (const auto& e : fs::recursive_directory_iterator(drive.root())) {
        EXPECT_EQ(modeOf(e.path()), e.is_directory() ? 0700u : 0600u) << e.path();
        if (e.is_regular_file()) {
            const fs::path shipped = fs::path(FKT_SHIPPED_TREE) / fs::relative(e.path(), drive.root());
            EXPECT_EQ(fs::file_size(e.path()), fs::file_size(shipped)) << e.path();
        }
    }
}

TEST(InstallTree, AddsWhatIsMissingAndNeverReplacesWhatIsThere) {
    test::TempDrive templ(false);
    write(templ.root() / "kelmar/fkt/standard.dat", "shipped password");
    write(templ.root() / "kelmar/fkt/vv.txt", "shipped list");
    write(templ.root() / "kelmar/fkt/help/irod_1.txt", "shipped help");
    write(templ.root() / "kelmar/fkt/pictures", "a file where the drive has a folder");
    write(templ.root() / "kelmar/fkt/archivum/.gitkeep", "");

    // The two clashes run in opposite directions: pictures is a file in the template and a folder
    // here, help is the reverse. Both times the drive's entry stays, and help/irod_1.txt, which
    // needs help to be a folder, is left out without failing the rest.
    test::TempDrive user(false);
    write(user.root() / "kelmar/fkt/standard.dat", "the user's password");
    write(user.root() / "kelmar/fkt/archivum/ABC.fkt", "an examination");
    write(user.root() / "kelmar/fkt/help", "a file where the template has a folder");
    fs::create_directories(user.root() / "kelmar/fkt/pictures");
    // Sets the mode outright, whatever the umask was, so the 0700 checked below can only come from
    // LayInstallTree.
    fs::permissions(user.root() / "kelmar", fs::perms(0755));

    ASSERT_TRUE(LayInstallTree(templ.root(), user.drive()));
    EXPECT_EQ(user.get("c:\\kelmar\\fkt\\standard.dat"), "the user's password");
    EXPECT_EQ(user.get("c:\\kelmar\\fkt\\archivum\\ABC.fkt"), "an examination");
    EXPECT_EQ(user.get("c:\\kelmar\\fkt\\help"), "a file where the template has a folder");
    EXPECT_TRUE(fs::is_directory(user.root() / "kelmar/fkt/pictures"));
    EXPECT_EQ(user.get("c:\\kelmar\\fkt\\vv.txt"), "shipped list");
    EXPECT_EQ(modeOf(user.root() / "kelmar/fkt/vv.txt"), 0600u);
    EXPECT_EQ(modeOf(user.root() / "kelmar"), 0700u);  // a folder of the template that was there
    EXPECT_FALSE(fs::exists(user.root() / "kelmar/fkt/archivum/.gitkeep"));
    const std::set<std::string> expected = {
        "kelmar/",         "kelmar/fkt/",          "kelmar/fkt/archivum/",    "kelmar/fkt/archivum/ABC.fkt",
        "kelmar/fkt/help", "kelmar/fkt/pictures/", "kelmar/fkt/standard.dat", "kelmar/fkt/vv.txt"};
    EXPECT_EQ(entriesOf(user.root()), expected);  // nothing else, no staging folder
}

// First starts racing on one fresh drive: one lays the tree, the others find it whole and lay nothing.
TEST(InstallTree, RacingFirstStartsLayTheTreeOnce) {
    test::TempDrive parent(false);
    const Drive drive(parent.root() / "drive_c");
    const fs::path installRoot = drive.root() / "kelmar" / "fkt";
    // The pipe is a starting gate through which no byte is sent. A child blocks in read until
    // every write end is closed and then gets 0, the end of file. Each child must therefore close
    // its own go[1] first: one copy left open would hold all twelve back, its owner included.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> starts;
    for (int i = 0; i < 12; ++i) {
        // A child leaves through _exit, so it runs neither the rest of the test nor the exit
        // handlers it inherited. Its code is 10 if it laid the tree, 0 if it found it in place, 1
        // after an exception and 3 if the gate failed.
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(go[1]);
            char c;
            if (::read(go[0], &c, 1) != 0) ::_exit(3);  // all start together, at the close below
            try {
                ::_exit(LayInstallTreeIfMissing(FKT_SHIPPED_TREE, drive, installRoot) ? 10 : 0);
            } catch (...) {
                ::_exit(1);
            }
        }
        starts.push_back(child);
    }
    ::close(go[0]);
    ::close(go[1]);
    // Counts the children that ended with 10; twelve starts must give one 10 and eleven zeros.
    int laid = 0;
    for (pid_t child : starts) {
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_TRUE(WEXITSTATUS(status) == 10 || WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
        laid += WEXITSTATUS(status) == 10;
    }
    EXPECT_EQ(laid, 1);
    std::set<std::string> expected;
    for (const auto& e : fs::recursive_directory_iterator(FKT_SHIPPED_TREE))
        if (e.path().filename() != ".gitkeep")
            expected.insert(fs::relative(e.path(), FKT_SHIPPED_TREE).string() +
                            (e.is_directory() ? "/" : ""));
    EXPECT_EQ(entriesOf(drive.root()), expected);  // whole, and no staging folder left
    EXPECT_FALSE(LayInstallTreeIfMissing(FKT_SHIPPED_TREE, drive, installRoot));
}

// A folder that does not exist and an empty path both count as no template, and both give false
// instead of an exception. Not even an empty drive root may appear, so the template has to be
// looked at before a folder is made.
TEST(InstallTree, WithoutATemplateNothingIsTouched) {
    test::TempDrive parent(false);
    const Drive drive(parent.root() / "drive_c");
    EXPECT_FALSE(LayInstallTree(parent.root() / "no-template", drive));
    EXPECT_FALSE(LayInstallTree(fs::path(), drive));
    EXPECT_FALSE(fs::exists(drive.root()));
}

TEST(InstallTree, ADriveThatCannotBeMadeIsAFileErrorNamingItsPath) {
    test::TempDrive parent(false);
    write(parent.root() / "file", "not a folder");
    // A root below a regular file cannot be made even by the superuser, whom permission bits would
    // not stop.
    const Drive drive(parent.root() / "file" / "drive_c");
    try {
        LayInstallTree(FKT_SHIPPED_TREE, drive);
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.reason(), FileError::Reason::NotAFolder);
        // The bracket right after drive_c makes sure that the message shows the whole path of the
        // root, not just the part of it that exists.
        EXPECT_NE(std::string(e.what()).find("/file/drive_c)"), std::string::npos) << e.what();
    }
}

// A USB stick's FAT stores no modes and refuses every chmod: the tree is laid without them, and the user is
// told in Hungarian what the drive cannot do, once, at the start that lays it.
TEST(InstallTree, AFileSystemWithoutModesGetsTheTreeAndASentenceSayingWhy) {
    test::TempDrive parent(false);
    const Drive drive(parent.root() / "stick" / "drive_c");
    UpgradeReport laid;
    {
        const test::FileSystemFault fat = test::FileSystemFault::RefusingModes(parent.root() / "stick");
        laid = UpdateInstallTree(FKT_SHIPPED_TREE, drive, "c:\\kelmar\\fkt\\");
    }
    EXPECT_TRUE(laid.modesRefused);
    // One file in the install root and one a folder deeper show that the copying went on after the
    // refused modes.
    EXPECT_TRUE(fs::is_regular_file(drive.root() / "kelmar/fkt/magyar.gcr"));
    EXPECT_TRUE(fs::is_regular_file(drive.root() / "kelmar/fkt/help/help7.txt"));
    const std::string message = UpgradeMessage(laid);
    EXPECT_NE(message.find(hu("nem tárol hozzáférési jogokat")), std::string::npos) << message;

    // The refusal is set up again because the first one ended with its block. Without it, an empty
    // report could simply mean that chmod works again.
    const test::FileSystemFault fat = test::FileSystemFault::RefusingModes(parent.root() / "stick");
    EXPECT_TRUE(UpdateInstallTree(FKT_SHIPPED_TREE, drive, "c:\\kelmar\\fkt\\").empty());  // said once
}

}  // namespace
}  // namespace fkt::platform
