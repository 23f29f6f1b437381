#include "platform/replace_guard.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/text_file.h"
#include "support/temp_drive.h"

namespace fs = std::filesystem;

namespace fkt::platform {
namespace {

const std::string kFile = "c:\\kelmar\\fkt\\archivum\\KOVACS1.fkt";

TEST(ReplaceGuard, AGuardedWriteReplacesOnlyWhatWasSeen) {
    test::TempDrive t;
    // A new file: created while there is none; refused once another computer made one.
    writeFile(t, kFile, "mine", ReplaceOnly{});
    EXPECT_EQ(t.get(kFile), "mine");
    EXPECT_THROW(writeFile(t, kFile, "second", ReplaceOnly{}), TargetChanged);
    EXPECT_EQ(t.get(kFile), "mine");

    // The file seen: replaced; another version since: refused, also one copied over it with the same
    // size and times (cp -p), which only the inode and the change time tell apart.
    std::optional<FileStamp> seen = stampOf(t, kFile);
    ASSERT_TRUE(seen);
    writeFile(t, kFile, "again", ReplaceOnly{seen});
    EXPECT_EQ(t.get(kFile), "again");
    EXPECT_THROW(writeFile(t, kFile, "stale", ReplaceOnly{seen}), TargetChanged);
    seen = stampOf(t, kFile);
    const fs::path host = t.drive().hostPath(kFile);
    const fs::path copy = host.parent_path() / "copy";
    fs::copy_file(host, copy);
    fs::last_write_time(copy, fs::last_write_time(host));
    fs::rename(copy, host);
    EXPECT_EQ(stampOf(t, kFile)->size, seen->size);
    EXPECT_EQ(stampOf(t, kFile)->modified, seen->modified);
    EXPECT_THROW(writeFile(t, kFile, "stale", ReplaceOnly{seen}), TargetChanged);
    EXPECT_EQ(t.get(kFile), "again");

    // Removed meanwhile: the file seen is not there to replace.
    seen = stampOf(t, kFile);
    fs::remove(host);
    EXPECT_THROW(writeFile(t, kFile, "x", ReplaceOnly{seen}), TargetChanged);
    EXPECT_FALSE(t.has(kFile));

    // Nothing left beside it, and an unguarded write replaces as always.
    writeFile(t, kFile, "plain");
    writeFile(t, kFile, "plain2");
    EXPECT_EQ(t.get(kFile), "plain2");
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(host.parent_path())) ++entries;
    EXPECT_EQ(entries, 1);
    struct stat st {};
    ASSERT_EQ(::stat(host.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace fkt::platform
