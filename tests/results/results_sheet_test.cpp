/*
 * Marks go through ComputeResults and come back as the texts of the results sheet, which these
 * tests compare with fixed figures for men and women. Compute first writes the headers, then fills
 * the sheet and the score profile together, so a test can hold one against the other. A sheet can
 * be filled again, and one test reuses a single sheet to show that nothing of the earlier marks
 * stays behind. The helpers turn grids and chart markers into values that are easy to compare.
 */
#include "results/results_sheet.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/cp1250.h"
#include "results/marks_fixture.h"

namespace fkt {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// TextGrid takes the column before the row, while the result is indexed by row first, so
// RowsOf(grid)[2] is the third line of the grid, headers included.
Rows RowsOf(const TextGrid& grid) {
    Rows rows(grid.rowCount());
    for (int r = 0; r < grid.rowCount(); ++r)
        for (int c = 0; c < grid.columnCount(); ++c) rows[r].push_back(grid.cell(c, r));
    return rows;
}

// The columns of a row that hold a text.
std::vector<int> FilledColumns(const TextGrid& grid, int row) {
    std::vector<int> columns;
    // Column 0 holds the row's label, so counting it would make every row look filled.
    for (int c = 1; c < grid.columnCount(); ++c)
        if (!grid.cell(c, row).empty()) columns.push_back(c);
    return columns;
}

int MarkerTopOf(const ResultsSheet& sheet, std::string_view name) {
    // sheet.markerTops runs parallel to kChartMarkers: the index found by name in one is used in
    // the other.
    for (std::size_t m = 0; m < kChartMarkers.size(); ++m)
        if (kChartMarkers[m].name == name) return sheet.markerTops[m];
    // The failure is recorded without ending the test. The 0 returned is no real position for a
    // T-score of 0 to 100, whose tops lie between 390 and 190.
    ADD_FAILURE() << name;
    return 0;
}

struct Computed {
    ResultsSheet sheet;
    ScoreProfile profile;
};

// The default GCR figures are passed through as given, not worked out from the marks.
Computed Compute(const MarkingGrid& marks, Sex sex, GcrFigures gcr = {9.5, 50}) {
    Computed r;
    WriteSheetHeaders(r.sheet);
    ComputeResults(r.sheet, marks, hu("Kovács Éva"), sex, gcr, r.profile);
    return r;
}

TEST(ResultsSheet, WorkedExampleForMen) {
    const Computed r = Compute(test::WorkedExample(), Sex::Male);
    const ResultsSheet& s = r.sheet;
    // A body cell is raw score/T-score. Percentages are of the 20 marked pictures: E has 4.0 + 3.0
    // + 2.0 = 9.0, which is 45. The last percentage is what the first two leave of 100, so N-P
    // shows 100 - 38 - 38 = 24, although 5.0 of 20 is 25.
    EXPECT_EQ(RowsOf(s.StringGrid2), (Rows{
                                         {"", "O-D", "E-D", "N-P", "Sum", "%", "T"},
                                         {"E", " 4.0/60", " 3.0/45", " 2.0/51", " 9.0", "45", "49"},
                                         {"I", " 2.0/59", " 2.5/62", " 1.5/47", " 6.0", "30", "56"},
                                         {"M", " 1.5/54", " 2.0/53", " 1.5/44", " 5.0", "25", "50"},
                                         {"Sum", " 7.5", " 7.5", " 5.0", "", "", ""},
                                         {"%", "38", "38", "24", "", "", ""},
                                         {"T", "66", "43", "44", "", "", ""},
                                     }));
    // The raw score of EE+II is the sum 1.5 + 1.0, but its T-score of 50 is its own and not
    // derived from the 50 and 56 above it.
    EXPECT_EQ(RowsOf(s.StringGrid3), (Rows{
                                         {"", " 0-40%", "40-60%", "60-70%", "70-100%"},
                                         {"EE", "", " 1.5/50", "", ""},
                                         {"II", "", " 1.0/56", "", ""},
                                         {"EE+II", "", " 2.5/50", "", ""},
                                     }));
    // These are the nine body cells of StringGrid2 read row by row, each put in the column of its
    // T-score. An upper bound belongs to the lower band: 60 stands in 40-60%, 62 in 60-70%.
    EXPECT_EQ(RowsOf(s.StringGrid4), (Rows{
                                         {"", " 0-40%", "40-60%", "60-70%", "70-100%"},
                                         {"EV", "", " 4.0/60", "", ""},
                                         {"NE", "", " 3.0/45", "", ""},
                                         {"KE", "", " 2.0/51", "", ""},
                                         {"IV", "", " 2.0/59", "", ""},
                                         {"NI", "", "", " 2.5/62", ""},
                                         {"KI", "", " 1.5/47", "", ""},
                                         {"MV", "", " 1.5/54", "", ""},
                                         {"NM", "", " 2.0/53", "", ""},
                                         {"KM", "", " 1.5/44", "", ""},
                                     }));
    EXPECT_EQ(s.Fsz, "20");
    EXPECT_EQ(s.VszNeve, hu("Kovács Éva"));
    // The raw GCR score is padded to four characters, hence the leading space; 18.5 further down
    // needs none.
    EXPECT_EQ(s.GCRnyerspont, " 9.5");
    EXPECT_EQ(s.GCRTpont, "50");
    EXPECT_EQ(s.StringGrid1, test::WorkedExample());
    // A marker's top is 390 - 2 * T, so a higher score stands higher: T_EV 60 gives 270.
    EXPECT_EQ(MarkerTopOf(s, "E1"), 270);
    EXPECT_EQ(MarkerTopOf(s, "Pont8"), 390 - 2 * 66);
    EXPECT_EQ(MarkerTopOf(s, "Pont10"), 390 - 2 * 44);
    // Covers the markers not spelled out above, through the profile member each one names.
    for (std::size_t m = 0; m < kChartMarkers.size(); ++m)
        EXPECT_EQ(s.markerTops[m], MarkerTop(r.profile.*kChartMarkers[m].tScore)) << kChartMarkers[m].name;
    EXPECT_EQ(r.profile.T_EV, 60);
}

// The marks are those of the men's example, so raw scores, sums and percentages stay the same and
// just the T-scores differ, such as 57 instead of 60 for EV.
TEST(ResultsSheet, WorkedExampleForWomen) {
    const ResultsSheet s = Compute(test::WorkedExample(), Sex::Female).sheet;
    EXPECT_EQ(RowsOf(s.StringGrid2), (Rows{
                                         {"", "O-D", "E-D", "N-P", "Sum", "%", "T"},
                                         {"E", " 4.0/57", " 3.0/47", " 2.0/50", " 9.0", "45", "49"},
                                         {"I", " 2.0/59", " 2.5/61", " 1.5/47", " 6.0", "30", "54"},
                                         {"M", " 1.5/56", " 2.0/54", " 1.5/45", " 5.0", "25", "52"},
                                         {"Sum", " 7.5", " 7.5", " 5.0", "", "", ""},
                                         {"%", "38", "38", "24", "", "", ""},
                                         {"T", "63", "45", "43", "", "", ""},
                                     }));
    EXPECT_EQ(RowsOf(s.StringGrid3)[2], (std::vector<std::string>{"II", "", " 1.0/53", "", ""}));
    EXPECT_EQ(RowsOf(s.StringGrid4)[5], (std::vector<std::string>{"NI", "", "", " 2.5/61", ""}));
    EXPECT_EQ(MarkerTopOf(s, "E1"), 390 - 2 * 57);
}

TEST(ResultsSheet, BandCellsMoveWhenTheMarksChange) {
    // EV on the four unmarked pictures: raw EV 8 gives 75; EE there instead gives 79 for EE.
    const MarkingGrid worked = test::WorkedExample();
    MarkingGrid moreEv = worked, moreEe = worked;
    for (int p = 21; p <= 24; ++p) {
        moreEv.setCell(MarkColumn::OD, p, "EV");
        moreEe.setCell(MarkColumn::ED, p, "EE");
    }
    Computed r = Compute(worked, Sex::Male);
    // The worked example comes last, so the cells must also move back. as_const gives the three
    // pointers one type, which the braced list needs.
    for (const MarkingGrid* marks : {&std::as_const(moreEv), &std::as_const(moreEe), &worked}) {
        ComputeResults(r.sheet, *marks, "x", Sex::Male, {}, r.profile);
        const Computed fresh = Compute(*marks, Sex::Male);
        EXPECT_EQ(r.sheet.StringGrid3, fresh.sheet.StringGrid3);
        EXPECT_EQ(r.sheet.StringGrid4, fresh.sheet.StringGrid4);
        EXPECT_EQ(r.sheet.StringGrid2, fresh.sheet.StringGrid2);
        // Exactly one band per row may be filled: a second text would be left over from the
        // previous marks.
        for (int row = 1; row <= 3; ++row) EXPECT_EQ(FilledColumns(r.sheet.StringGrid3, row).size(), 1u);
        for (int row = 1; row <= 9; ++row) EXPECT_EQ(FilledColumns(r.sheet.StringGrid4, row).size(), 1u);
        if (marks == &moreEv) {
            EXPECT_EQ(r.sheet.StringGrid4.cell(4, 1), " 8.0/75");
        } else if (marks == &moreEe) {
            // The four added pictures raise EE from 1.5 to 5.5, and NE, which counts EE as well,
            // from 3.0 to 7.0.
            EXPECT_EQ(r.sheet.StringGrid3.cell(4, 1), " 5.5/79");
            EXPECT_EQ(r.sheet.StringGrid4.cell(2, 2), " 7.0/60");  // NE with its EE
        }
    }
    EXPECT_EQ(FilledColumns(r.sheet.StringGrid4, 1), std::vector<int>{2});  // back where it began
}

TEST(ResultsSheet, EdgesOfTheFigures) {
    // No O-D mark at all: T_OD 20 puts Pont8 at 350; no picture marked shows an answer count of 1.
    Computed r = Compute(MarkingGrid(), Sex::Male, {0, std::nullopt});
    EXPECT_EQ(r.sheet.Fsz, "1");
    EXPECT_EQ(r.profile.T_OD, 20);
    EXPECT_EQ(MarkerTopOf(r.sheet, "Pont8"), 350);
    EXPECT_EQ(MarkerTop(100), 190);
    EXPECT_EQ(MarkerTop(0), 390);
    EXPECT_EQ(r.sheet.GCRnyerspont, " 0.0");
    EXPECT_EQ(r.sheet.GCRTpont, "--");  // a GCR total no table row holds

    r = Compute(MarkingGrid(), Sex::Male, {18.5, std::nullopt});
    EXPECT_EQ(r.sheet.GCRnyerspont, "18.5");

    // Twenty pictures of EV alone: raw 20 lies beyond the table and takes the row of 18.5.
    MarkingGrid evOnly;
    for (int p = 1; p <= 20; ++p) evOnly.setCell(MarkColumn::OD, p, "EV");
    r = Compute(evOnly, Sex::Female);
    EXPECT_EQ(r.sheet.StringGrid2.cell(1, 1), "20.0/89");
    EXPECT_EQ(r.sheet.StringGrid4.cell(4, 1), "20.0/89");

    // Six marks on every picture (only from a file): E reaches 200 %, M is floored at 0.
    MarkingGrid crowded;
    for (int p = 1; p <= kPictureCount; ++p) {
        crowded.setCell(MarkColumn::OD, p, "EVIV");
        crowded.setCell(MarkColumn::ED, p, "NEEE");
        crowded.setCell(MarkColumn::NP, p, "KEKI");
    }
    r = Compute(crowded, Sex::Male);
    // Two marks in one cell count half each, so E gets 12 from EV, 24 from NE and EE together and
    // 12 from KE: 48 over 24 pictures.
    EXPECT_EQ(r.sheet.StringGrid2.cell(5, 1), "200");
    EXPECT_EQ(r.sheet.StringGrid2.cell(6, 1), "83");  // looked up as 100 %
    EXPECT_EQ(r.sheet.StringGrid2.cell(5, 3), "0");
    EXPECT_EQ(r.sheet.StringGrid2.cell(6, 3), "26");
    EXPECT_EQ(r.sheet.StringGrid2.cell(2, 1), "24.0/86");
}

}  // namespace
}  // namespace fkt
