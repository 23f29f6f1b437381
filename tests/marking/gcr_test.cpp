/*
 * Checks how marks on a grid are scored against the GCR key and how the total becomes a T-score.
 * Data runs from key file lines through parsing into a key per picture. RecomputeGcr then compares
 * each key with that picture's marks, writes the points into the grid and returns the total and
 * the T-score for one sex. The text functions format those figures for display, so the expected
 * strings also fix spacing and decimals.
 */
#include "marking/gcr.h"

#include <gtest/gtest.h>

#include "model/paths.h"
#include "platform/cp1250.h"
#include "platform/file_error.h"
#include "support/temp_drive.h"

namespace fkt {
namespace {

// Points must not depend on the sex, so each marking case is run for both.
constexpr Sex kBothSexes[] = {Sex::Male, Sex::Female};

TEST(Gcr, PointsOfOnePictureAgainstItsKey) {
    // Matches are counted per pairing of key part and mark, so key EV,EV with a single EV mark
    // gives 2. With one match, a lone mark earns 1 and a further mark halves it: EVIV against EV
    // gives 0.5. Two matches earn 1 for a two-part key but 0.0 for a single key. Parenthesised
    // marks count neither as matches nor as extra marks.
    struct Case {
        GcrKey key;
        const char* od;
        const char* ed;
        const char* np;
        const char* paren;
        int matches;
        const char* points;
    } cases[] = {
        {{"EV", ""}, "EV", "", "", "", 1, "1"},       {{"EV", ""}, "EVIV", "", "", "", 1, "0.5"},
        {{"EV", ""}, "MVEV", "", "", "", 1, "0.5"},   {{"EV", ""}, "EV", "NE", "", "", 1, "0.5"},
        {{"EV", ""}, "EV", "EV", "", "", 2, "0.0"},  // the same code twice, as a file may hold it
        {{"EV", ""}, "IV", "", "", "", 0, "0.0"},     {{"EV", ""}, "", "", "", "", 0, "0.0"},
        {{"EV", ""}, "", "", "", "(EV)", 0, "0.0"},   {{"EV", "KE"}, "EV", "", "KE", "", 2, "1"},
        {{"EV", "KE"}, "EV", "", "", "", 1, "1"},     {{"EV", "KE"}, "", "", "KE", "", 1, "1"},
        {{"EV", "KE"}, "EV", "NI", "", "", 1, "0.5"}, {{"EV", "KE"}, "IV", "NI", "", "", 0, "0.0"},
        {{"EV", "KE"}, "EVIV", "", "KE", "", 2, "1"},  // two matches win before the mark count is looked at
        {{"EV", "EV"}, "EV", "", "", "", 2, "1"},     {{"EV", "XX"}, "EV", "", "", "", 1, "1"},
        {{"", "EV"}, "EV", "", "", "", 0, "0.0"},     {{"", ""}, "EV", "", "", "", 0, "0.0"},
        {{"E", ""}, "E", "", "", "", 0, "0.0"},  // a part that is no code never matches
        {{"XX", ""}, "XX", "", "", "", 0, "0.0"},
    };
    for (const auto& c : cases) {
        const std::string what =
            c.key.first + "," + c.key.second + " / " + c.od + "," + c.ed + "," + c.np + "," + c.paren;
        GcrKeys keys;
        // Keys are indexed from 0 and pictures from 1, so index 6 belongs to picture 7.
        keys[6] = c.key;
        MarkingGrid grid;
        grid.setCell(MarkColumn::OD, 7, c.od);
        grid.setCell(MarkColumn::ED, 7, c.ed);
        grid.setCell(MarkColumn::NP, 7, c.np);
        grid.setCell(MarkColumn::Parenthesised, 7, c.paren);
        EXPECT_EQ(KeyMatchCount(grid, 7, c.key), c.matches) << what;
        // The second pass runs on a grid that already holds points, so recomputing has to replace
        // them, not add to them.
        for (Sex sex : kBothSexes) {
            const GcrFigures figures = RecomputeGcr(grid, keys, sex);
            EXPECT_EQ(grid.cell(MarkColumn::GcrPoints, 7), c.points) << what;
            // A picture with neither key nor marks still gets a written "0.0", not an empty cell.
            EXPECT_EQ(grid.cell(MarkColumn::GcrPoints, 1), "0.0") << what;
            // Only picture 7 can score, so the total equals its points. The first digit gives 1 or
            // 0; "0.5" needs its own branch because its first digit would give 0.
            EXPECT_EQ(figures.GcrTotal, std::string_view(c.points) == "0.5" ? 0.5 : c.points[0] - '0')
                << what;
        }
    }
}

TEST(Gcr, TScoreTablesByExactTotal) {
    // The lookup takes exact half-point totals without rounding: 0.25 has no T-score, nor has a
    // negative total or one above 18.
    struct Case {
        double total;
        std::optional<std::uint8_t> women, men;
    } cases[] = {
        {0, 10, 12},    {0.5, 12, 14},  {3, 22, 25},    {3.5, 25, 25},  {9.5, 52, 53},
        {12, 65, 65},   {13.5, 74, 74}, {14, 76, 80},   {14.5, 78, 86}, {18, 92, 128},
        {18.5, {}, {}}, {24, {}, {}},   {0.25, {}, {}}, {-0.5, {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GcrTScore(c.total, Sex::Female), c.women) << c.total;
        EXPECT_EQ(GcrTScore(c.total, Sex::Male), c.men) << c.total;
    }
}

TEST(Gcr, RecomputeTotalsTheColumnAndLooksUpTheSexesTable) {
    GcrKeys keys;
    for (auto& key : keys) key = {"EV", ""};
    struct Case {
        // Expected total is whole + half * 0.5, so 13 and 2 give 14.0.
        int whole, half;  // pictures marked EV (1 point) and EVIV (0.5)
        // The number is padded to four characters, hence two spaces before 9.5 and one before
        // 12.0.
        const char* totalText;
        const char* women;
        const char* men;
    } cases[] = {
        {0, 0, "GCR érték összesen:  0.0", "T= 10", "T= 12"},
        {9, 1, "GCR érték összesen:  9.5", "T= 52", "T= 53"},
        {12, 0, "GCR érték összesen: 12.0", "T= 65", "T= 65"},
        {13, 2, "GCR érték összesen: 14.0", "T= 76", "T= 80"},
        {18, 0, "GCR érték összesen: 18.0", "T= 92", "T= 128"},
        {18, 1, "GCR érték összesen: 18.5", "T= --", "T= --"},
        {24, 0, "GCR érték összesen: 24.0", "T= --", "T= --"},
    };
    for (const auto& c : cases) {
        MarkingGrid grid;
        for (int p = 1; p <= c.whole + c.half; ++p)
            grid.setCell(MarkColumn::OD, p, p <= c.whole ? "EV" : "EVIV");
        const GcrFigures women = RecomputeGcr(grid, keys, Sex::Female);
        // Copied before the second call, which writes to the same grid.
        const MarkingGrid pointsForWomen = grid;
        const GcrFigures men = RecomputeGcr(grid, keys, Sex::Male);
        EXPECT_EQ(grid, pointsForWomen) << "the sex changes the T-score, not the points";
        EXPECT_EQ(women.GcrTotal, men.GcrTotal);
        EXPECT_EQ(GcrTotalText(women), hu(c.totalText));
        EXPECT_EQ(GcrTScoreText(women), c.women) << c.totalText;
        EXPECT_EQ(GcrTScoreText(men), c.men) << c.totalText;
    }
    EXPECT_EQ(GcrTotalText(GcrFigures{}), hu("GCR érték összesen:  0.0"));
    EXPECT_EQ(GcrTScoreText(GcrFigures{.GcrTScore = std::nullopt}), "T= --");
}

TEST(Gcr, KeyFileShortAndMalformed) {
    test::TempDrive t;
    t.put(paths::GcrKeyFile, test::fixture("gcr_short.gcr"));
    const GcrKeys keys = ReadGcrKeys(t);
    const GcrKey expected[] = {
        {"EV", ""},   {"EV", "KE"}, {"", "NI"}, {"", ""},     {"XX", ""},      {"EV", ""},   {"EV", ""},
        {"EV", "KE"}, {"EV", "KE"}, {"", ""},   {"NE", "NI"}, {"EV;KE", "NI"}, {"KM", "EV"},
    };
    // Pictures after the thirteenth must come out with empty keys.
    for (int p = 1; p <= kPictureCount; ++p)
        EXPECT_EQ(keys[p - 1], p <= 13 ? expected[p - 1] : GcrKey{}) << "picture " << p;

    EXPECT_EQ(KeyFormOf(keys[0]), KeyForm::Single);
    EXPECT_EQ(KeyFormOf(keys[1]), KeyForm::Double);
    EXPECT_EQ(KeyFormOf(keys[2]), KeyForm::SecondOnly);
    EXPECT_EQ(KeyFormOf(keys[3]), KeyForm::None);
    // The form depends on which parts are filled, not on whether they are valid codes: XX counts
    // as Single although it never matches a mark.
    EXPECT_EQ(KeyFormOf(keys[4]), KeyForm::Single);

    MarkingGrid grid;
    LabelGcrKeys(grid, keys);
    // The separating space stays even when a part is empty, so an empty key is labelled " ", while
    // row 0 is left untouched.
    EXPECT_EQ(grid.cell(MarkColumn::GcrKey, 1), "EV ");
    EXPECT_EQ(grid.cell(MarkColumn::GcrKey, 2), "EV KE");
    EXPECT_EQ(grid.cell(MarkColumn::GcrKey, 3), " NI");
    EXPECT_EQ(grid.cell(MarkColumn::GcrKey, 24), " ");
    EXPECT_EQ(grid.cell(MarkColumn::GcrKey, 0), "");

    platform::Lines longFile(30, "IV,;");
    longFile[0] = "EV,;";   // the heading is not a key
    longFile[25] = "KE,;";  // nor is anything after picture 24's line
    const GcrKeys fromLong = ParseGcrKeys(longFile);
    EXPECT_EQ(fromLong[0], (GcrKey{"IV", ""}));
    EXPECT_EQ(fromLong[23], (GcrKey{"IV", ""}));
    // No lines at all gives all-empty keys, whereas a file that cannot be found throws.
    EXPECT_EQ(ParseGcrKeys({}), GcrKeys{});

    test::TempDrive empty;
    EXPECT_THROW(ReadGcrKeys(empty), platform::FileError);
}

}  // namespace
}  // namespace fkt
