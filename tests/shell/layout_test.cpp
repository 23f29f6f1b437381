#include "shell/layout.h"

#include <gtest/gtest.h>

namespace fkt {
namespace {

TEST(Layout, RoundTripInKeyOrderHeightBeforeWidth) {
    std::array<WindowBounds, 9> bounds;
    for (int i = 0; i < 9; ++i) bounds[i] = {10 * i - 20, -5 + i, 100 + i, 200 + i};
    bounds[3] = {536, 300, 266, 382};
    for (bool shown : {true, false}) {
        platform::Lines lines = FormatLayout(bounds, shown);
        ASSERT_EQ(lines.size(), 11u);
        EXPECT_EQ(lines[0], "Fomenu=-20,-5,100,200;");
        EXPECT_EQ(lines[3], "Jeloles=536,300,266,382;");
        EXPECT_EQ(lines[8], "Archivum=60,3,108,208;");
        EXPECT_EQ(lines[9], shown ? "HasonloValaszok=1;" : "HasonloValaszok=0;");
        EXPECT_EQ(lines[10], "vege");
        auto parsed = ParseLayout(lines);
        ASSERT_EQ(parsed.size(), 9u);
        for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(parsed[i], (LayoutLine{i, bounds[i]}));
        EXPECT_EQ(ParseSimilarAnswersShown(lines), shown);
    }
}

// A file written before the archive window and the similar answers existed is read as before; their lines
// are skipped by a program that knows only the eight windows, as any line of another key.
TEST(Layout, FilesWithAndWithoutTheArchiveLines) {
    const platform::Lines old = {"Jeloles=460,70,242,376;", "Valasz=460,350,180,376;", "vege"};
    EXPECT_EQ(ParseLayout(old).size(), 2u);
    EXPECT_EQ(ParseSimilarAnswersShown(old), std::nullopt);
    struct Case {
        platform::Lines lines;
        std::optional<bool> shown;
    } cases[] = {
        {{"HasonloValaszok=1;", "HasonloValaszok=0;"}, false},  // the last wins
        {{"HasonloValaszok=0;", "vege", "HasonloValaszok=1;"}, false},
        {{"HasonloValaszok=2;", "HasonloValaszok=1", "hasonlovalaszok=1;", "HasonloValaszok= 1;"},
         std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseSimilarAnswersShown(c.lines), c.shown) << c.lines.front();
}

TEST(Layout, ParsingEdgeCases) {
    struct Case {
        platform::Lines lines;
        std::vector<LayoutLine> expected;
    } cases[] = {
        {{"vege", "Jeloles=1,2,3,4;"}, {}},
        {{"Jeloles=1,2,3,4;", "Kepek=5,6,7,8;"}, {{3, {1, 2, 3, 4}}, {4, {5, 6, 7, 8}}}},  // no "vege"
        {{"jeloles=1,2,3,4;", "Jeloles 1,2,3,4;", "=1,2,3,4;"}, {}},
        {{"Jeloles=1,2,3,4;", "Jeloles=9,9,9,9;"}, {{3, {1, 2, 3, 4}}, {3, {9, 9, 9, 9}}}},  // the last wins
        {{"Jeloles=1,2,3;", "Jeloles=1,2,3,4", "Jeloles=a,2,3,4;", "Jeloles=1,,3,4;", "Jeloles=+1,2,3,4;",
          "Jeloles= 1,2,3,4;", "Jeloles=99999999999,2,3,4;"},
         {}},
        {{"Valasz=-8,-30,100,200;extra"}, {{6, {-8, -30, 100, 200}}}},
        // Numbers a screen cannot hold make the line malformed; the bounds themselves are accepted.
        {{"Valasz=460,350,16777215,376;", "Kepek=0,0,100000,100000;", "Jeloles=2147483647,0,10,10;",
          "Jeloles=-32768,0,10,10;", "Jeloles=0,32768,10,10;", "Jeloles=0,0,0,10;", "Jeloles=0,0,10,-1;",
          "Jeloles=0,0,16385,10;", "Jeloles=0,0,10,16385;"},
         {}},
        {{"Jeloles=-32767,32767,16384,1;"}, {{3, {-32767, 32767, 16384, 1}}}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseLayout(c.lines), c.expected) << c.lines.front();
    EXPECT_EQ(LayoutFile("felvetel"), "c:\\kelmar\\fkt\\felvetel.cfg");
    EXPECT_EQ(LayoutFile("jeloles"), "c:\\kelmar\\fkt\\jeloles.cfg");
    EXPECT_EQ(LayoutFile(""), "");
}

}  // namespace
}  // namespace fkt
