#include "archive/index_place.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "archive/archive_files.h"
#include "archive/archive_index.h"
#include "archive/archive_indexer.h"
#include "archive/sqlite.h"

namespace fkt::archive {
namespace {

namespace fs = std::filesystem;

std::string CacheHome() {
    const char* value = ::getenv("XDG_CACHE_HOME");
    return value ? value : "";
}

// A cache folder of the test's own in XDG_CACHE_HOME while it runs.
class CacheFolder {
public:
    explicit CacheFolder(const fs::path& folder) : before_(CacheHome()) {
        ::setenv("XDG_CACHE_HOME", folder.c_str(), 1);
    }
    ~CacheFolder() { ::setenv("XDG_CACHE_HOME", before_.c_str(), 1); }
    CacheFolder(const CacheFolder&) = delete;
    CacheFolder& operator=(const CacheFolder&) = delete;

private:
    std::string before_;
};

// The files and folders under root, as paths relative to it.
std::set<std::string> Tree(const fs::path& root) {
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) out.insert(fs::relative(e.path(), root));
    return out;
}

std::size_t Indexed(const test::TempDrive& drive) {
    ArchiveIndex index(IndexHostPath(drive), GcrKeys{});
    std::atomic<bool> stop = false;
    index.Update(drive, stop);
    return index.entries().size();
}

// The last listing an indexer of the drive hands over after a full update, and after what more asks of it.
std::shared_ptr<const ArchiveListing> Listed(const platform::Drive& drive,
                                             const std::function<void(ArchiveIndexer&)>& more = {}) {
    std::shared_ptr<const ArchiveListing> last;
    std::mutex mutex;
    ArchiveIndexer indexer(drive, IndexHostPath(drive), GcrKeys{},
                           [&](std::shared_ptr<const ArchiveListing> l) {
                               std::lock_guard lock(mutex);
                               last = std::move(l);
                           });
    indexer.UpdateAll();
    indexer.WaitUntilIdle();
    if (more) more(indexer);
    indexer.WaitUntilIdle();
    std::lock_guard lock(mutex);
    return last;
}

TEST(IndexPlaceTest, TheIndexLivesInTheUsersCacheFolderOneForEachDriveAndNoneInTheDrive) {
    test::TempDrive drive, other;
    const fs::path cache = fs::path(CacheHome()) / "fkt";
    test::PutExam(drive, "A.fkt", test::ExamBytes({}));
    const std::set<std::string> before = Tree(drive.root());
    EXPECT_EQ(Indexed(drive), 1u);
    EXPECT_EQ(Tree(drive.root()), before);
    const fs::path file = IndexHostPath(drive);
    EXPECT_EQ(file.parent_path(), cache);
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_NE(IndexHostPath(other), file);
    // Another spelling of the same drive finds the same index.
    const fs::path link = drive.root().string() + "-link";
    fs::create_directory_symlink(drive.root(), link);
    EXPECT_EQ(IndexHostPath(platform::Drive(link)), file);
    fs::remove(link);
}

// Whatever stands in the index's way inside the program's cache folder is set aside, kept, and the index is
// built; a cache folder that cannot be made at all is said.
TEST(IndexPlaceTest, AnObstacleAtTheIndexsPlaceIsSetAsideAndTheIndexBuilt) {
    test::TempDrive drive;
    test::PutExam(drive, "A.fkt", test::ExamBytes({}));
    const fs::path cache = drive.root().string() + "-cache";
    CacheFolder use(cache);
    const fs::path file = IndexHostPath(drive), folder = file.parent_path();
    struct Obstacle {
        const char* what;
        fs::path at;
        std::function<void()> make;
    } obstacles[] = {
        {"a folder where the index goes", file,
         [&] {
             fs::create_directories(file);
             std::ofstream(file / "keep") << "x";
         }},
        {"a file where its folder goes", folder, [&] { std::ofstream(folder) << "x"; }},
        {"a folder where its log goes", file.string() + "-wal",
         [&] { fs::create_directories(file.string() + "-wal"); }},
    };
    for (const Obstacle& o : obstacles) {
        fs::remove_all(cache);
        fs::create_directories(cache);
        o.make();
        EXPECT_EQ(Indexed(drive), 1u) << o.what;
        EXPECT_TRUE(fs::is_regular_file(file)) << o.what;
        EXPECT_TRUE(fs::exists(o.at.string() + ".felreteve")) << o.what;
        struct stat st {};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << o.what;
    }
    fs::remove_all(cache);
    std::ofstream(cache) << "the user's own file";  // no cache folder can be made under it
    EXPECT_THROW(ArchiveIndex(IndexHostPath(drive), GcrKeys{}), platform::FileError);
    fs::remove(cache);
}

// Where the index cannot be kept, the archive is listed from the files all the same, and the listing says
// why; the archive folder is only read.
TEST(IndexPlaceTest, WithoutAPlaceForTheIndexTheListingComesFromTheFilesInMemory) {
    test::TempDrive drive;
    for (const char* name : {"A.fkt", "B.fkt"}) test::PutExam(drive, name, test::ExamBytes({}));
    const fs::path blocked = drive.root().string() + "-notafolder";
    std::ofstream(blocked) << "x";
    CacheFolder use(blocked / "cache");
    const std::shared_ptr<const ArchiveListing> last = Listed(drive, [&](ArchiveIndexer& indexer) {
        test::PutExam(drive, "C.fkt", test::ExamBytes({}));
        indexer.UpdateFile("C.fkt");
    });
    ASSERT_TRUE(last);
    EXPECT_EQ(last->entries.size(), 3u);
    EXPECT_FALSE(last->reading);
    EXPECT_TRUE(last->error.empty()) << last->error;
    EXPECT_EQ(last->note.rfind(hu("Az archívum indexe nem tárolható ("), 0), 0u) << last->note;
    fs::remove(blocked);
}

// A drive on a read-only file system (a read-only bind mount) lists its archive: nothing of the index is
// written into the drive.
TEST(IndexPlaceTest, AReadOnlyDriveListsItsArchive) {
    test::TempDrive drive;
    for (const char* name : {"A.fkt", "B.fkt"}) test::PutExam(drive, name, test::ExamBytes({}));
    const fs::path mount = drive.root().string() + "-ro";
    fs::create_directory(mount);
    const std::string bind =
        "mount --bind '" + drive.root().string() + "' '" + mount.string() + "' 2>/dev/null";
    if (std::system(bind.c_str()) != 0) {
        fs::remove(mount);
        GTEST_SKIP() << "no bind mount here (it needs root)";
    }
    struct Unmount {
        fs::path at;
        ~Unmount() {
            EXPECT_EQ(std::system(("umount '" + at.string() + "'").c_str()), 0);
            fs::remove(at);
        }
    } unmount{mount};
    ASSERT_EQ(std::system(("mount -o remount,ro,bind '" + mount.string() + "'").c_str()), 0);
    const std::shared_ptr<const ArchiveListing> last = Listed(platform::Drive(mount));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->entries.size(), 2u);
    EXPECT_TRUE(last->error.empty()) << last->error;
    EXPECT_TRUE(last->note.empty()) << last->note;
}

// The index of earlier versions in the drive is a copy of client data: removed when it is this program's,
// with its folder once empty; a file of anyone else stays.
TEST(IndexPlaceTest, AnEarlierVersionsIndexInTheDriveIsRemovedOnlyWhenItIsOurs) {
    test::TempDrive drive;
    const std::string logical = paths::InstallRoot + "index\\archivum.sqlite";
    const fs::path old = drive.drive().hostPath(paths::InstallRoot + "index") / "archivum.sqlite";
    struct Case {
        const char* what;
        std::function<void()> make;
        bool removed;
    } cases[] = {
        {"ours",
         [&] {
             fs::create_directories(old.parent_path());
             ArchiveIndex index(old, GcrKeys{});
         },
         true},
        {"another program's database",
         [&] {
             fs::create_directories(old.parent_path());
             Database db(old, Database::Mode::ReadWriteCreate);
             db.exec("PRAGMA application_id = 7; CREATE TABLE t(x)");
         },
         false},
        {"not a database", [&] { drive.put(logical, "SQLite format 3"); }, false},
    };
    for (const Case& c : cases) {
        fs::remove_all(old.parent_path());
        c.make();
        RemoveIndexFromDrive(drive);
        EXPECT_EQ(!fs::exists(old), c.removed) << c.what;
        EXPECT_EQ(!fs::exists(old.parent_path()), c.removed) << c.what;
    }
}

}  // namespace
}  // namespace fkt::archive
