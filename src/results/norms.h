#pragma once
// The built-in men's and women's norms that turn raw scores and percentages into T-scores.

#include <array>
#include <cstdint>
#include <string_view>

#include "model/personal_data.h"
#include "model/score_profile.h"

namespace fkt {

inline constexpr int kRawNormRows = 38;      // raw scores 0, 0.5, ..., 18.5
inline constexpr int kPercentNormRows = 50;  // 0-2 %, 3-4 %, ..., 99-100 %

inline constexpr std::array<std::string_view, 9> kRawNormCodes{"EV", "IV", "MV", "NE", "NI",
                                                               "NM", "KE", "KI", "KM"};
inline constexpr std::array<std::string_view, 9> kPercentNormKeys{"OD",  "ED",    "NP",    "EXP",  "INP",
                                                                  "IMP", "SumEE", "SumII", "SumEI"};

// Columns in the order of kRawNormCodes and kPercentNormKeys, each from its first row to its last.
using RawNormTable = std::array<std::array<std::uint8_t, kRawNormRows>, kRawNormCodes.size()>;
using PercentNormTable = std::array<std::array<std::uint8_t, kPercentNormRows>, kPercentNormKeys.size()>;

struct NormSet {
    PercentNormTable percent;
    RawNormTable raw;
};

// The men's set for Sex::Male, the women's for Sex::Female.
const NormSet& NormSetFor(Sex sex);

// Row 1 holds 0, 1 and 2 %, row n the percentages 2n - 1 and 2n. A percentage outside 0..100 is taken as the
// nearest end. An unknown key gives 0.
std::uint8_t LookUpPercentNorm(const NormSet& norms, int percent, std::string_view key);

// Row 2r + 1 holds raw score r. A raw score above 18.5 takes the last row (18.5), one below 0 the first; a
// value between two rows takes the lower one. An unknown code gives 0.
std::uint8_t LookUpRawNorm(const NormSet& norms, double raw, std::string_view code);

// Fills the 18 T-scores from the raw scores and percentages that CountProfile left in the profile.
void AssignTScores(ScoreProfile& profile, Sex sex);

}  // namespace fkt
