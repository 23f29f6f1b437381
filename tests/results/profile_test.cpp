/*
 * Checks how a marking grid is counted into raw scores, sums and percentages. A picture's single
 * mark weighs 1 and its marks weigh a half each when there are more. The sums are divided by the
 * number of marked pictures and rounded, except that N-P and M are what the other two shares leave
 * of 100.
 */
#include "results/profile.h"

#include <gtest/gtest.h>

#include <cfenv>

#include "results/marks_fixture.h"

namespace fkt {
namespace {

using test::Marks;

ScoreProfile Counted(const MarkingGrid& grid) {
    ScoreProfile profile;
    CountProfile(grid, profile);
    return profile;
}

// EV has pictures 1, 2 and 20 alone and shares 13 and 17, so 3 + 2 * 0.5 = 4. NE gets 1.5 from
// pictures 5 and 13 and another 1.5 from EE, which makes 3. Of 20 pictures, 7.5 is 37.5 percent
// and rounds to 38.
TEST(CountProfile, WorkedExample) {
    const ScoreProfile s = Counted(test::WorkedExample());
    EXPECT_EQ(s.AnswerCount, 20);
    EXPECT_EQ(s.Raw_EV, 4);
    EXPECT_EQ(s.Raw_IV, 2);
    EXPECT_EQ(s.Raw_MV, 1.5);
    EXPECT_EQ(s.Raw_EE, 1.5);
    EXPECT_EQ(s.Raw_NE, 3);
    EXPECT_EQ(s.Raw_II, 1);
    EXPECT_EQ(s.Raw_NI, 2.5);
    EXPECT_EQ(s.Raw_NM, 2);
    EXPECT_EQ(s.Raw_KE, 2);
    EXPECT_EQ(s.Raw_KI, 1.5);
    EXPECT_EQ(s.Raw_KM, 1.5);
    EXPECT_EQ(s.Sum_OD, 7.5);
    EXPECT_EQ(s.Sum_ED, 7.5);
    EXPECT_EQ(s.Sum_NP, 5);
    EXPECT_EQ(s.Sum_E, 9);
    EXPECT_EQ(s.Sum_I, 6);
    EXPECT_EQ(s.Sum_M, 5);
    EXPECT_EQ(s.Pct_OD, 38);
    EXPECT_EQ(s.Pct_ED, 38);
    EXPECT_EQ(s.Pct_NP, 24);  // the remainder, not 25 from its own sum
    EXPECT_EQ(s.Pct_E, 45);
    EXPECT_EQ(s.Pct_I, 30);
    EXPECT_EQ(s.Pct_M, 25);
    EXPECT_EQ(s.Pct_EE, 8);
    EXPECT_EQ(s.Pct_II, 5);
    EXPECT_EQ(s.Pct_EE_II, 12);
}

// A code in the wrong column scores nothing, yet its picture counts as answered. Picture 2 is such
// a case in each row, hence the 1 added to the expected answer count.
TEST(CountProfile, WeightsAndWhichCodesCount) {
    struct Case {
        const char *od, *ed, *np, *paren;
        double ev, iv, mv, ne, ee, ni;
        int answerCount;
    } cases[] = {
        {"EV", "", "", "", 1, 0, 0, 0, 0, 0, 1},
        {"EV", "NI", "", "", 0.5, 0, 0, 0, 0, 0.5, 1},
        {"EVMV", "", "", "", 0.5, 0, 0.5, 0, 0, 0, 1},
        {"", "EE", "", "", 0, 0, 0, 1, 1, 0, 1},          // EE also counts in the E-D cell of E
        {"EVEV", "", "", "", 0.5, 0, 0, 0, 0, 0, 1},      // the same code twice adds once
        {"EVIVMV", "", "", "", 0.5, 0.5, 0, 0, 0, 0, 1},  // only the first two codes of a cell
        {"NE", "EV", "", "", 0, 0, 0, 0, 0, 0, 1},        // a code in another column than its own
        {"", "", "", "(EV)", 0, 0, 0, 0, 0, 0, 0},        // a parenthesised mark alone leaves it unmarked
    };
    for (const auto& c : cases) {
        MarkingGrid grid =
            Marks({{1, c.od, c.ed, c.np}, {2, "KE"}});  // picture 2: KE in column 1 counts nothing
        grid.setCell(MarkColumn::Parenthesised, 1, c.paren);
        const ScoreProfile s = Counted(grid);
        SCOPED_TRACE(std::string(c.od) + "|" + c.ed + "|" + c.paren);
        EXPECT_EQ(s.Raw_EV, c.ev);
        EXPECT_EQ(s.Raw_IV, c.iv);
        EXPECT_EQ(s.Raw_MV, c.mv);
        EXPECT_EQ(s.Raw_NE, c.ne);
        EXPECT_EQ(s.Raw_EE, c.ee);
        EXPECT_EQ(s.Raw_NI, c.ni);
        EXPECT_EQ(s.Raw_KE, 0);
        EXPECT_EQ(s.AnswerCount, c.answerCount + 1);
        // NE already contains EE, so EE is not added a second time.
        EXPECT_EQ(s.Sum_ED, c.ne + c.ni);
        EXPECT_EQ(s.Sum_E, c.ev + c.ne);
    }
}

TEST(CountProfile, HalvesRoundToEvenAndRemaindersStayInRange) {
    // 20 pictures: O-D 9.5 (47.5 % gives 48), E-D 7, N-P 3.5 (17, not 18 from its own sum)
    MarkingGrid grid;
    // Nine whole marks and a half from picture 10 make 9.5 for O-D. E-D gets two halves and six
    // whole marks, N-P a half and three whole ones.
    for (int p = 1; p <= 9; ++p) grid.setCell(MarkColumn::OD, p, "EV");
    grid.setCell(MarkColumn::OD, 10, "EV");
    grid.setCell(MarkColumn::ED, 10, "NE");
    for (int p = 11; p <= 16; ++p) grid.setCell(MarkColumn::ED, p, "NE");
    grid.setCell(MarkColumn::ED, 17, "NE");
    grid.setCell(MarkColumn::NP, 17, "KE");
    for (int p = 18; p <= 20; ++p) grid.setCell(MarkColumn::NP, p, "KE");
    ScoreProfile s = Counted(grid);
    ASSERT_EQ(s.AnswerCount, 20);
    ASSERT_EQ(s.Sum_OD, 9.5);
    ASSERT_EQ(s.Sum_ED, 7);
    ASSERT_EQ(s.Sum_NP, 3.5);
    EXPECT_EQ(s.Pct_OD, 48);
    EXPECT_EQ(s.Pct_ED, 35);
    // 100 - 48 - 35 = 17, whereas 3.5 of 20 is 17.5 and would round to 18.
    EXPECT_EQ(s.Pct_NP, 17);

    // 8 pictures, E 1 and I 7: 12.5 gives 12 and 87.5 gives 88, so M is 0 rather than negative
    s = Counted(
        Marks({{1, "EV"}, {2, "IV"}, {3, "IV"}, {4, "IV"}, {5, "IV"}, {6, "IV"}, {7, "IV"}, {8, "IV"}}));
    EXPECT_EQ(s.Pct_E, 12);
    EXPECT_EQ(s.Pct_I, 88);
    EXPECT_EQ(s.Pct_M, 0);
}

// Exact halves go to the even neighbour: 12.5 to 12, 37.5 to 38. Rounding that followed the
// processor's mode would give 13 for 12.5 under FE_UPWARD.
TEST(RoundedPercent, DoesNotDependOnTheRoundingMode) {
    const int saved = std::fegetround();
    for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        std::fesetround(mode);
        EXPECT_EQ(RoundedPercent(1, 8), 12) << mode;
        EXPECT_EQ(RoundedPercent(7, 8), 88) << mode;
        EXPECT_EQ(RoundedPercent(9.5, 20), 48) << mode;
        EXPECT_EQ(RoundedPercent(3, 8), 38) << mode;
        EXPECT_EQ(RoundedPercent(1.5, 20), 8) << mode;   // 7.5
        EXPECT_EQ(RoundedPercent(7.5, 20), 38) << mode;  // 37.5
        EXPECT_EQ(RoundedPercent(2, 3), 67) << mode;
    }
    // The mode is shared by whatever runs next on this thread, so it has to be put back. The
    // checks above do not leave the loop when they fail, so this line is still reached.
    std::fesetround(saved);
}

TEST(CountProfile, NoPictureMarked) {
    MarkingGrid grid;
    grid.setCell(MarkColumn::Parenthesised, 4, "(EV)");
    const ScoreProfile s = Counted(grid);
    // The count is 1 and not 0 here, which keeps the division for the percentages defined. N-P and
    // M come out at 100 because nothing is taken from them.
    EXPECT_EQ(s.AnswerCount, 1);
    EXPECT_EQ(
        s.Raw_EV + s.Raw_IV + s.Raw_MV + s.Raw_NE + s.Raw_NI + s.Raw_NM + s.Raw_KE + s.Raw_KI + s.Raw_KM, 0);
    EXPECT_EQ(s.Sum_OD + s.Sum_ED + s.Sum_NP + s.Sum_E + s.Sum_I + s.Sum_M, 0);
    EXPECT_EQ(s.Pct_OD, 0);
    EXPECT_EQ(s.Pct_ED, 0);
    EXPECT_EQ(s.Pct_E, 0);
    EXPECT_EQ(s.Pct_I, 0);
    EXPECT_EQ(s.Pct_NP, 100);
    EXPECT_EQ(s.Pct_M, 100);
}

// Each of the six marks weighs a half. NE gets 1 per picture, a half of its own and a half from
// EE, so E is 0.5 + 1 + 0.5 = 2. The remainders would be 100 - 100 - 100 = -100 for N-P and 100 -
// 200 - 100 = -200 for M, and both are raised to 0.
TEST(CountProfile, MoreThanTwoMarksOnAPictureFloorsTheRemaindersAtZero) {
    // Six marks on every picture (only possible from a file): E takes 2 of each picture, O-D and E-D 1 each.
    MarkingGrid grid;
    for (int p = 1; p <= kPictureCount; ++p) {
        grid.setCell(MarkColumn::OD, p, "EVIV");
        grid.setCell(MarkColumn::ED, p, "NEEE");
        grid.setCell(MarkColumn::NP, p, "KEKI");
    }
    const ScoreProfile s = Counted(grid);
    EXPECT_EQ(s.Pct_OD, 100);
    EXPECT_EQ(s.Pct_ED, 100);
    EXPECT_EQ(s.Pct_NP, 0);
    EXPECT_EQ(s.Pct_E, 200);  // kept as counted
    EXPECT_EQ(s.Pct_I, 100);
    EXPECT_EQ(s.Pct_M, 0);
    EXPECT_EQ(s.Raw_NE, 24);
}

}  // namespace
}  // namespace fkt
