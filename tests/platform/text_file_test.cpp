#include "platform/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <utility>

#include "platform/cp1250.h"
#include "platform/file_error.h"
#include "support/fault_injection.h"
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

// A file replaced by a save keeps the mode it had, whatever it is; only a new file is made private.
TEST(TextFile, AReplacedFileKeepsItsMode) {
    test::TempDrive t;
    const std::string path = "c:\\kelmar\\fkt\\vv.txt";
    for (mode_t mode : {0644, 0640, 0664, 0700, 0604}) {
        writeFile(t, path, "elso");
        ASSERT_EQ(::chmod(t.drive().hostPath(path).c_str(), mode), 0);
        writeFile(t, path, "masodik");
        struct stat st {};
        ASSERT_EQ(::stat(t.drive().hostPath(path).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
        EXPECT_EQ(t.get(path), "masodik");
    }
}

using test::FileSizeLimit;

TEST(TextFile, FailedWriteLeavesThePreviousFile) {
    test::TempDrive t;
    const std::string path = "c:\\kelmar\\fkt\\archivum\\ABC.fkt";
    t.put(path, "old content\r\n");

    {
        FileSizeLimit full(4096);  // the write fails part-way, as on a full disk
        EXPECT_THROW(writeFile(t, path, std::string(100000, 'x')), FileError);
    }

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

// Only regular files are read, and only up to the limit of their kind: a pipe, a device or a huge file gets a
// message at once instead of a hang or memory without end.
TEST(TextFile, ReadsOnlyRegularFilesUpToTheirLimit) {
    test::TempDrive t;
    const fs::path folder = t.root() / "kelmar/fkt";
    ASSERT_EQ(::mkfifo((folder / "pipe.fkt").c_str(), 0600), 0);
    {
        std::ofstream(folder / "big.fkt").close();        // an empty file, made larger below
        fs::resize_file(folder / "big.fkt", 100u << 20);  // 100 MB of zeros, sparse
        std::ofstream(folder / "edge.txt") << std::string(kDataFileLimit, '\n');
    }
    struct Case {
        std::string logical;
        FileError::Reason reason;
    } cases[] = {
        {"c:\\kelmar\\fkt\\pipe.fkt", FileError::Reason::NotARegularFile},
        {"z:\\dev\\zero", FileError::Reason::NotARegularFile},
        {"z:\\dev\\null", FileError::Reason::NotARegularFile},
        {"c:\\kelmar\\fkt\\big.fkt", FileError::Reason::TooLarge},
        {"c:\\kelmar\\fkt\\archivum", FileError::Reason::IsAFolder},
    };
    for (const auto& c : cases) {
        try {
            readLines(t, c.logical);
            ADD_FAILURE() << c.logical;
        } catch (const FileError& e) {
            EXPECT_EQ(e.reason(), c.reason) << c.logical;
            EXPECT_NE(std::string(e.what()).find(ShownPath(c.logical)), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(readLines(t, "c:\\kelmar\\fkt\\edge.txt").size(), kDataFileLimit);  // exactly the limit
    EXPECT_THROW(readFile(t, "c:\\kelmar\\fkt\\edge.txt", kDataFileLimit - 1), FileError);
    EXPECT_EQ(readFile(t, "c:\\kelmar\\fkt\\big.fkt", 100u << 20).size(), 100u << 20);
}

// An open folder reads its files as readFile does, with the same reasons and messages, but by their names
// exactly as the folder spells them: no other letter case, nothing that could name another file.
TEST(TextFile, AnOpenFolderReadsItsFilesByTheirNamesAsTheFolderSpellsThem) {
    test::TempDrive t;
    const fs::path folder = t.root() / "kelmar/fkt";
    ASSERT_EQ(::mkfifo((folder / "pipe.fkt").c_str(), 0600), 0);
    t.put("c:\\kelmar\\fkt\\vv.txt", "dr. A\r\n");
    t.put(hu("c:\\kelmar\\fkt\\Kovács Ödön.fkt"), "K\r\n");
    std::ofstream(folder / "big.fkt") << std::string(kDataFileLimit + 1, 'x');
    const OpenFolder open(t, "c:\\kelmar\\fkt");
    // What readFile gives for the same file: its bytes or its error's reason and message.
    const auto outcome = [](const auto& read) -> std::pair<std::string, std::optional<FileError::Reason>> {
        try {
            return {read(), std::nullopt};
        } catch (const FileError& e) {
            return {e.what(), e.reason()};
        }
    };
    for (const std::string& name :
         {std::string("vv.txt"), hu("Kovács Ödön.fkt"), std::string("nincs.txt"), std::string("pipe.fkt"),
          std::string("archivum"), std::string("big.fkt")}) {
        const std::string logical = "c:\\kelmar\\fkt\\" + name;
        EXPECT_EQ(open.logicalOf(name), logical);
        EXPECT_EQ(outcome([&] { return open.readFile(name); }), outcome([&] { return readFile(t, logical); }))
            << name;
    }
    EXPECT_EQ(open.readFile("vv.txt", 7), "dr. A\r\n");  // exactly the limit
    struct Case {
        std::string name;
        FileError::Reason reason;
    } refused[] = {
        {"VV.TXT", FileError::Reason::NotFound},  // readFile finds it by any letter case
        {"?v.txt", FileError::Reason::InvalidName},
        {"..\\fkt\\vv.txt", FileError::Reason::InvalidName},
        {"../fkt/vv.txt", FileError::Reason::InvalidName},
        {std::string("vv.txt\0x", 8), FileError::Reason::InvalidName},
    };
    for (const Case& c : refused) {
        try {
            open.readFile(c.name);
            ADD_FAILURE() << c.name;
        } catch (const FileError& e) {
            EXPECT_EQ(e.reason(), c.reason) << c.name;
        }
    }
    // Renamed after it was opened, it is still the folder read.
    fs::rename(folder, t.root() / "kelmar/masik");
    EXPECT_EQ(open.readFile("vv.txt"), "dr. A\r\n");
    EXPECT_THROW(OpenFolder(t, "c:\\kelmar\\fkt"), FileError);
}

// A file the user made read-only or unreadable is their way of protecting it: neither a save nor an append
// replaces it, and the message names it. (The mode bits decide, so this holds when run as root too.)
TEST(TextFile, LeavesProtectedFilesAsTheyAre) {
    test::TempDrive t;
    const fs::path folder = t.root() / "kelmar/fkt";
    ASSERT_EQ(::mkfifo((folder / "pipe.txt").c_str(), 0600), 0);
    for (mode_t mode : {0444, 0000, 0200, 0555}) {
        const std::string path = "c:\\kelmar\\fkt\\vv.txt";
        t.put(path, "dr. A\r\n");
        fs::permissions(folder / "vv.txt", fs::perms(mode));
        for (int append = 0; append < 2; ++append) {
            try {
                if (append)
                    appendLine(t, path, "dr. B");
                else
                    writeLines(t, path, {"dr. B"});
                ADD_FAILURE() << std::oct << mode;
            } catch (const FileError& e) {
                EXPECT_EQ(e.reason(), FileError::Reason::Protected) << std::oct << mode;
                EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
            }
        }
        fs::permissions(folder / "vv.txt", fs::perms(0600));
        EXPECT_EQ(t.get(path), "dr. A\r\n") << std::oct << mode;
    }
    EXPECT_THROW(writeFile(t, "c:\\kelmar\\fkt\\pipe.txt", "x"), FileError);
    EXPECT_THROW(appendLine(t, "c:\\kelmar\\fkt\\pipe.txt", "x"), FileError);
    EXPECT_EQ(fs::status(folder / "pipe.txt").type(), fs::file_type::fifo);
}

// An append that meets a full disk leaves the file exactly as it was, so the next line is not glued onto a
// half-written one; a last line without its line end, left by anything else, gets one first.
TEST(TextFile, FailedAppendLeavesTheFileAsItWas) {
    test::TempDrive t;
    const std::string path = "c:\\kelmar\\fkt\\excel\\a.txt";
    t.put(path, "x;1;\r\n");

    {
        FileSizeLimit full(20);  // 14 bytes more fit: the line is cut in the middle, as on a full disk
        EXPECT_THROW(appendLine(t, path, std::string(150, 'y')), FileError);
    }
    EXPECT_EQ(t.get(path), "x;1;\r\n");

    appendLine(t, path, "z;2;");
    EXPECT_EQ(t.get(path), "x;1;\r\nz;2;\r\n");

    t.put(path, "x;1;\r\nhalf");
    appendLine(t, path, "z;2;");
    EXPECT_EQ(t.get(path), "x;1;\r\nhalf\r\nz;2;\r\n");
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
