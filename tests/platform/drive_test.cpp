#include "platform/drive.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace fkt::platform
