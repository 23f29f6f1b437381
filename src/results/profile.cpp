#include "results/profile.h"

#include <array>
#include <cmath>
#include <string_view>

#include "model/mark_code.h"

namespace fkt {

namespace {

// The raw score of one code, by its MarkCodeNumber.
using RawScores = std::array<double, kMarkCodes.size() + 1>;

// The remainder of a hundred; with more than two marks on a picture the parts can exceed it.
std::uint8_t Remainder(int first, int second) {
    const int rest = 100 - first - second;
    return std::uint8_t(rest < 0 ? 0 : rest);
}

}  // namespace

double MarkWeight(const MarkingGrid& grid, int picture) {
    return MarkWeight(CountPicture(grid, picture));
}

std::uint8_t RoundedPercent(double part, int answerCount) {
    const double exact = 100.0 * part / answerCount;
    // floor and the comparisons are exact, so the result does not depend on the rounding mode
    double rounded = std::floor(exact);
    const double fraction = exact - rounded;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0.0)) rounded += 1.0;
    if (!(rounded > 0.0)) return 0;
    return rounded >= 255.0 ? 255 : std::uint8_t(rounded);
}

void CountProfile(const MarkingGrid& grid, ScoreProfile& profile) {
    CountProfile(CountMarks(grid), profile);
}

void CountProfile(const CountedMarks& marks, ScoreProfile& profile) {
    // The raw scores in halves (a mark weighs 2 or 1), by MarkCodeNumber; slot 0 takes what counts for no
    // code. Whole numbers, added without a branch on the marks, so the sums are exact in any order.
    std::array<int, kMarkCodes.size() + 1> halves{};
    int unmarked = 0;
    for (const CountedPicture& picture : marks) {
        const int count = MarkCount(picture);
        unmarked += count == 0;
        const int weight = count == 1 ? 2 : 1;  // MarkWeight in halves; an empty picture credits nothing
        for (int c = MarkColumn::OD; c <= MarkColumn::NP; ++c) {
            // Two equal codes count once; two texts that are no code count nothing, equal or not.
            const CountedCell& cell = picture[c - MarkColumn::OD];
            halves[cell.first] += weight * IsCodeOfColumn(cell.first, c);
            halves[cell.second] += weight * (IsCodeOfColumn(cell.second, c) && cell.second != cell.first);
        }
    }
    RawScores raw;
    for (std::size_t n = 0; n < raw.size(); ++n) raw[n] = halves[n] / 2.0;

    ScoreProfile& s = profile;
    s.Raw_EV = raw[MarkCodeNumber("EV")];
    s.Raw_IV = raw[MarkCodeNumber("IV")];
    s.Raw_MV = raw[MarkCodeNumber("MV")];
    s.Raw_EE = raw[MarkCodeNumber("EE")];
    s.Raw_II = raw[MarkCodeNumber("II")];
    s.Raw_NE = raw[MarkCodeNumber("NE")] + s.Raw_EE;
    s.Raw_NI = raw[MarkCodeNumber("NI")] + s.Raw_II;
    s.Raw_NM = raw[MarkCodeNumber("NM")];
    s.Raw_KE = raw[MarkCodeNumber("KE")];
    s.Raw_KI = raw[MarkCodeNumber("KI")];
    s.Raw_KM = raw[MarkCodeNumber("KM")];

    s.Sum_OD = s.Raw_EV + s.Raw_IV + s.Raw_MV;
    s.Sum_ED = s.Raw_NE + s.Raw_NI + s.Raw_NM;
    s.Sum_NP = s.Raw_KE + s.Raw_KI + s.Raw_KM;
    s.Sum_E = s.Raw_EV + s.Raw_NE + s.Raw_KE;
    s.Sum_I = s.Raw_IV + s.Raw_NI + s.Raw_KI;
    s.Sum_M = s.Raw_MV + s.Raw_NM + s.Raw_KM;

    s.AnswerCount = std::uint8_t(unmarked == kPictureCount ? 1 : kPictureCount - unmarked);
    const int n = s.AnswerCount;

    s.Pct_OD = RoundedPercent(s.Sum_OD, n);
    s.Pct_ED = RoundedPercent(s.Sum_ED, n);
    s.Pct_NP = Remainder(s.Pct_OD, s.Pct_ED);
    s.Pct_E = RoundedPercent(s.Sum_E, n);
    s.Pct_I = RoundedPercent(s.Sum_I, n);
    s.Pct_M = Remainder(s.Pct_E, s.Pct_I);

    s.Pct_EE = RoundedPercent(s.Raw_EE, n);
    s.Pct_II = RoundedPercent(s.Raw_II, n);
    s.Pct_EE_II = RoundedPercent(s.Raw_EE + s.Raw_II, n);
}

}  // namespace fkt
