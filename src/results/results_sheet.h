#pragma once
// The contents of the results window: its three tables, its header fields, the hidden copy of the marks and
// the heights of the 18 chart markers. The window shows these; the HTML protocol copies the table texts.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "marking/gcr.h"
#include "model/marking_grid.h"
#include "model/personal_data.h"
#include "model/score_profile.h"
#include "model/text_grid.h"

namespace fkt {

// A marker of the profile chart: its control name, its left edge and the T-score its height shows.
struct ChartMarker {
    std::string_view name;
    int left;
    std::uint8_t ScoreProfile::*tScore;
};

inline constexpr std::array<ChartMarker, 18> kChartMarkers{{
    {"E1", 51, &ScoreProfile::T_EV},
    {"I1", 64, &ScoreProfile::T_IV},
    {"M1", 75, &ScoreProfile::T_MV},
    {"E2", 99, &ScoreProfile::T_NE},
    {"I2", 108, &ScoreProfile::T_NI},
    {"M2", 117, &ScoreProfile::T_NM},
    {"E3", 142, &ScoreProfile::T_KE},
    {"I3", 153, &ScoreProfile::T_KI},
    {"M3", 160, &ScoreProfile::T_KM},
    {"E4", 183, &ScoreProfile::T_EXP},
    {"I4", 198, &ScoreProfile::T_INP},
    {"M4", 210, &ScoreProfile::T_IMP},
    {"Pont5", 251, &ScoreProfile::T_EE},
    {"Pont6", 294, &ScoreProfile::T_II},
    {"Pont7", 335, &ScoreProfile::T_EE_II},
    {"Pont8", 453, &ScoreProfile::T_OD},
    {"Pont9", 513, &ScoreProfile::T_ED},
    {"Pont10", 566, &ScoreProfile::T_NP},
}};

// Two pixels per T point: T = 100 at 190, T = 0 at 390.
constexpr int MarkerTop(int t) {
    return 390 - 2 * t;
}

// Row 0 of the two band tables; column n is BandColumn n.
inline constexpr std::array<std::string_view, 5> kBandHeaders{"", " 0-40%", "40-60%", "60-70%", "70-100%"};

struct ResultsSheet {
    TextGrid StringGrid2{7, 7};   // the profile: E, I, M by O-D, E-D, N-P with sums, % and T
    TextGrid StringGrid3{5, 4};   // EE, II, EE+II, each in the column of its band
    TextGrid StringGrid4{5, 10};  // the nine codes, each in the column of its band
    MarkingGrid StringGrid1;      // hidden copy of the marks, counted from
    std::string VszNeve, Fsz, GCRnyerspont, GCRTpont;
    std::array<int, kChartMarkers.size()> markerTops{};  // in the order of kChartMarkers
};

// A raw score and its T-score as the tables show them: 3.5 and 58 give " 3.5/58".
std::string RawAndTScore(double raw, unsigned t);

// The fixed header texts of the three tables, written once when the window is made.
void WriteSheetHeaders(ResultsSheet& sheet);

// Counts the profile from the marks, assigns the T-scores for the sex and writes every figure of the sheet.
// The GCR T-score shows "--" when the total has none.
void ComputeResults(ResultsSheet& sheet, const MarkingGrid& marks, std::string_view name, Sex sex,
                    const GcrFigures& gcr, ScoreProfile& profile);
// Writes every figure of the sheet from a profile already counted and scored (the hidden copy of the marks
// too), as ComputeResults does after its counting.
void FillResultsSheet(ResultsSheet& sheet, const MarkingGrid& marks, std::string_view name,
                      const GcrFigures& gcr, const ScoreProfile& profile);
// A sheet with its headers, filled from the figures: the tables the HTML protocol copies.
ResultsSheet FilledResultsSheet(const MarkingGrid& marks, std::string_view name, const GcrFigures& gcr,
                                const ScoreProfile& profile);

}  // namespace fkt
