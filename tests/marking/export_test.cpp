#include "marking/export.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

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
    EXPECT_EQ(ExportLine("a", nothing, GcrFigures{19, std::nullopt}),
              "a;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;;");  // no T-score: an empty field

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

// A name is always one field: a spreadsheet never runs it as a formula, a control character never reaches
// the file, a quote never opens a field and a semicolon never makes one.
TEST(Export, NamesThatWouldActOnTheReader) {
    struct Case {
        std::string name, written;
    } cases[] = {
        {"=HYPERLINK(\"http://x\";\"y\")", "'=HYPERLINK('http://x','y')"},
        {"+36 1 234", "'+36 1 234"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\"=1+1\"", "'=1+1'"},  // the quote is no longer a way round the guard
        {"\"Kiss Anna", "'Kiss Anna"},
        {"Kiss;=1+1", "Kiss,=1+1"},
        {"a;b", "a,b"},
        {";-x", ",-x"},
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

// What a research tool reads: Python's csv module with ";" gives one row a subject line, each of the name and
// the 19 figures (and the empty rest after the last ";"), whatever the names hold.
TEST(Export, EveryLineIsOneRowOfTwentyFieldsForPythonsCsv) {
    if (std::system("python3 -c '' 2>/dev/null") != 0) GTEST_SKIP() << "python3 is not installed";
    const std::string names[] = {"\"Kiss Anna",
                                 "Nagy;P\xE9ter",
                                 "\"=1+1\"",
                                 "a\";\"b",
                                 "Szab\xF3 \xC9va;",
                                 "\"",
                                 ";\"",
                                 ("Kov\xE1"
                                  "cs \"Fecske\" Ilona")};
    test::TempDrive t;
    const std::string file = "c:\\kelmar\\fkt\\excel\\csoport.txt";
    for (const std::string& name : names)
        ExportForSpreadsheet(t, file, name, ScoreProfile{}, GcrFigures{12, 65});

    const std::string script =
        "import csv, sys\n"
        "rows = list(csv.reader(open(sys.argv[1], newline='', encoding='cp1250'), delimiter=';'))\n"
        "print(len(rows), sorted({len(r) for r in rows}), sum(r[-1] == '' and r[-2] == '65' for r in rows),\n"
        "      sum(r[0].startswith('=') for r in rows))\n";
    const std::string command = "python3 -c \"" + script + "\" '" + t.drive().hostPath(file).string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char out[200] = {};
    const std::size_t n = std::fread(out, 1, sizeof out - 1, pipe);
    EXPECT_EQ(::pclose(pipe), 0);
    // 8 rows, each 21 items (the 20 fields and the empty rest), all ending in the GCR T-score; no formula.
    EXPECT_EQ(std::string(out, n), "8 [21] 8 0\n");
}

}  // namespace
}  // namespace fkt
