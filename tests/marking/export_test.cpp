#include "marking/export.h"

#include <gtest/gtest.h>

#include "platform/file_error.h"
#include "results/marks_fixture.h"
#include "results/norms.h"
#include "results/profile.h"
#include "support/temp_drive.h"

namespace fkt {
namespace {

TEST(Export, OneLineOfTwentyFieldsAppendedPerSubject) {
    ScoreProfile nothing;
    EXPECT_EQ(ExportLine("Kiss \xC9va", nothing, GcrFigures{}),
              "Kiss \xC9va;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;");
    EXPECT_EQ(ExportLine("", nothing, GcrFigures{12, 65}).substr(0, 3), ";0;");
    EXPECT_EQ(ExportLine("a;b", nothing, GcrFigures{19, std::nullopt}),
              "a;b;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;;");  // no T-score: an empty field

    ScoreProfile p;
    CountProfile(test::WorkedExample(), p);
    AssignTScores(p, Sex::Male);
    // EV NE KE IV NI KI MV NM KM, EE II EE+II, E I M, O-D E-D N-P, GCR
    EXPECT_EQ(ExportLine("X", p, GcrFigures{12, 65}),
              "X;60;45;51;59;62;47;54;53;44;50;56;50;49;56;50;66;43;44;65;");

    test::TempDrive t;
    const std::string file = "c:\\kelmar\\fkt\\excel\\Noname.txt";
    ExportForSpreadsheet(t, file, "A", nothing, GcrFigures{});
    ExportForSpreadsheet(t, file, "B", nothing, GcrFigures{});
    EXPECT_EQ(t.get(file),
              "A;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;\r\nB;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;\r\n");
    EXPECT_THROW(ExportForSpreadsheet(t, "c:\\nincs\\x.txt", "A", nothing, GcrFigures{}),
                 platform::FileError);
}

// A name that a spreadsheet would run as a formula is shown as text; a control character never reaches the
// file. Both rules hold for every field that the name's own semicolons make.
TEST(Export, NamesThatWouldActOnTheReader) {
    struct Case {
        std::string name, written;
    } cases[] = {
        {"=HYPERLINK(\"http://x\";\"y\")", "'=HYPERLINK(\"http://x\";\"y\")"},
        {"+36 1 234", "'+36 1 234"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"Kiss;=1+1", "Kiss;'=1+1"},
        {";-x", ";'-x"},
        {"Kiss-Nagy \xC9va", "Kiss-Nagy \xC9va"},        // a hyphen inside a name stays as it is
        {"'Anna", "'Anna"},                              // an apostrophe of the user's own: unchanged
        {"Kiss\x1b[31m\xC9va\x07", "Kiss?[31m\xC9va?"},  // a terminal escape and a bell
        {"a\tb\x7f", "a?b?"},                            // a tab would split the field
        {std::string("\x00=x", 3), "?=x"},               // no longer at the start of the field
        {"\x81\x83\x88\x90\x98", "?????"},               // the bytes code page 1250 leaves unassigned
        {"\x8A\x9A\x9B\xA0", "\x8A\x9A\x9B\xA0"},        // \xC5\xA0, \xC5\xA1, \xE2\x80\xBA, NBSP: letters
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExportName(c.name), c.written) << c.name;
        EXPECT_EQ(ExportLine(c.name, ScoreProfile{}, GcrFigures{}).substr(0, c.written.size() + 3),
                  c.written + ";0;");
    }

    test::TempDrive t;
    const std::string file = "c:\\kelmar\\fkt\\excel\\csoport.txt";
    ExportForSpreadsheet(t, file, "=1+1\x1b", ScoreProfile{}, GcrFigures{});
    EXPECT_EQ(t.get(file), "'=1+1?;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;\r\n");
}

}  // namespace
}  // namespace fkt
