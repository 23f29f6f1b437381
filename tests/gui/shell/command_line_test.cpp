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

// What a person types in a terminal: a path relative to the working folder, with or without "_tan", names
// the file there, whatever folder the program that takes it over runs in.
TEST(CommandLine, AFileGivenAloneOrRelativeOpensAsTanFromTheCallersFolder) {
    test::TempDrive t;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::create_directories(t.root() / "home" / "Dokumentumok");
    std::filesystem::current_path(t.root() / "home" / "Dokumentumok");
    auto args = [&](std::vector<std::string> given) {
        given.insert(given.begin(), "fkt");
        std::vector<char*> argv;
        argv.reserve(given.size());
        for (auto& a : given) argv.push_back(a.data());
        return CommandLine(static_cast<int>(argv.size()), argv.data(), t.drive());
    };
    using Args = std::vector<std::string>;
    const std::string here = t.drive().logicalPath(t.root() / "home" / "Dokumentumok");
    const struct {
        Args given, expected;
    } cases[] = {
        {{"_tan", "kovacs_regi.fkt"}, {"_tan", here + "\\kovacs_regi.fkt"}},
        {{"_tan", "./kovacs_regi.fkt"}, {"_tan", here + "\\kovacs_regi.fkt"}},
        {{"kovacs_regi.fkt"}, {"_tan", here + "\\kovacs_regi.fkt"}},
        {{"../regi/b.fkt"}, {"_tan", t.drive().logicalPath(t.root() / "home" / "regi" / "b.fkt")}},
        {{"_tan", "c:\\kelmar\\fkt\\archivum\\A.fkt"}, {"_tan", "c:\\kelmar\\fkt\\archivum\\A.fkt"}},
        {{"_tannew"}, {"_tannew"}},
        {{"_tan"}, {"_tan"}},
        {{"--valami"}, {"--valami"}},
        {{"_tannew", "x.fkt"}, {"_tannew", "x.fkt"}},
    };
    for (const auto& c : cases) EXPECT_EQ(args(c.given), c.expected) << c.given.back();
    std::filesystem::current_path(before);
}

}  // namespace
}  // namespace fkt
