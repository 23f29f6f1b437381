#pragma once

#include <cstdint>

namespace fkt {

// The scoring of the current examination: raw scores, the profile's sums, percentages and the 18 T-scores.
// Every raw score and sum is a multiple of 0.5, held exactly. All zero before the first computation.
struct ScoreProfile {
    std::uint8_t AnswerCount = 0;

    double Raw_EV = 0, Raw_IV = 0, Raw_MV = 0;
    double Raw_NE = 0, Raw_NI = 0, Raw_NM = 0;  // Raw_NE includes EE, Raw_NI includes II
    double Raw_EE = 0, Raw_II = 0;
    double Raw_KE = 0, Raw_KI = 0, Raw_KM = 0;

    double Sum_OD = 0, Sum_ED = 0, Sum_NP = 0;
    double Sum_E = 0, Sum_I = 0, Sum_M = 0;

    std::uint8_t Pct_OD = 0, Pct_ED = 0, Pct_NP = 0;
    std::uint8_t Pct_E = 0, Pct_I = 0, Pct_M = 0;
    std::uint8_t Pct_EE = 0, Pct_II = 0, Pct_EE_II = 0;

    std::uint8_t T_OD = 0, T_ED = 0, T_NP = 0;
    std::uint8_t T_EXP = 0, T_INP = 0, T_IMP = 0;
    std::uint8_t T_EE = 0, T_II = 0, T_EE_II = 0;
    std::uint8_t T_EV = 0, T_NE = 0, T_KE = 0;
    std::uint8_t T_IV = 0, T_NI = 0, T_KI = 0;
    std::uint8_t T_MV = 0, T_NM = 0, T_KM = 0;

    bool operator==(const ScoreProfile&) const = default;
};

}  // namespace fkt
