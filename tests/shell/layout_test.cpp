#include "shell/layout.h"

#include <gtest/gtest.h>

namespace fkt {
namespace {

TEST(Layout, RoundTripInKeyOrderHeightBeforeWidth) {
    std::array<WindowBounds, 8> bounds;
    for (int i = 0; i < 8; ++i) bounds[i] = {10 * i - 20, -5 + i, 100 + i, 200 + i};
    bounds[3] = {536, 300, 266, 382};
    platform::Lines lines = FormatLayout(bounds);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "Fomenu=-20,-5,100,200;");
    EXPECT_EQ(lines[3], "Jeloles=536,300,266,382;");
    EXPECT_EQ(lines[8], "vege");
    auto parsed = ParseLayout(lines);
    ASSERT_EQ(parsed.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(parsed[i], (LayoutLine{i, bounds[i]}));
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
