#include "platform/text_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "platform/file_error.h"
#include "support/temp_drive.h"

namespace fs = std::filesystem;

namespace fkt::platform {
namespace {

TEST(TextFile, SplitsOnCrLfOrCrOrLf) {
    struct Case {
        std::string text;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"\r\n", {""}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\r\nb", {"a", "", "b"}},
    };
    for (const auto& c : cases) EXPECT_EQ(splitLines(c.text), c.lines) << c.text;
    EXPECT_EQ(joinLines({"a", "", "\xF5"}), "a\r\n\r\n\xF5\r\n");
}

TEST(TextFile, WritesPrivateFilesAndReadsThemBack) {
    test::TempDrive t;
    const std::string path = "c:\\kelmar\\fkt\\vv.txt";
    writeLines(t, path,
               {"dr. Kov\xE1"
                "cs",
                ""});
    EXPECT_EQ(t.get(path),
              "dr. Kov\xE1"
              "cs\r\n\r\n");
    EXPECT_EQ(readLines(t, path), (Lines{"dr. Kov\xE1"
                                         "cs",
                                         ""}));
    struct stat st {};
    ASSERT_EQ(::stat(t.drive().hostPath(path).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    appendLine(t, "c:\\kelmar\\fkt\\excel\\a.txt", "x;1;");
    appendLine(t, "c:\\kelmar\\fkt\\excel\\a.txt", "y;2;");
    EXPECT_EQ(t.get("c:\\kelmar\\fkt\\excel\\a.txt"), "x;1;\r\ny;2;\r\n");

    EXPECT_TRUE(fileExists(t, path));
    removeFile(t, path);
    EXPECT_FALSE(fileExists(t, path));
}

TEST(TextFile, FailedWriteLeavesThePreviousFile) {
    test::TempDrive t;
    const std::string path = "c:\\kelmar\\fkt\\archivum\\ABC.fkt";
    t.put(path, "old content\r\n");

    // The file size limit makes the write fail part-way, as a full disk would.
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    EXPECT_THROW(writeFile(t, path, std::string(100000, 'x')), FileError);
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_EQ(t.get(path), "old content\r\n");
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(t.root() / "kelmar/fkt/archivum")) ++entries;
    EXPECT_EQ(entries, 1);  // no temporary file left behind
}

TEST(TextFile, ErrorsNameThePathAndTheReason) {
    test::TempDrive t;
    try {
        readFile(t, "c:\\kelmar\\fkt\\help\\nincs.txt");
        FAIL();
    } catch (const FileError& e) {
        EXPECT_EQ(e.reason(), FileError::Reason::NotFound);
        EXPECT_NE(std::string(e.what()).find("c:\\kelmar\\fkt\\help\\nincs.txt"), std::string::npos);
    }
    EXPECT_THROW(writeFile(t, "c:\\kelmar\\nincs\\x.txt", "a"), FileError);
    EXPECT_THROW(readFile(t, "c:\\kelmar\\fkt\\help"), FileError);
}

TEST(TextFile, ListsFilesByExtension) {
    test::TempDrive t;
    t.put("c:\\kelmar\\fkt\\archivum\\b.fkt", "");
    t.put("c:\\kelmar\\fkt\\archivum\\A.FKT", "");
    t.put("c:\\kelmar\\fkt\\archivum\\c.txt", "");
    t.put("c:\\kelmar\\fkt\\archivum\\fkt", "");
    EXPECT_EQ(listFiles(t, "c:\\kelmar\\fkt\\archivum", "fkt"), (std::vector<std::string>{"A.FKT", "b.fkt"}));
    EXPECT_THROW(listFiles(t, "c:\\kelmar\\nincs", "fkt"), FileError);
}

}  // namespace
}  // namespace fkt::platform
