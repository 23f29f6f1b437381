// The archive window on the shared folders of tests/shared/with-mounts: this computer's archive folder is a
// link to one mount, and "the other computer" writes through the other, as a practice shares its archive.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLabel>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "archive/archive_files.h"
#include "archive/archive_model.h"
#include "archive/archivum.h"
#include "shell/fo_menu.h"
#include "shell/startup.h"
#include "support/app_fixture.h"
#include "ui/text.h"

namespace fs = std::filesystem;

namespace fkt::test {
namespace {

fs::path Mount(const char* name) {
    const char* value = std::getenv(name);
    return value ? fs::path(value) : fs::path();
}

// Longer than the window takes to see another computer's change: its check every 3 s, over sshfs.
constexpr int kPatienceMilliseconds = 15000;

class SharedArchiveWindowTest : public AppTest {
protected:
    void SetUp() override {
        if (a.empty() || b.empty() || ro.empty()) GTEST_SKIP() << "run through tests/shared/with-mounts";
        shared = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(folder / shared);
    }
    void TearDown() override {
        ws.reset();
        std::error_code ec;
        if (!shared.empty()) fs::remove_all(folder / shared, ec);
    }
    // Opens the archive window of the program on the drive from the menu.
    TArchivum& open() {
        ws->fomenu->Archivum1->trigger();
        return *ws->Archivum;
    }
    static std::string status(const TArchivum& w) { return ui::fromQt(w.Label1->text()); }
    static std::string nameOf(const TArchivum& w, const std::string& file) {
        const int row = w.model().rowOf(file);
        return row < 0 ? std::string() : w.model().entry(row)->personal.name;
    }

    const fs::path a = Mount("FKT_SHARED_A"), b = Mount("FKT_SHARED_B"), ro = Mount("FKT_SHARED_RO");
    const fs::path folder = Mount("FKT_SHARED_FOLDER");
    std::string shared;  // this test's folder in the shared one
};

TEST_F(SharedArchiveWindowTest, ShowsWithinSecondsWhatTheOtherComputerSavedOrCopiedOver) {
    const fs::path archive = drive.drive().hostPath(paths::ArchiveFolder);
    fs::remove_all(archive);
    fs::create_directory_symlink(a / shared, archive);
    startProgram();
    unlock();
    TArchivum& w = open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return status(w) == hu("0 vizsgálat"); }, kPatienceMilliseconds))
        << status(w);

    // The other computer saves a new examination while the window is shown.
    const fs::path there = b / shared / "KOVACS1.fkt";
    std::ofstream(there, std::ios::binary) << ExamBytes({.name = "Kettes Karoly"});
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return nameOf(w, "KOVACS1.fkt") == "Kettes Karoly"; }, kPatienceMilliseconds))
        << status(w);

    // Then it copies a version of the same size over it, keeping the time (cp -p): over sshfs the file's
    // times are whole seconds and its change time is its modification time, so no stamp shows it.
    const fs::path copy = fs::path(::testing::TempDir()) / ("fkt-copy-" + std::to_string(::getpid()));
    std::ofstream(copy, std::ios::binary) << ExamBytes({.name = "Harmas Karoly"});
    struct stat before {};
    ASSERT_EQ(::stat(there.c_str(), &before), 0);
    ASSERT_EQ(fs::file_size(copy), std::uintmax_t(before.st_size));
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, copy.c_str(), times, 0), 0);
    fs::copy_file(copy, there, fs::copy_options::overwrite_existing);
    ASSERT_EQ(::utimensat(AT_FDCWD, there.c_str(), times, 0), 0);
    fs::remove(copy);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return nameOf(w, "KOVACS1.fkt") == "Harmas Karoly"; }, kPatienceMilliseconds))
        << nameOf(w, "KOVACS1.fkt");
    EXPECT_EQ(status(w), hu("1 vizsgálat"));
}

// A drive on a read-only file system (a mount, a CD): the index lives elsewhere, so the window lists every
// file there.
TEST_F(SharedArchiveWindowTest, AReadOnlyDriveListsItsWholeArchive) {
    const std::vector<std::string> files = {"EGY.fkt", "KETTO.fkt", "HAROM.fkt", "ROSSZ.fkt"};
    for (const std::string& file : files)
        PutExam(drive, file, file == "ROSSZ.fkt" ? std::string("nem vizsgálat") : ExamBytes({.name = file}));
    fs::copy(drive.root(), folder / shared / "drive_c", fs::copy_options::recursive);
    const platform::Drive readOnly(ro / shared / "drive_c");
    ASSERT_NE(::access(readOnly.hostPath(paths::ArchiveFolder).c_str(), W_OK), 0);
    ws = std::make_unique<WindowSet>(platform, readOnly, std::vector<std::string>{});
    ReadPasswordInForce(*ws);
    unlock();
    TArchivum& w = open();
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.model().total() == files.size(); }, kPatienceMilliseconds))
        << status(w);
    EXPECT_EQ(status(w), hu("4 vizsgálat"));
    for (const std::string& file : files) EXPECT_GE(w.model().rowOf(file), 0) << file;
}

}  // namespace
}  // namespace fkt::test
