// The tar layer of the backup reader on hand-made archives: it takes only folders and regular files inside
// the tree, exactly as the manifest lists them, and creates nothing outside its staging folder.
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sodium.h>
#include <unistd.h>

#include "backup/backup_drive.h"
#include "backup/backup_error.h"
#include "backup/backup_reader.h"
#include "backup/manifest.h"

namespace fs = std::filesystem;

namespace fkt::backup {
namespace {

using Kind = BackupError::Kind;

// One member of a hand-made archive, and also the source of its manifest line, since Listed reads
// the type, mode, data and path from here. The defaults describe an empty regular file of mode
// 0600. The type AE_IFLNK + 1 is no real file type but this file's own sign for a hard link, which
// MakeTar alone understands.
struct TarEntry {
    TarEntry(std::string p, mode_t t = AE_IFREG, unsigned m = 0600, std::string d = {}, std::string l = {})
        : path(std::move(p)), type(t), perm(m), data(std::move(d)), link(std::move(l)) {}
    std::string path;
    mode_t type;
    unsigned perm;
    std::string data;
    std::string link;  // a symbolic link's target, or a hard link's path
};

// The write callback of libarchive: out is the string given to archive_write_open2. Returning the
// full length says that the whole block was taken; a smaller count would make the library offer
// the rest again.
la_ssize_t Append(archive*, void* out, const void* buffer, size_t length) {
    static_cast<std::string*>(out)->append(static_cast<const char*>(buffer), length);
    return static_cast<la_ssize_t>(length);
}

// Writes the entries in the order given, with duplicates and paths that climb out of the tree left
// as they are, because the tests need archives that break the rules.
std::string MakeTar(const std::vector<TarEntry>& entries) {
    std::string out;
    archive* a = archive_write_new();
    archive_write_set_format_gnutar(a);
    archive_write_open2(a, &out, nullptr, Append, nullptr, nullptr);
    for (const TarEntry& t : entries) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, t.path.c_str());
        // A tar hard link is marked by its link path and not by a file type, so the entry passes
        // as a regular file here.
        if (t.type == AE_IFLNK + 1) {  // a hard link
            archive_entry_set_filetype(e, AE_IFREG);
            archive_entry_set_hardlink(e, t.link.c_str());
        } else {
            archive_entry_set_filetype(e, t.type);
            if (t.type == AE_IFLNK) archive_entry_set_symlink(e, t.link.c_str());
        }
        archive_entry_set_perm(e, t.perm);
        // The size goes into the header, so it must be set before the header is written; the
        // library accepts no more data than that for the entry.
        archive_entry_set_size(e, static_cast<la_int64_t>(t.data.size()));
        archive_write_header(a, e);
        if (!t.data.empty()) archive_write_data(a, t.data.data(), t.data.size());
        archive_entry_free(e);
    }
    // Closing writes the end of the archive through Append, so out is complete only from here on.
    archive_write_close(a);
    archive_write_free(a);
    return out;
}

// Describes an entry truthfully: size and SHA-256 come from its data, and a folder keeps the
// zeroed hash. Links and devices have no kind of their own here; a FIFO is listed as an empty
// file.
ManifestEntry Listed(const TarEntry& t) {
    ManifestEntry e{t.type == AE_IFDIR, t.perm, t.data.size(), {}, t.path};
    if (!e.folder)
        crypto_hash_sha256(e.sha256.data(), reinterpret_cast<const unsigned char*>(t.data.data()),
                           t.data.size());
    return e;
}

TarEntry ManifestOf(const std::vector<TarEntry>& tree) {
    Manifest m{"FKT 1.0", {}};
    for (const TarEntry& t : tree) m.entries.push_back(Listed(t));
    return {std::string(kManifestName), AE_IFREG, 0600, FormatManifest(m)};
}

// Folders stand before what they hold. The tests count on the positions: index 3 is
// fkt/notesz.txt, and an insertion at 2 falls just behind the two folders.
const std::vector<TarEntry> kTree = {
    {"fkt", AE_IFDIR, 0777},
    {"fkt/archivum", AE_IFDIR, 0750},
    {"fkt/archivum/A.fkt", AE_IFREG, 0640, "vizsgalat"},
    {"fkt/notesz.txt", AE_IFREG, 0666, "jegyzet"},
    {"fkt/olvasni.txt", AE_IFREG, 0444, "csak olvashato"},
};

// The archive with its manifest first, as backups are written, or last, as earlier versions wrote them.
std::string WithManifest(std::vector<TarEntry> tree, bool first, const std::vector<TarEntry>& listed) {
    // The tree is a copy, so the caller's stays without a manifest. The manifest describes listed
    // and not tree, which lets a test make the two disagree.
    tree.insert(first ? tree.begin() : tree.end(), ManifestOf(listed));
    return MakeTar(tree);
}

class Archive : public ::testing::Test {
protected:
    // Reads the archive into a staging folder beside a canary folder; the kind of the error, if any.
    std::optional<Kind> Read(const std::string& tar) {
        // Made on each call, because the tests remove the staging folder after every archive they
        // read.
        fs::create_directories(staging_);
        const int fd = ::open(staging_.c_str(), O_RDONLY | O_DIRECTORY);
        MemorySource source(tar);
        std::optional<Kind> kind;
        try {
            ReadArchive(source, fd, ReadLimits{1 << 20, 100});
        } catch (const BackupError& e) {
            // No kind means that the archive was accepted. An exception of another type is not
            // caught and fails the test.
            kind = e.kind();
        }
        ::close(fd);
        return kind;
    }
    // Everything of the drive outside the staging folder.
    std::map<std::string, std::string> Outside() {
        auto all = test::DriveSnapshot(drive_);
        // The keys are relative to the drive's root, so the prefix drops the staging folder itself
        // and all below it.
        std::erase_if(all, [](const auto& e) { return e.first.starts_with("staging"); });
        return all;
    }
    void SetUp() override { drive_.put("c:\\kanari\\x", "a fan kivul"); }
    test::TempDrive drive_{false};
    // Built from drive_, which must therefore be declared before it.
    fs::path staging_ = drive_.root() / "staging";
};

// The staging folder stands for fkt itself, so that name is missing from the paths expected. Group
// and other bits are dropped: 0750 becomes 0700, 0640 and 0666 become 0600, and 0444 becomes 0400.
TEST_F(Archive, AnArchiveAsTheManifestListsItIsWrittenWithTheOwnersPartOfEachModeInEitherOrder) {
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "manifest first" : "manifest last");
        ASSERT_EQ(Read(WithManifest(kTree, first, kTree)), std::nullopt);
        const auto got = test::TreeSnapshot(staging_);
        EXPECT_EQ(got, (std::map<std::string, std::string>{{"archivum", "700 folder"},
                                                           {"archivum/A.fkt", "600 file vizsgalat"},
                                                           {"notesz.txt", "600 file jegyzet"},
                                                           {"olvasni.txt", "400 file csak olvashato"}}));
        // The snapshot does not hold its own top folder, so the mode of fkt, listed as 0777, is
        // checked apart.
        EXPECT_EQ(fs::status(staging_).permissions(), fs::perms::owner_all);
        fs::remove_all(staging_);
    }
}

// Three groups of entries: paths that leave the tree or use a refused name, links, and devices
// with a FIFO.
TEST_F(Archive, AnEntryThatCouldReachOutsideTheTreeIsRefusedWholeAndNothingLeavesTheStagingFolder) {
    const TarEntry hardLink{"fkt/h", AE_IFLNK + 1, 0600, "", "fkt/notesz.txt"};
    const std::vector<TarEntry> unsafe = {
        {"/tmp/x", AE_IFREG, 0600, "abszolut"},
        {"../x", AE_IFREG, 0600, "fel"},
        {"fkt/../../x", AE_IFREG, 0600, "fel"},
        {"fkt/archivum/../../kanari/x", AE_IFREG, 0600, "fel"},
        {"masik/x", AE_IFREG, 0600, "mas fa"},
        {"fkt/.fkt-visszaallitott", AE_IFREG, 0600, ""},
        {"fkt/l", AE_IFLNK, 0777, "", "../kanari"},
        {"fkt/l", AE_IFLNK, 0777, "", "/etc/passwd"},
        hardLink,
        {"fkt/c", AE_IFCHR, 0600},
        {"fkt/b", AE_IFBLK, 0600},
        {"fkt/p", AE_IFIFO, 0600},
    };
    const auto outside = Outside();
    for (const TarEntry& bad : unsafe) {
        SCOPED_TRACE(bad.path + " -> " + bad.link);
        std::vector<TarEntry> tree = kTree;
        // Behind the folders, so that a parent is there already, and before the files, so that
        // good entries still follow the bad one.
        tree.insert(tree.begin() + 2, bad);
        std::vector<TarEntry> all = tree;
        // The manifest lists the bad entry too. The refusal must then come from what the entry is,
        // as Unsafe, and not from its being unlisted.
        all.push_back(ManifestOf(tree));
        EXPECT_EQ(Read(MakeTar(all)), Kind::Unsafe);
        EXPECT_EQ(Outside(), outside);
        // A snapshot shows a symbolic link as "777 link ../kanari", so this finds one left even
        // inside the staging folder.
        for (const auto& [path, what] : test::TreeSnapshot(staging_))
            EXPECT_EQ(what.find(" link "), std::string::npos) << path;
        fs::remove_all(staging_);
    }
}

TEST_F(Archive, AnArchiveThatIsNotWhatItsManifestListsIsRefused) {
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "manifest first" : "manifest last");
        // Hands change two copies of kTree, the listed one first and the archived one second, so
        // that a case alters one side and leaves the other as it was.
        auto changed = [first](auto change) {
            std::vector<TarEntry> listed = kTree, archived = kTree;
            change(listed, archived);
            return WithManifest(archived, first, listed);
        };
        std::vector<TarEntry> twice = kTree;
        twice.push_back(kTree[3]);
        std::vector<TarEntry> orphan = kTree;
        // The folder fkt/nincs is in neither the archive nor the manifest, while the file is in
        // both; the absent folder is the sole difference.
        orphan.insert(orphan.begin() + 1, {"fkt/nincs/x", AE_IFREG, 0600, "mappa nelkul"});
        std::vector<TarEntry> twoManifests = kTree;
        twoManifests.insert(twoManifests.begin(), ManifestOf(kTree));
        const std::string noManifest = MakeTar(kTree);
        // Each case breaks one thing. "jegyzeT" keeps the 7 bytes of "jegyzet", so the hash alone
        // can tell them apart. Mode 0644 would be restored as 0600 just like the listed 0666, yet
        // the difference must be refused. The cut at 700 bytes falls inside the second 512-byte
        // header.
        const std::pair<const char*, std::string> cases[] = {
            {"content", changed([](auto&, auto& a) { a[3].data = "jegyzeT"; })},
            {"size", changed([](auto&, auto& a) { a[3].data = "jegyzet!"; })},
            {"mode", changed([](auto&, auto& a) { a[3].perm = 0644; })},
            {"missing", changed([](auto&, auto& a) { a.pop_back(); })},
            {"extra", changed([](auto& l, auto&) { l.pop_back(); })},
            {"folder for file", changed([](auto& l, auto&) { l[3].type = AE_IFDIR, l[3].data.clear(); })},
            {"twice", WithManifest(twice, first, kTree)},
            {"before its folder", WithManifest(orphan, first, orphan)},
            {"two manifests", WithManifest(twoManifests, first, kTree)},
            {"no manifest", noManifest},
            {"not a tar", std::string(2048, 'x')},
            {"cut", noManifest.substr(0, 700)},
        };
        for (const auto& [what, tar] : cases) {
            SCOPED_TRACE(what);
            const std::optional<Kind> kind = Read(tar);
            // Either kind will do, as the test asks for a refusal and not for how it is named.
            EXPECT_TRUE(kind == Kind::Damaged || kind == Kind::Truncated);
            fs::remove_all(staging_);
        }
    }
}

// A small archive cannot make the reader write more than its manifest declares: an entry the manifest does
// not list, or larger than listed, is refused before its bytes are written, in either order of the manifest;
// and a manifest that declares more than the drive holds is refused before anything is written.
TEST_F(Archive, NothingBeyondWhatTheManifestDeclaresIsWritten) {
    const std::string big(300000, 'z');
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "manifest first" : "manifest last");
        std::vector<TarEntry> archived = kTree;
        archived.push_back({"fkt/nagy.bin", AE_IFREG, 0600, big});
        std::vector<TarEntry> listedSmall = archived;
        listedSmall.back().data = "kicsi";
        // The big file is in turn unlisted, without any manifest, and listed with the 5 bytes of
        // "kicsi" instead of 300000.
        for (const std::string& tar : {WithManifest(archived, first, kTree), MakeTar(archived),
                                       WithManifest(archived, first, listedSmall)}) {
            const std::optional<Kind> kind = Read(tar);
            EXPECT_TRUE(kind == Kind::Damaged || kind == Kind::Truncated);
            EXPECT_FALSE(fs::exists(staging_ / "nagy.bin"));
            fs::remove_all(staging_);
        }
    }
    // Half a tebibyte declared, a few bytes there: refused as more than the drive can take.
    Manifest huge{"FKT 1.0", {Listed(kTree[0]), Listed(kTree[3])}};
    // Entry 1 is fkt/notesz.txt, whose archived data stays 7 bytes long. The shift needs the
    // 64-bit type, as 39 places do not fit an int.
    huge.entries[1].size = std::uint64_t(1) << 39;
    fs::create_directories(staging_);
    const int fd = ::open(staging_.c_str(), O_RDONLY | O_DIRECTORY);
    const std::string tar =
        MakeTar({{std::string(kManifestName), AE_IFREG, 0600, FormatManifest(huge)}, kTree[0], kTree[3]});
    MemorySource source(tar);
    try {
        // Called directly and not through Read, so that the default limits apply and not the small
        // ones of the fixture.
        ReadArchive(source, fd);
        ADD_FAILURE() << "read";
    } catch (const BackupError& e) {
        EXPECT_EQ(e.kind(), Kind::Refused) << e.what();
    }
    ::close(fd);
    // Not even the folders may have been made before the refusal.
    EXPECT_TRUE(fs::is_empty(staging_));
}

}  // namespace
}  // namespace fkt::backup
