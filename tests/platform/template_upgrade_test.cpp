/*
 * Exercises bringing an installed drive up to date with a template tree, and the manifest of
 * SHA-256 digests by which contents are told apart. The first tests hold the real manifest against
 * the shipped tree, malformed text and the manifest of an earlier tree. The later ones lay a
 * temporary drive, put old, edited or missing files on it, run UpdateInstallTree and compare the
 * drive's bytes and the returned report. What one run leaves on a drive affects the next, so the
 * order of laying, editing and updating matters.
 */
#include "platform/template_upgrade.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "model/paths.h"
#include "platform/cp1250.h"
#include "platform/file_error.h"
#include "platform/install_tree.h"
#include "support/fault_injection.h"
#include "support/temp_drive.h"

namespace fs = std::filesystem;

namespace fkt::platform {
namespace {

// Reads in binary so that line ends reach the digest unchanged. A file that cannot be opened gives
// an empty string, not an error.
std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces whatever the file held. The stream is a temporary, so it is closed, and the bytes
// written out, before the function returns.
void write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// Expected contents come from the shipped tree itself, so revising a text there does not mean
// editing the tests that compare with it.
std::string shipped(std::string_view relative) {
    return bytesOf(fs::path(FKT_SHIPPED_TREE) / relative);
}

TEST(TemplateManifest, NamesEveryShippedFileWithItsContentNow) {
    std::map<std::string, std::string> now;
    for (const ShippedFile& f : ReadManifest(ManifestOf(FKT_SHIPPED_TREE))) now[f.path] = f.now;
    std::set<std::string> onDisk;
    for (const auto& e : fs::recursive_directory_iterator(FKT_SHIPPED_TREE)) {
        // The .gitkeep files only hold empty folders in the repository, so the manifest need not
        // name them.
        if (!e.is_regular_file() || e.path().filename() == ".gitkeep") continue;
        const std::string path = fs::relative(e.path(), FKT_SHIPPED_TREE).string();
        onDisk.insert(path);
        // For a file the manifest does not name, now[path] creates an empty digest, so the
        // comparison fails here too. The entry added this way is harmless to the loop below, since
        // its path is already in onDisk.
        EXPECT_EQ(now[path], Sha256Hex(bytesOf(e.path())))
            << path << " changed: run scripts/template-manifest and commit data/drive_c.manifest";
    }
    // The opposite direction: a manifest entry whose file has gone from the tree.
    for (const auto& [path, digest] : now)
        EXPECT_TRUE(onDisk.count(path)) << path << " is no longer shipped: run scripts/template-manifest";
}

TEST(TemplateManifest, AMalformedLineIsRefusedNamingTheManifest) {
    // A well-formed digest, so that most lines below are wrong in one respect only: no path after
    // it, one space instead of two, a path that climbs out of the tree or starts at the root. The
    // last one has a sound path but capital hex digits.
    const std::string d(64, 'a');
    const std::string bad[] = {
        "nohash  kelmar/fkt/vv.txt",
        d,
        d + "  ",
        d + " kelmar/fkt/vv.txt",
        d + "  ../../etc/passwd",
        d + "  /etc/passwd",
        "keep  kelmar/fkt/vv.txt",  // a path without a content
        std::string(64, 'A') + "  kelmar/fkt/vv.txt",
    };
    for (const std::string& line : bad) {
        try {
            // The bad line follows a note and a sound entry, so one bad line must refuse the whole
            // manifest. The sound entry is for isk.txt, which leaves the keep line for vv.txt
            // without a digest.
            ParseManifest("# note\n" + d + "  kelmar/fkt/isk.txt\n" + line + "\n", "the manifest");
            ADD_FAILURE() << line;
        } catch (const FileError& e) {
            EXPECT_EQ(e.path(), "the manifest") << line;
        }
    }
    // Three lines for one path fold into one entry: the first digest is the current content, the
    // next an earlier one, and keep sets the flag. A space within the path and a CR before the
    // line end are both accepted.
    const std::vector<ShippedFile> good =
        ParseManifest(d + "  a b.txt\r\n" + std::string(64, 'b') + "  a b.txt\nkeep  a b.txt\n", "m");
    ASSERT_EQ(good.size(), 1u);
    EXPECT_EQ(good[0].path, "a b.txt");
    EXPECT_EQ(good[0].earlier, std::vector<std::string>{std::string(64, 'b')});
    EXPECT_TRUE(good[0].keep);
}

// A drive laid by an earlier version holds only contents the manifest knows, so each of its untouched files
// is recognised as the user's own or as shipped.
TEST(TemplateManifest, KnowsEveryContentOfAnEarlierTemplate) {
    std::map<std::string, std::set<std::string>> known;
    for (const ShippedFile& f : ReadManifest(ManifestOf(FKT_SHIPPED_TREE))) {
        known[f.path].insert(f.now);
        known[f.path].insert(f.earlier.begin(), f.earlier.end());
    }
    const fs::path earlier = fs::path(FKT_FIXTURES) / "template_upgrade" / "earlier.manifest";
    int revised = 0;
    for (const ShippedFile& f : ReadManifest(earlier)) {
        ASSERT_TRUE(known.count(f.path)) << f.path;
        EXPECT_TRUE(known[f.path].count(f.now)) << f.path;
        // Hashing the stored old texts ties them to the earlier manifest, so the upgrade tests
        // that use them start from contents that were really shipped.
        for (const std::string_view old : {"help5.txt", "help7.txt", "Min_1.txt"})
            if (f.path == "kelmar/fkt/help/" + std::string(old)) {
                EXPECT_EQ(f.now, Sha256Hex(test::fixture("template_upgrade/" + std::string(old))));
                ++revised;
            }
    }
    // Without this count, a path absent from the earlier manifest would skip the digest check
    // unnoticed.
    EXPECT_EQ(revised, 3);
}

// The drive of a practice that used an earlier version: one text edited, one deleted, one as shipped.
TEST(TemplateUpgrade, AnEarlierDriveGetsTheRevisedTextsAndKeepsTheUsersEdits) {
    test::TempDrive t(false);
    ASSERT_TRUE(LayInstallTree(FKT_SHIPPED_TREE, t));  // as the earlier version laid it, without a record
    // The added line gives the old text a digest that no manifest entry has, which marks it as the
    // user's.
    const std::string edited = test::fixture("template_upgrade/help7.txt") + hu("Saját megjegyzés.\r\n");
    t.put("c:\\kelmar\\fkt\\help\\help5.txt", test::fixture("template_upgrade/help5.txt"));
    t.put("c:\\kelmar\\fkt\\help\\help7.txt", edited);
    fs::remove(t.root() / "kelmar/fkt/help/Min_1.txt");
    t.put("c:\\kelmar\\fkt\\archivum\\KOVACS001.fkt", "an examination");

    const UpgradeReport report = UpdateInstallTree(FKT_SHIPPED_TREE, t, paths::InstallRoot);

    EXPECT_EQ(t.get("c:\\kelmar\\fkt\\help\\Min_1.txt"), shipped("kelmar/fkt/help/Min_1.txt"));
    EXPECT_EQ(t.get("c:\\kelmar\\fkt\\help\\help5.txt"), shipped("kelmar/fkt/help/help5.txt"));
    EXPECT_EQ(t.get("c:\\kelmar\\fkt\\help\\help7.txt"), edited);
    EXPECT_EQ(t.get("c:\\kelmar\\fkt\\help\\help7.uj.txt"), shipped("kelmar/fkt/help/help7.txt"));
    EXPECT_EQ(t.get("c:\\kelmar\\fkt\\archivum\\KOVACS001.fkt"), "an examination");
    // Whole lists are compared, so any further file reported as added or replaced fails the test.
    EXPECT_EQ(report.added, std::vector<std::string>{"c:\\kelmar\\fkt\\help\\Min_1.txt"});
    EXPECT_EQ(report.replaced, std::vector<std::string>{"c:\\kelmar\\fkt\\help\\help5.txt"});
    ASSERT_EQ(report.beside.size(), 1u);
    EXPECT_EQ(report.beside[0].first, "c:\\kelmar\\fkt\\help\\help7.txt");
    const std::string message = UpgradeMessage(report);
    EXPECT_NE(message.find("c:\\kelmar\\fkt\\help\\help7.txt"), std::string::npos) << message;
    EXPECT_NE(message.find("help7.uj.txt"), std::string::npos) << message;
    EXPECT_NE(message.find("c:\\kelmar\\fkt\\help\\Min_1.txt"), std::string::npos) << message;

    // Said once: the next start finds nothing to do, and the user's later edits stay unremarked.
    t.put("c:\\kelmar\\fkt\\help\\help1.txt", "the user's own help");
    // The edit to help1.txt came after the first update and the template has not changed since, so
    // there is no new version to offer beside it.
    EXPECT_TRUE(UpdateInstallTree(FKT_SHIPPED_TREE, t, paths::InstallRoot).empty());
    EXPECT_EQ(t.get("c:\\kelmar\\fkt\\help\\help1.txt"), "the user's own help");
    EXPECT_FALSE(t.has("c:\\kelmar\\fkt\\help\\help1.uj.txt"));
}

// A read-only copy of a drive cannot be brought up to date: it is left as it is, and no start complains. A
// shipped file the user made read-only is kept as an edited one is.
TEST(TemplateUpgrade, AReadOnlyDriveIsLeftAsItIsAndAProtectedFileIsKept) {
    test::TempDrive t(false);
    ASSERT_TRUE(LayInstallTree(FKT_SHIPPED_TREE, t));
    const std::string old = test::fixture("template_upgrade/help5.txt");
    t.put("c:\\kelmar\\fkt\\help\\help5.txt", old);
    {
        // The fault lasts until the end of this block; the update after it runs on a writable
        // drive.
        const test::FileSystemFault readOnly = test::FileSystemFault::Failing(t.root(), EROFS);
        EXPECT_TRUE(UpdateInstallTree(FKT_SHIPPED_TREE, t, paths::InstallRoot).empty());
        EXPECT_TRUE(UpdateInstallTree(FKT_SHIPPED_TREE, t, paths::InstallRoot).empty());
    }
    EXPECT_EQ(t.get("c:\\kelmar\\fkt\\help\\help5.txt"), old);

    // The content is an old shipped one, which the previous test sees replaced, so only the mode
    // makes the difference here. The new text arriving beside it also shows that the two failed
    // runs did not mark the update as done.
    fs::permissions(t.root() / "kelmar/fkt/help/help5.txt", fs::perms::owner_read);
    const UpgradeReport report = UpdateInstallTree(FKT_SHIPPED_TREE, t, paths::InstallRoot);
    EXPECT_EQ(t.get("c:\\kelmar\\fkt\\help\\help5.txt"), old);
    EXPECT_EQ(t.get("c:\\kelmar\\fkt\\help\\help5.uj.txt"), shipped("kelmar/fkt/help/help5.txt"));
    ASSERT_EQ(report.beside.size(), 1u);
    EXPECT_TRUE(report.replaced.empty());
}

TEST(TemplateUpgrade, AFreshDriveIsLaidAndRecordedWithoutAMessage) {
    test::TempDrive parent(false);
    // The test does not create drive_c itself. Laying a whole drive gives an empty report,
    // although every file is new.
    const Drive drive(parent.root() / "drive_c");
    EXPECT_TRUE(UpdateInstallTree(FKT_SHIPPED_TREE, drive, paths::InstallRoot).empty());
    EXPECT_TRUE(fs::is_regular_file(parent.root() / "drive_c/kelmar/fkt/help/help7.txt"));
    EXPECT_TRUE(fs::is_regular_file(parent.root() / "drive_c/kelmar/fkt" / kUpgradeRecordName));
}

// A template of two versions' history: what the user never changed follows the template, what the user
// changed stays, and the program's own state is only ever added.
TEST(TemplateUpgrade, FollowsTheRuleForEachKindOfFile) {
    test::TempDrive templ(false);
    const fs::path tree = templ.root() / "drive_c";
    write(tree / "kelmar/fkt/vv.txt", "list 3");
    write(tree / "kelmar/fkt/isk.txt", "levels 2");
    write(tree / "kelmar/fkt/standard.dat", "password 2");
    write(tree / "kelmar/fkt/doc/readme", "readme 2");
    const auto h = [](const char* s) { return Sha256Hex(s); };
    // For each path the newest digest comes first: vv.txt is now "list 3", with "list 2" and "list
    // 1" as its earlier contents.
    write(ManifestOf(tree),
          "# notes\n" + h("list 3") + "  kelmar/fkt/vv.txt\n" + h("list 2") + "  kelmar/fkt/vv.txt\n" +
              h("list 1") + "  kelmar/fkt/vv.txt\n" + h("levels 2") + "  kelmar/fkt/isk.txt\n" +
              h("levels 1") + "  kelmar/fkt/isk.txt\n" + h("password 2") + "  kelmar/fkt/standard.dat\n" +
              h("password 1") + "  kelmar/fkt/standard.dat\nkeep  kelmar/fkt/standard.dat\n" + h("readme 2") +
              "  kelmar/fkt/doc/readme\n" + h("readme 1") + "  kelmar/fkt/doc/readme\n");
    struct Case {
        const char* logical;
        const char* before;  // on the drive
        const char* after;
        const char* beside;  // the new version's name, or nullptr for none
        const char* besideBytes;
    };
    // "password 1" is a known earlier content just as "list 1" is, and would be replaced like it
    // but for the keep line. A name without an extension, such as readme, gets .uj at its end
    // instead of before the extension.
    const Case cases[] = {
        {"c:\\kelmar\\fkt\\vv.txt", "list 1", "list 3", nullptr, nullptr},  // two versions back
        {"c:\\kelmar\\fkt\\isk.txt", "my levels", "my levels", "c:\\kelmar\\fkt\\isk.uj.txt", "levels 2"},
        {"c:\\kelmar\\fkt\\standard.dat", "password 1", "password 1", nullptr, nullptr},  // the user's
        {"c:\\kelmar\\fkt\\doc\\readme", "my readme", "my readme", "c:\\kelmar\\fkt\\doc\\readme.uj",
         "readme 2"},
    };
    test::TempDrive t;
    UpdateInstallTree(tree, t, paths::InstallRoot);
    // The keep line protects a file that exists; it does not stop a missing one from being laid.
    EXPECT_EQ(t.get("c:\\kelmar\\fkt\\standard.dat"), "password 2");  // missing: added
    // The old contents go on after the first run, which has laid the current ones, so the second
    // run has to judge each file by its digest.
    for (const Case& c : cases) t.put(c.logical, c.before);
    fs::remove(t.root() / "kelmar/fkt" / kUpgradeRecordName);  // as laid by a version that kept none
    UpdateInstallTree(tree, t, paths::InstallRoot);
    for (const Case& c : cases) {
        EXPECT_EQ(t.get(c.logical), c.after) << c.logical;
        if (c.beside) {
            EXPECT_EQ(t.get(c.beside), c.besideBytes) << c.beside;
        }
    }
}

}  // namespace
}  // namespace fkt::platform
