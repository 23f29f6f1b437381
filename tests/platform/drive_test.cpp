#include "platform/drive.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/file_error.h"
#include "support/temp_drive.h"

namespace fs = std::filesystem;

namespace fkt::platform {
namespace {

TEST(Drive, MapsLogicalPathsToHostAndBack) {
    Drive drive("/srv/fkt/drive_c");
    struct Case {
        const char* logical;
        const char* host;
        const char* back;
    } cases[] = {
        {"c:\\kelmar\\fkt\\help\\irod_1.txt", "/srv/fkt/drive_c/kelmar/fkt/help/irod_1.txt",
         "c:\\kelmar\\fkt\\help\\irod_1.txt"},
        {"C:/kelmar/fkt", "/srv/fkt/drive_c/kelmar/fkt", "c:\\kelmar\\fkt"},
        {"c:\\kelmar\\..\\..\\..\\etc\\passwd", "/srv/fkt/drive_c/etc/passwd", "c:\\etc\\passwd"},
        {"c:\\..\\x", "/srv/fkt/drive_c/x", "c:\\x"},  // ".." at the root stays at the root
        {"c:\\..", "/srv/fkt/drive_c", "c:\\"},
        {"z:\\..\\etc", "/etc", "z:\\etc"},
        {"c:\\kelmar\\.\\fkt\\\\x", "/srv/fkt/drive_c/kelmar/fkt/x", "c:\\kelmar\\fkt\\x"},
        {"z:\\home\\user\\a.fkt", "/home/user/a.fkt", "z:\\home\\user\\a.fkt"},
        {"noname.fkt", "/srv/fkt/drive_c/noname.fkt", "c:\\noname.fkt"},
        {"c:\\", "/srv/fkt/drive_c", "c:\\"},
        {"c:\\\xE1"
         "bel.fkt",
         "/srv/fkt/drive_c/\xC3\xA1"
         "bel.fkt",
         "c:\\\xE1"
         "bel.fkt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(drive.hostPath(c.logical), fs::path(c.host)) << c.logical;
        EXPECT_EQ(drive.logicalPath(c.host), c.back) << c.host;
    }
    EXPECT_THROW(drive.hostPath("d:\\x.txt"), FileError);
}

// A message names a file outside the drive by the path a Linux user knows, and the drive's own by its
// c:\ name.
TEST(Drive, ShowsAFileOutsideTheDriveByItsHostPath) {
    const Drive drive("/srv/fkt/drive_c");
    const struct {
        const char* host;
        const char* shown;
    } cases[] = {
        {"/home/user/mentes/plain.fktbak", "/home/user/mentes/plain.fktbak"},
        {"/", "/"},
        {"/home/user/\xC3\xA1"
         "bel.fkt",
         "/home/user/\xE1"
         "bel.fkt"},
        {"/srv/fkt/drive_c/kelmar/fkt/vv.txt", "c:\\kelmar\\fkt\\vv.txt"},
        {"/srv/fkt/drive_c", "c:\\"},
    };
    for (const auto& c : cases) EXPECT_EQ(drive.shownPath(c.host), c.shown) << c.host;
    EXPECT_EQ(ShownPath("Z:\\tmp\\x.fkt"), "/tmp/x.fkt");
    EXPECT_EQ(ShownPath("c:\\kelmar\\fkt\\"), "c:\\kelmar\\fkt\\");

    const std::string text = FileError::fromErrno("z:\\home\\user\\mentes\\plain.fktbak", ENOENT).what();
    EXPECT_TRUE(text.ends_with(": /home/user/mentes/plain.fktbak")) << text;
    EXPECT_EQ(FileError::fromErrno("z:\\home\\x", ENOENT).path(), "z:\\home\\x");  // for the program
}

TEST(Drive, FindsAMissingComponentWithoutRegardToCase) {
    test::TempDrive t;
    t.put("c:\\kelmar\\fkt\\help\\egy_EV.txt", "x");
    t.put(
        "c:\\kelmar\\fkt\\help\\\xE1"
        "bel.txt",
        "y");  // ábel.txt
    const Drive& d = t.drive();
    const fs::path expected = t.root() / "kelmar/fkt/help/egy_EV.txt";
    EXPECT_EQ(d.hostPath("c:\\kelmar\\fkt\\help\\Egy_ev.txt"), expected);
    EXPECT_EQ(d.hostPath("C:\\KELMAR\\FKT\\HELP\\EGY_EV.TXT"), expected);
    EXPECT_EQ(d.hostPath("c:\\kelmar\\fkt\\help\\\xC1"
                         "BEL.txt"),
              t.root() /
                  "kelmar/fkt/help/\xC3\xA1"
                  "bel.txt");
    // What matches nothing is kept as written, below the part that matched.
    EXPECT_EQ(d.hostPath("c:\\Kelmar\\Fkt\\New\\File.txt"), t.root() / "kelmar/fkt/New/File.txt");
}

// A NUL byte would cut the host path short, and "?" stands for what a host name held that the code page
// cannot spell (or for malformed UTF-8 in it): such a path is refused instead of naming another file.
TEST(Drive, RefusesPathsThatWouldNameAnotherFile) {
    using namespace std::literals;
    test::TempDrive t;
    const Drive& d = t.drive();
    const std::string refused[] = {
        std::string("c:\\..\0"sv),
        std::string("c:\\..\0\\etc\\passwd"sv),
        std::string("c:\\kelmar\0x\\a.fkt"sv),
        "z:\\tmp\\a?b.fkt",
        d.logicalPath("/tmp/a\xC0\xAF..\xC0\xAF"
                      "etc"),                        // overlong "/" and ".." in a host path
        d.logicalPath("/tmp/\xD0\x98\xD0\xB2.fkt"),  // Cyrillic: no code page 1250 name
    };
    for (const std::string& logical : refused) {
        try {
            d.hostPath(logical);
            ADD_FAILURE() << logical;
        } catch (const FileError& e) {
            EXPECT_EQ(e.reason(), FileError::Reason::InvalidName) << logical;
            EXPECT_EQ(std::string(e.what()).find('\0'), std::string::npos);
        }
    }
    EXPECT_EQ(d.logicalPath("/tmp/a\xC0\xAF..\xC0\xAF"
                            "etc"),
              "z:\\tmp\\a??..??etc");
}

// Deep paths, through folders that exist at every depth and past them (bench/platform/drive_bench.cpp
// measures that the time grows in proportion to the depth).
TEST(Drive, MapsDeepPaths) {
    test::TempDrive t;
    std::error_code ec;
    fs::create_symlink(".", t.root() / "loop", ec);  // c:\loop\loop\... exists at every depth
    ASSERT_FALSE(ec);
    std::string deep = "c:", existing = "c:";
    for (int i = 0; i < 80000; ++i) deep += "\\x";
    for (int i = 0; i < 2000; ++i) existing += "\\loop";
    EXPECT_EQ(t.drive().hostPath(deep).string().size(), t.root().string().size() + 2 * 80000);
    const fs::path mapped = t.drive().hostPath(existing + "\\LOOP\\new");
    EXPECT_EQ(mapped.filename(), "new");
    EXPECT_EQ(mapped.parent_path().filename(), "loop");  // found without regard to case at depth 2001
}

}  // namespace
}  // namespace fkt::platform
