/*
 * Turns a counted and scored profile into the texts and marker heights of the results sheet.
 * ComputeResults first counts the marks and assigns the T-scores, while FilledResultsSheet makes a
 * new sheet with headers from a profile already scored; both end in FillResultsSheet, so they
 * write the figures by the same path. One table of nine codes drives both the profile table and
 * the table of code bands. Filling leaves most fixed headers alone, so a sheet needs
 * WriteSheetHeaders once as well.
 */
#include "results/results_sheet.h"

#include <optional>

#include "model/number_text.h"
#include "results/bands.h"
#include "results/norms.h"
#include "results/profile.h"

namespace fkt {

namespace {

// The member pointers let one loop read the raw score and the T-score of whichever code a row
// names, from the profile at hand.
struct CodeFigure {
    std::string_view code;
    double ScoreProfile::*raw;
    std::uint8_t ScoreProfile::*tScore;
};

// The rows of StringGrid4; taken three at a time they are also the E, I and M rows of StringGrid2.
constexpr std::array<CodeFigure, 9> kCodeFigures{{
    {"EV", &ScoreProfile::Raw_EV, &ScoreProfile::T_EV},
    {"NE", &ScoreProfile::Raw_NE, &ScoreProfile::T_NE},
    {"KE", &ScoreProfile::Raw_KE, &ScoreProfile::T_KE},
    {"IV", &ScoreProfile::Raw_IV, &ScoreProfile::T_IV},
    {"NI", &ScoreProfile::Raw_NI, &ScoreProfile::T_NI},
    {"KI", &ScoreProfile::Raw_KI, &ScoreProfile::T_KI},
    {"MV", &ScoreProfile::Raw_MV, &ScoreProfile::T_MV},
    {"NM", &ScoreProfile::Raw_NM, &ScoreProfile::T_NM},
    {"KM", &ScoreProfile::Raw_KM, &ScoreProfile::T_KM},
}};

// The index is the row in StringGrid3; the empty first entry stands for the header row, which the
// loop over these texts skips.
constexpr std::array<std::string_view, 4> kSuperegoRows{"", "EE", "II", "EE+II"};

// The profile's headers: row 0 and column 0 hold the same texts after the corner.
constexpr std::array<std::string_view, 7> kProfileColumnHeaders{"", "O-D", "E-D", "N-P", "Sum", "%", "T"};
constexpr std::array<std::string_view, 7> kProfileRowHeaders{"", "E", "I", "M", "Sum", "%", "T"};

void WriteBandHeaders(TextGrid& grid) {
    for (int c = 0; c < int(kBandHeaders.size()); ++c) grid.setCell(c, 0, std::string(kBandHeaders[c]));
}

void WriteSuperegoRowHeaders(TextGrid& grid) {
    for (int r = 1; r < int(kSuperegoRows.size()); ++r) grid.setCell(0, r, std::string(kSuperegoRows[r]));
}

// Starts at row 1 and column 1 so that the headers survive. WriteInBand relies on it, as it writes
// one cell and clears none.
void EmptyBandCells(TextGrid& grid) {
    for (int r = 1; r < grid.rowCount(); ++r)
        for (int c = 1; c < grid.columnCount(); ++c) grid.setCell(c, r, {});
}

// Only the cell of the band's column; a T-score with no band leaves the row empty.
void WriteInBand(TextGrid& grid, int row, double raw, unsigned t) {
    if (const std::optional<int> column = BandColumn(int(t)))
        grid.setCell(*column, row, RawAndTScore(raw, t));
}

}  // namespace

std::string RawAndTScore(double raw, unsigned t) {
    std::string text = OneDecimal(raw);
    text += '/';
    text += Digits(t);
    return text;
}

void WriteSheetHeaders(ResultsSheet& sheet) {
    // Both header arrays have seven entries, so one index serves the top row and the left column;
    // the corner cell is not written.
    for (int i = 1; i < int(kProfileColumnHeaders.size()); ++i) {
        sheet.StringGrid2.setCell(i, 0, std::string(kProfileColumnHeaders[i]));
        sheet.StringGrid2.setCell(0, i, std::string(kProfileRowHeaders[i]));
    }
    WriteBandHeaders(sheet.StringGrid3);
    WriteSuperegoRowHeaders(sheet.StringGrid3);
    WriteBandHeaders(sheet.StringGrid4);
    for (int r = 1; r <= int(kCodeFigures.size()); ++r)
        sheet.StringGrid4.setCell(0, r, std::string(kCodeFigures[r - 1].code));
}

void ComputeResults(ResultsSheet& sheet, const MarkingGrid& marks, std::string_view name, Sex sex,
                    const GcrFigures& gcr, ScoreProfile& profile) {
    // The order matters: CountProfile leaves the T-scores unwritten, AssignTScores sets them, and
    // the sheet shows both.
    CountProfile(marks, profile);
    AssignTScores(profile, sex);
    FillResultsSheet(sheet, marks, name, gcr, profile);
}

void FillResultsSheet(ResultsSheet& sheet, const MarkingGrid& marks, std::string_view name,
                      const GcrFigures& gcr, const ScoreProfile& profile) {
    const ScoreProfile& s = profile;
    TextGrid& grid2 = sheet.StringGrid2;

    sheet.GCRnyerspont = OneDecimal(gcr.GcrTotal);
    sheet.GCRTpont = gcr.GcrTScore ? Digits(*gcr.GcrTScore) : "--";
    sheet.VszNeve.assign(name);

    // Must come before the figures are written: when a T-score goes from 58 to 62, its text moves
    // from column 2 to column 3, and the old one would otherwise stay beside it.
    EmptyBandCells(sheet.StringGrid3);
    EmptyBandCells(sheet.StringGrid4);

    sheet.StringGrid1 = marks;

    grid2.setCell(4, 1, OneDecimal(s.Sum_E));
    grid2.setCell(4, 2, OneDecimal(s.Sum_I));
    grid2.setCell(4, 3, OneDecimal(s.Sum_M));
    grid2.setCell(1, 4, OneDecimal(s.Sum_OD));
    grid2.setCell(2, 4, OneDecimal(s.Sum_ED));
    grid2.setCell(3, 4, OneDecimal(s.Sum_NP));

    // CountProfile gives 1, not 0, when no picture is marked, so a grid without marks shows 1
    // here.
    sheet.Fsz = Digits(s.AnswerCount);

    grid2.setCell(5, 1, Digits(s.Pct_E));
    grid2.setCell(5, 2, Digits(s.Pct_I));
    grid2.setCell(5, 3, Digits(s.Pct_M));
    grid2.setCell(1, 5, Digits(s.Pct_OD));
    grid2.setCell(2, 5, Digits(s.Pct_ED));
    grid2.setCell(3, 5, Digits(s.Pct_NP));
    grid2.setCell(6, 1, Digits(s.T_EXP));
    grid2.setCell(6, 2, Digits(s.T_INP));
    grid2.setCell(6, 3, Digits(s.T_IMP));
    grid2.setCell(1, 6, Digits(s.T_OD));
    grid2.setCell(2, 6, Digits(s.T_ED));
    grid2.setCell(3, 6, Digits(s.T_NP));
    for (int i = 0; i < int(kCodeFigures.size()); ++i) {
        const CodeFigure& f = kCodeFigures[i];
        // Three codes fill one row: i = 4 is NI, which gives column 4 % 3 + 1 = 2 (E-D) and row 4
        // / 3 + 1 = 2 (I).
        grid2.setCell(i % 3 + 1, i / 3 + 1, RawAndTScore(s.*f.raw, s.*f.tScore));
    }

    WriteSuperegoRowHeaders(sheet.StringGrid3);
    WriteInBand(sheet.StringGrid3, 1, s.Raw_EE, s.T_EE);
    WriteInBand(sheet.StringGrid3, 2, s.Raw_II, s.T_II);
    // The profile has no raw field for the two together, so they are added here; their T-score is
    // a field of its own.
    WriteInBand(sheet.StringGrid3, 3, s.Raw_EE + s.Raw_II, s.T_EE_II);
    for (int i = 0; i < int(kCodeFigures.size()); ++i) {
        const CodeFigure& f = kCodeFigures[i];
        WriteInBand(sheet.StringGrid4, i + 1, s.*f.raw, s.*f.tScore);
    }

    for (std::size_t m = 0; m < kChartMarkers.size(); ++m)
        sheet.markerTops[m] = MarkerTop(s.*kChartMarkers[m].tScore);
}

ResultsSheet FilledResultsSheet(const MarkingGrid& marks, std::string_view name, const GcrFigures& gcr,
                                const ScoreProfile& profile) {
    ResultsSheet sheet;
    WriteSheetHeaders(sheet);
    FillResultsSheet(sheet, marks, name, gcr, profile);
    return sheet;
}

}  // namespace fkt
