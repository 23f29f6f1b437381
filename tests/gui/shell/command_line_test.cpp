#include <gtest/gtest.h>

#include "platform/file_error.h"
#include "shell/startup.h"
#include "support/temp_drive.h"

namespace fkt {
namespace {

// A host path given to "_tan" names the file it spells, or none: malformed or overlong UTF-8 (C0 AF posing as
// "/") is refused when the file is opened, with the invalid-name message.
TEST(CommandLine, HostPathsOfTanNameTheirFileOrNone) {
    test::TempDrive t;
    auto args = [&](std::string path) {
        std::string prog = "fkt", tan = "_tan";
        char* argv[] = {prog.data(), tan.data(), path.data()};
        return CommandLine(3, argv, t.drive());
    };
    EXPECT_EQ(args("/tmp/kov12.fkt"), (std::vector<std::string>{"_tan", "z:\\tmp\\kov12.fkt"}));
    EXPECT_EQ(args((t.root() / "kelmar/fkt/archivum/\xC3\xA1"
                               "bel.fkt")
                       .string())[1],
              "c:\\kelmar\\fkt\\archivum\\\xE1"
              "bel.fkt");
    for (const char* hostile : {"/tmp/a\xC0\xAF..\xC0\xAF"
                                "etc/passwd",
                                "/tmp/\xE0\x80\xAE\xE0\x80\xAE/x.fkt", "/tmp/bad\xFF.fkt"}) {
        const std::string logical = args(hostile)[1];
        try {
            t.drive().hostPath(logical);
            ADD_FAILURE() << hostile;
        } catch (const platform::FileError& e) {
            EXPECT_EQ(e.reason(), platform::FileError::Reason::InvalidName) << hostile;
        }
    }
}

}  // namespace
}  // namespace fkt
