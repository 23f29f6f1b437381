#include "archive/archive_indexer.h"

#include <gtest/gtest.h>

#include <mutex>

#include "archive/archive_files.h"
#include "archive/archive_index.h"

namespace fkt::archive {
namespace {

class ArchiveIndexerTest : public ::testing::Test {
protected:
    std::unique_ptr<ArchiveIndexer> start() {
        return std::make_unique<ArchiveIndexer>(drive, IndexHostPath(drive), GcrKeys{},
                                                [this](std::shared_ptr<const ArchiveListing> l) {
                                                    std::lock_guard lock(mutex);
                                                    listings.push_back(std::move(l));
                                                });
    }
    std::shared_ptr<const ArchiveListing> last() {
        std::lock_guard lock(mutex);
        return listings.empty() ? nullptr : listings.back();
    }

    test::TempDrive drive;
    std::mutex mutex;
    std::vector<std::shared_ptr<const ArchiveListing>> listings;
};

TEST_F(ArchiveIndexerTest, EachRequestEndsWithTheListingAsItThenStands) {
    test::PutExam(drive, "A.fkt", test::ExamBytes({}));
    auto indexer = start();
    indexer->UpdateAll();
    indexer->WaitUntilIdle();
    ASSERT_TRUE(last());
    ASSERT_EQ(last()->entries.size(), 1u);
    EXPECT_EQ(last()->toRead, 0u);
    EXPECT_FALSE(last()->reading);
    // A check that finds nothing changed hands nothing over, so the window repaints nothing.
    const std::size_t handed = listings.size();
    indexer->UpdateAll();
    indexer->WaitUntilIdle();
    EXPECT_EQ(listings.size(), handed);
    test::PutExam(drive, "B.fkt", test::ExamBytes({}));
    indexer->UpdateFile("B.fkt");
    indexer->WaitUntilIdle();
    EXPECT_EQ(last()->entries.size(), 2u);
    EXPECT_EQ(last()->entries[1]->file, "B.fkt");
    // A folder that cannot be read is said, and the index keeps what it held.
    std::filesystem::rename(drive.drive().hostPath(paths::ArchiveFolder), drive.root() / "elsewhere");
    indexer->UpdateAll();
    indexer->WaitUntilIdle();
    EXPECT_TRUE(last()->error.ends_with(hu("Az archívum fájljai nem változtak."))) << last()->error;
    EXPECT_EQ(last()->entries.size(), 2u);
}

// A long first indexing shows its progress, ends at once when the program does, and the next run goes on
// where it stopped.
TEST_F(ArchiveIndexerTest, ALongUpdateShowsProgressStopsWithTheProgramAndResumes) {
    const std::string bytes = test::ExamBytes({.answers = {"Nem baj."}});
    for (int i = 0; i < 2100; ++i) test::PutExam(drive, "E" + std::to_string(i) + ".fkt", bytes);
    auto indexer = start();
    indexer->UpdateAll();
    indexer->WaitUntilIdle();
    std::vector<std::size_t> toRead;
    for (const auto& l : listings)
        if (l->toRead > 0) toRead.push_back(l->toRead);
    EXPECT_EQ(toRead, std::vector<std::size_t>{100});  // after the first batch of 2000
    EXPECT_EQ(last()->entries.size(), 2100u);

    for (int i = 2100; i < 4200; ++i) test::PutExam(drive, "E" + std::to_string(i) + ".fkt", bytes);
    indexer->UpdateAll();
    indexer.reset();  // at once, not after 2100 more files
    EXPECT_LT(ArchiveIndex(IndexHostPath(drive), GcrKeys{}).entries().size(), 4200u);
    indexer = start();
    indexer->UpdateAll();
    indexer->WaitUntilIdle();
    EXPECT_EQ(last()->entries.size(), 4200u);
}

}  // namespace
}  // namespace fkt::archive
