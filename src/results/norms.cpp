/*
 * Converts raw scores and percentages into T-scores through two constant tables, one for men and
 * one for women. Each table is built column by column at compile time, from listed entries and a
 * repeated closing value. AssignTScores picks the table by sex, then reads nine scores by
 * percentage and nine by raw score, and writes the results into the same profile. The two LookUp
 * functions reach the same row arithmetic with a column name known only at run time. The order of
 * the columns must match the key arrays in the header, since a name's position there is its column
 * index.
 */
#include "results/norms.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace fkt {

namespace {

// The listed entries, then fill from row fillFrom (0-based) to the last. Evaluated at compile time, where a
// list that does not end exactly where its run starts fails the build.
template <std::size_t Rows>
constexpr std::array<std::uint8_t, Rows> Column(std::initializer_list<int> listed, int fill,
                                                std::size_t fillFrom) {
    // Both numbers state the same boundary, so an entry dropped or added by mistake in a list
    // shows up as a mismatch. The second test keeps the copy loop below inside the array.
    if (listed.size() != fillFrom || fillFrom > Rows)
        throw "the listed entries must end where the run starts";
    std::array<std::uint8_t, Rows> column{};
    std::size_t row = 0;
    // The cast wraps silently above 255, so an entry must fit in eight bits; the build would not
    // reject a larger one.
    for (int t : listed) column[row++] = std::uint8_t(t);
    for (; row < Rows; ++row) column[row] = std::uint8_t(fill);
    return column;
}

// fromRow counts from 1, as the rows of a percent table are numbered.
constexpr auto Percent(std::initializer_list<int> listed, int fill = 0, int fromRow = kPercentNormRows + 1) {
    // With the defaults the run starts at row 51, past the end, so the list must hold all 50
    // entries and the fill is never used. With a start row of 11, ten entries cover 0 to 20 % and
    // the fill applies from 21 %.
    return Column<kPercentNormRows>(listed, fill, std::size_t(fromRow - 1));
}

// fromRaw is the first raw score that takes the fill, in steps of a half. A start of 5.5 becomes
// index 11, so eleven entries must cover 0 to 5.0. Halves are exact in a double, so doubling them
// loses nothing in the conversion.
constexpr auto Raw(std::initializer_list<int> listed, int fill = 0, double fromRaw = kRawNormRows / 2.0) {
    return Column<kRawNormRows>(listed, fill, std::size_t(fromRaw * 2));
}

// Row 17 of "IMP" (33-34 %) is 53, below both neighbours; it is kept as the norms give it.
constexpr NormSet kMen{
    .percent = {{
        Percent({20, 20, 29, 32, 35, 38, 41, 43, 47, 49, 51, 53, 55, 56, 58, 60, 62,
                 64, 66, 68, 69, 71, 73, 74, 75, 75, 76, 77, 77, 78, 80, 82, 82, 82,
                 82, 82, 82, 82, 82, 82, 82, 82, 82, 82, 82, 82, 82, 82, 82, 82}),  // OD
        Percent({22, 22, 22, 22, 22, 22, 22, 22, 22, 23, 24, 26, 28, 31, 34, 36, 39,
                 41, 43, 45, 48, 50, 52, 54, 55, 56, 57, 59, 61, 62, 64, 66, 68, 69,
                 71, 73, 75, 75, 76, 76, 80, 83, 87, 91, 91, 91, 91, 91, 91, 91}),  // ED
        Percent({20, 20, 26, 28, 30, 33, 35, 37, 39, 40, 42, 44, 45, 47, 49, 50, 52,
                 54, 55, 57, 59, 61, 63, 64, 65, 67, 68, 71, 73, 74, 76, 80, 83, 87,
                 91, 91, 91, 91, 91, 91, 91, 91, 91, 91, 91, 91, 91, 91, 91, 91}),  // NP
        Percent({20, 21, 22, 23, 24, 24, 25, 25, 28, 29, 31, 33, 34, 35, 37, 39, 41,
                 42, 44, 45, 46, 48, 49, 51, 52, 53, 54, 55, 57, 58, 59, 60, 62, 63,
                 64, 66, 68, 69, 70, 72, 73, 73, 75, 75, 76, 76, 78, 80, 83, 83}),  // EXP
        Percent({22, 25, 27, 28, 32, 33, 35, 37, 40, 43, 45, 48, 51, 53, 56, 59, 61,
                 63, 66, 67, 70, 71, 73, 75, 76, 80, 83, 87, 87, 87, 87, 87, 87, 87,
                 87, 87, 87, 87, 87, 87, 87, 87, 87, 87, 87, 87, 87, 87, 87, 87}),  // INP
        Percent({26, 27, 29, 33, 35, 37, 39, 41, 43, 44, 47, 49, 50, 52, 54, 55, 53,
                 59, 61, 62, 65, 67, 70, 72, 73, 75, 78, 80, 84, 89, 93, 93, 93, 93,
                 93, 93, 93, 93, 93, 93, 93, 93, 93, 93, 93, 93, 93, 93, 93, 93}),              // IMP
        Percent({38, 40, 48, 50, 56, 58, 63, 65, 72, 75}, 79, 11),                              // SumEE
        Percent({46, 47, 56, 57, 63, 65, 69, 71, 75, 76}, 77, 11),                              // SumII
        Percent({31, 33, 41, 43, 48, 50, 55, 57, 61, 63, 66, 68, 72, 72, 75, 77, 78}, 80, 18),  // SumEI
    }},
    .raw = {{
        Raw({35, 38, 43, 46, 50, 53, 56, 58, 60, 62, 65, 66, 68, 70, 71, 72, 75, 76, 78, 80}, 82,
            10.0),                                                   // EV
        Raw({40, 43, 50, 53, 59, 61, 68, 69, 74, 75, 80}, 84, 5.5),  // IV
        Raw({42, 45, 52, 54, 60, 62, 67, 69, 72, 75, 78}, 80, 5.5),  // MV
        Raw({28, 31, 35, 38, 41, 43, 45, 47, 49, 51, 53, 54, 57, 58, 60, 61, 62, 63, 64,
             66, 68, 68, 70, 70, 72, 72, 72, 73, 74, 75, 76, 76, 78, 80, 82, 84, 86, 86}),   // NE
        Raw({43, 45, 51, 55, 60, 62, 66, 68, 72, 73, 73, 75, 76}, 77, 6.5),                  // NI
        Raw({39, 41, 47, 49, 53, 55, 59, 61, 65, 67, 71, 73, 76, 80}, 83, 7.0),              // NM
        Raw({35, 38, 43, 46, 51, 54, 58, 60, 63, 65, 68, 72, 75, 75, 78, 80}, 82, 8.0),      // KE
        Raw({36, 39, 45, 47, 51, 54, 57, 59, 62, 64, 67, 68, 71, 72, 75, 78, 80}, 82, 8.5),  // KI
        Raw({34, 36, 41, 44, 47, 49, 53, 55, 59, 61, 63, 65, 68, 70, 72, 75, 80}, 84, 8.5),  // KM
    }},
};

// "NE" jumps from 57 at raw score 5.5 to 82 at 6, as the norms give it.
constexpr NormSet kWomen{
    .percent = {{
        Percent({22, 25, 27, 30, 33, 35, 38, 41, 44, 46, 49, 51, 53, 55, 56, 58, 59,
                 61, 63, 65, 67, 69, 71, 74, 75, 77, 79, 80, 85, 85, 85, 85, 85, 85,
                 85, 85, 85, 85, 85, 85, 85, 85, 85, 85, 85, 85, 85, 85, 85, 85}),  // OD
        Percent({24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 27, 29, 32, 33, 35, 37, 40,
                 42, 45, 47, 49, 51, 53, 55, 57, 59, 59, 61, 63, 65, 66, 68, 70, 70,
                 74, 75, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77}),  // ED
        Percent({22, 25, 26, 27, 30, 32, 34, 36, 37, 39, 42, 43, 45, 47, 48, 51, 53,
                 54, 56, 58, 61, 62, 65, 67, 68, 69, 70, 71, 73, 75, 78, 80, 82, 84,
                 84, 84, 84, 84, 84, 84, 84, 84, 84, 84, 84, 84, 84, 84, 84, 84}),  // NP
        Percent({20, 20, 20, 20, 21, 22, 25, 26, 27, 29, 31, 32, 34, 36, 37, 38, 40,
                 41, 43, 44, 46, 47, 49, 50, 51, 53, 53, 55, 56, 58, 59, 60, 62, 64,
                 65, 67, 68, 69, 70, 73, 78, 79, 80, 82, 84, 84, 84, 84, 84, 84}),  // EXP
        Percent({20, 22, 23, 24, 27, 29, 33, 35, 38, 40, 43, 46, 49, 52, 54, 57, 60,
                 62, 65, 67, 70, 73, 75, 76, 80, 84, 84, 84, 84, 84, 84, 84, 84, 84,
                 84, 84, 84, 84, 84, 84, 84, 84, 84, 84, 84, 84, 84, 84, 84, 84}),  // INP
        Percent({26, 27, 30, 33, 36, 38, 40, 42, 44, 46, 48, 50, 52, 54, 56, 57, 60,
                 61, 63, 65, 67, 68, 69, 72, 75, 76, 78, 80, 82, 84, 87, 87, 87, 87,
                 87, 87, 87, 87, 87, 87, 87, 87, 87, 87, 87, 87, 87, 87, 87, 87}),  // IMP
        Percent({37, 40, 48, 50, 57, 60, 65, 67, 72, 75, 78, 80}, 82, 13),          // SumEE
        Percent({44, 45, 53, 55, 62, 64, 71, 73, 75, 78, 79, 80}, 82, 13),          // SumII
        Percent({30, 33, 40, 42, 48, 50, 54, 56, 60, 61, 66, 69, 73, 76}, 79, 15),  // SumEI
    }},
    .raw = {{
        Raw({32, 36, 41, 43, 47, 49, 52, 54, 57, 58, 60, 63, 65, 66, 68, 70, 72, 73, 75, 78, 80, 82, 84, 87},
            89, 12.0),                                                                               // EV
        Raw({39, 43, 50, 53, 59, 61, 67, 71, 75, 75, 78}, 80, 5.5),                                  // IV
        Raw({42, 46, 53, 56, 61, 64, 70, 73, 78, 80}, 82, 5.0),                                      // MV
        Raw({30, 32, 36, 39, 42, 44, 47, 49, 51, 53, 55, 57}, 82, 6.0),                              // NE
        Raw({41, 44, 50, 53, 59, 61, 66, 69, 76, 80}, 84, 5.0),                                      // NI
        Raw({39, 41, 47, 49, 54, 56, 60, 63, 66, 68, 73, 78, 80}, 82, 6.5),                          // NM
        Raw({35, 38, 43, 47, 50, 53, 56, 60, 63, 66, 69, 71, 74, 75, 75, 78, 79, 79, 80}, 82, 9.5),  // KE
        Raw({36, 38, 44, 47, 51, 53, 57, 59, 61, 63, 67, 70, 72, 75, 76, 80}, 84, 8.0),  // KI (80 at 7.5)
        Raw({35, 37, 42, 45, 49, 51, 54, 57, 60, 62, 65, 66, 68, 70, 74, 76}, 79, 8.0),  // KM
    }},
};

// The run-time counterpart of ColumnOf: an unknown name gives -1 here, where ColumnOf stops the
// build. Callers must test for -1 before indexing a table.
template <std::size_t N>
int IndexOf(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name) return int(i);
    return -1;
}

// The column is not checked here; it must come from ColumnOf or from an IndexOf result already
// tested.
std::uint8_t PercentNorm(const NormSet& norms, int percent, int column) {
    const int p = std::clamp(percent, 0, 100);
    // Rounding up puts an odd percentage with the even one after it: 33 gives 34 / 2 = 17 and 34
    // gives 35 / 2 = 17. Zero needs the special case, because (0 + 1) / 2 is row 0 and would index
    // before the array. At 100 the result is 50, the last row.
    const int row = p <= 2 ? 1 : (p + 1) / 2;
    return norms.percent[column][row - 1];
}

// A raw score of 7.25 doubles to 14.5 and takes index 14, the row of 7.0; in the men's EV column
// that is 71. The upper limit is tested before the conversion to int, so infinity and very large
// values never reach the cast, where they would be undefined behaviour.
std::uint8_t RawNorm(const NormSet& norms, double raw, int column) {
    // !(raw > 0) also sends NaN to the first row
    const int row = !(raw > 0)                        ? 0
                    : raw >= (kRawNormRows - 1) / 2.0 ? kRawNormRows - 1
                                                      : int(std::floor(raw * 2));
    return norms.raw[column][row];
}

// The column of a name, found when the program is built: every file scored looks up all 18.
template <std::size_t N>
consteval int ColumnOf(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name) return int(i);
    // Reaching a throw during constant evaluation is a compile error, so a mistyped key in
    // AssignTScores cannot survive the build.
    throw "no such column";
}
consteval int PercentColumn(std::string_view key) {
    return ColumnOf(kPercentNormKeys, key);
}
consteval int RawColumn(std::string_view code) {
    return ColumnOf(kRawNormCodes, code);
}

}  // namespace

// A value other than Sex::Female gets the men's set. The reference is to a constant that lives as
// long as the program, so callers may keep it.
const NormSet& NormSetFor(Sex sex) {
    return sex == Sex::Female ? kWomen : kMen;
}

std::uint8_t LookUpPercentNorm(const NormSet& norms, int percent, std::string_view key) {
    const int column = IndexOf(kPercentNormKeys, key);
    // Zero can stand for "unknown key" because the lowest entry in the percent tables is 20.
    return column < 0 ? 0 : PercentNorm(norms, percent, column);
}

std::uint8_t LookUpRawNorm(const NormSet& norms, double raw, std::string_view code) {
    const int column = IndexOf(kRawNormCodes, code);
    // The test must come before the lookup, since -1 would index in front of the first column. As
    // with percentages, 0 occurs nowhere in the raw tables.
    return column < 0 ? 0 : RawNorm(norms, raw, column);
}

// The raw scores and percentages must be in the profile before this runs, because they are read as
// they stand and nothing marks a missing one. Only the T_ fields are written, so a second call
// with the other sex simply replaces them.
void AssignTScores(ScoreProfile& s, Sex sex) {
    const NormSet& n = NormSetFor(sex);
    s.T_OD = PercentNorm(n, s.Pct_OD, PercentColumn("OD"));
    s.T_ED = PercentNorm(n, s.Pct_ED, PercentColumn("ED"));
    s.T_NP = PercentNorm(n, s.Pct_NP, PercentColumn("NP"));
    s.T_EXP = PercentNorm(n, s.Pct_E, PercentColumn("EXP"));
    s.T_INP = PercentNorm(n, s.Pct_I, PercentColumn("INP"));
    s.T_IMP = PercentNorm(n, s.Pct_M, PercentColumn("IMP"));
    s.T_EE = PercentNorm(n, s.Pct_EE, PercentColumn("SumEE"));
    s.T_II = PercentNorm(n, s.Pct_II, PercentColumn("SumII"));
    s.T_EE_II = PercentNorm(n, s.Pct_EE_II, PercentColumn("SumEI"));
    // From here on the input is the raw score instead of a percentage, so the half-point rows
    // apply. A Raw_EV of 6.5 reads index 13, which gives 70 for men and 66 for women.
    s.T_EV = RawNorm(n, s.Raw_EV, RawColumn("EV"));
    s.T_IV = RawNorm(n, s.Raw_IV, RawColumn("IV"));
    s.T_MV = RawNorm(n, s.Raw_MV, RawColumn("MV"));
    s.T_NE = RawNorm(n, s.Raw_NE, RawColumn("NE"));
    s.T_NI = RawNorm(n, s.Raw_NI, RawColumn("NI"));
    s.T_NM = RawNorm(n, s.Raw_NM, RawColumn("NM"));
    s.T_KE = RawNorm(n, s.Raw_KE, RawColumn("KE"));
    s.T_KI = RawNorm(n, s.Raw_KI, RawColumn("KI"));
    s.T_KM = RawNorm(n, s.Raw_KM, RawColumn("KM"));
}

}  // namespace fkt
