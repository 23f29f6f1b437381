/*
 * Checks how the cells of a marking grid are read as two-letter codes, how marks and marked rows
 * are counted, and how codes and numbers are turned into text. The counting is tested twice,
 * through the row functions on a grid and through CountCell on a bare cell, and the second is held
 * against the code functions so that the two readings cannot drift apart.
 */
#include "model/marking_grid.h"

#include <gtest/gtest.h>

#include <string_view>

#include "model/mark_code.h"
#include "model/number_text.h"

namespace fkt {
namespace {

TEST(MarkingGrid, ReadingRules) {
    struct Case {
        const char* od;
        const char* ed;
        const char* np;
        const char* paren;
        int markCount;
        bool empty;
    } cases[] = {
        {"", "", "", "", 0, true},        {"", "", "", "(EV)", 0, true},  {"EV", "", "", "", 1, false},
        {"EVIV", "", "", "", 2, false},   {"EV", "NI", "", "", 2, false}, {"EVIVMV", "", "", "", 2, false},
        {"EVIV", "NE", "", "", 3, false},
    };
    for (const auto& c : cases) {
        MarkingGrid g;
        g.setCell(1, 5, c.od);
        g.setCell(2, 5, c.ed);
        g.setCell(3, 5, c.np);
        g.setCell(4, 5, c.paren);
        // Each of the first three cells gives at most two marks, so EVIVMV counts 2, while EVIV
        // with NE beside it counts 3.
        EXPECT_EQ(MarkCount(g, 5), c.markCount) << c.od << c.ed << c.np;
        EXPECT_EQ(IsRowEmpty(g, 5), c.empty) << c.od << c.ed << c.np;
        // The grid is new for each case and only row 5 is filled, so the total is 0 or 1; a row
        // holding only "(EV)" counts as unmarked.
        EXPECT_EQ(MarkedCount(g), c.empty ? 0 : 1);
    }
    EXPECT_EQ(FirstCode("EVMV"), "EV");
    EXPECT_EQ(SecondCode("EVMV"), "MV");
    EXPECT_EQ(SecondCode("EV"), "");
    EXPECT_EQ(SecondCode("EVIVMV"), "IV");

    MarkingGrid g;
    g.setCell(1, 3, "EVIVMV");
    g.setCell(4, 3, "(NE)");
    EXPECT_TRUE(HasCode(g, 3, "IV"));
    EXPECT_FALSE(HasCode(g, 3, "MV"));  // only the first two codes of a cell count
    EXPECT_FALSE(HasCode(g, 3, "NE"));  // the parenthesised column does not count
}

// The scoring counts cells by CountCell's numbers; they must say what the texts say.
TEST(MarkingGrid, CountedCellsAgreeWithTheirTexts) {
    // "@" and "[" are the neighbours of A and Z in ASCII, and \xC9 lies above it: they probe the
    // edges of the letter range.
    for (const std::string_view cell : {"", "E", "EV", "ev", "Ev", "EVI", "EVIV", "EVEV", "EVIVMV", "(EV)",
                                        "ZZ", "XXEV", "EV\xC9", "@[", "KM"}) {
        const CountedCell counted = CountCell(cell);
        // Length alone decides the count, not whether the letters form a code: "E" is one mark and
        // "EVI" two.
        EXPECT_EQ(counted.marks, int(!cell.empty()) + int(cell.size() > 2)) << cell;
        EXPECT_EQ(counted.first, MarkCodeNumber(FirstCode(cell))) << cell;
        EXPECT_EQ(counted.second, MarkCodeNumber(SecondCode(cell))) << cell;
    }
    EXPECT_EQ(CountCell("EVIV"), (CountedCell{2, 1, 2}));
    // XX has no number and gives 0, yet it counts as a mark and EV stays the second code.
    EXPECT_EQ(CountCell("XXEV"), (CountedCell{2, 0, 1}));
}

TEST(MarkCode, NumbersAndColumns) {
    EXPECT_EQ(MarkCodeNumber("EV"), 1);
    EXPECT_EQ(MarkCodeNumber("KM"), 11);
    // 0 means no such code; the match is exact, so lower case and parentheses both fail.
    EXPECT_EQ(MarkCodeNumber("ev"), 0);
    EXPECT_EQ(MarkCodeNumber("(EV)"), 0);
    EXPECT_EQ(MarkCodeOf(5).code, "EE");
    EXPECT_EQ(MarkCodeOf(5).column, 2);
}

TEST(NumberText, OneDecimalRightAlignedInFour) {
    EXPECT_EQ(OneDecimal(0), " 0.0");
    EXPECT_EQ(OneDecimal(3.5), " 3.5");
    EXPECT_EQ(OneDecimal(12), "12.0");
    EXPECT_EQ(OneDecimal(24), "24.0");
    EXPECT_EQ(Digits(0), "0");
    EXPECT_EQ(Digits(128), "128");
}

}  // namespace
}  // namespace fkt
