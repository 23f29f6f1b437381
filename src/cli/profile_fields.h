/*
 * Binds each output name to a pointer to a ScoreProfile member, so that one loop over a table can
 * write the names and another the values. Both loops take their order from the table, so moving an
 * entry moves its heading and its figure together.
 */
#pragma once
// The figures of a ScoreProfile by name, in the order of fktscore's JSON and CSV output.

#include <array>
#include <cstdint>
#include <string_view>

#include "model/score_profile.h"

namespace fkt::cli {

// Holds no figure itself: the value comes from applying the pointer to a profile, as in
// p.*f.field.
struct ScoreField {
    std::string_view name;
    double ScoreProfile::*field;
};
// Separate from ScoreField because a pointer to a std::uint8_t member cannot stand in for one to a
// double.
struct ByteField {
    std::string_view name;
    std::uint8_t ScoreProfile::*field;
};

// The raw scores of the eleven codes (Raw_NE includes EE, Raw_NI includes II).
inline constexpr std::array<ScoreField, 11> kRawScores{{
    {"Raw_EV", &ScoreProfile::Raw_EV},
    {"Raw_IV", &ScoreProfile::Raw_IV},
    {"Raw_MV", &ScoreProfile::Raw_MV},
    {"Raw_NE", &ScoreProfile::Raw_NE},
    {"Raw_NI", &ScoreProfile::Raw_NI},
    {"Raw_NM", &ScoreProfile::Raw_NM},
    {"Raw_EE", &ScoreProfile::Raw_EE},
    {"Raw_II", &ScoreProfile::Raw_II},
    {"Raw_KE", &ScoreProfile::Raw_KE},
    {"Raw_KI", &ScoreProfile::Raw_KI},
    {"Raw_KM", &ScoreProfile::Raw_KM},
}};

// The stated size must follow the list: an entry too many does not compile, while a missing one
// leaves an empty name and a null member pointer at the end.
inline constexpr std::array<ScoreField, 6> kSums{{
    {"Sum_OD", &ScoreProfile::Sum_OD},
    {"Sum_ED", &ScoreProfile::Sum_ED},
    {"Sum_NP", &ScoreProfile::Sum_NP},
    {"Sum_E", &ScoreProfile::Sum_E},
    {"Sum_I", &ScoreProfile::Sum_I},
    {"Sum_M", &ScoreProfile::Sum_M},
}};

inline constexpr std::array<ByteField, 9> kPercentages{{
    {"Pct_OD", &ScoreProfile::Pct_OD},
    {"Pct_ED", &ScoreProfile::Pct_ED},
    {"Pct_NP", &ScoreProfile::Pct_NP},
    {"Pct_E", &ScoreProfile::Pct_E},
    {"Pct_I", &ScoreProfile::Pct_I},
    {"Pct_M", &ScoreProfile::Pct_M},
    {"Pct_EE", &ScoreProfile::Pct_EE},
    {"Pct_II", &ScoreProfile::Pct_II},
    {"Pct_EE_II", &ScoreProfile::Pct_EE_II},
}};

// These columns stay in the CSV when no picture is marked; AppendCsvRow then leaves their values
// blank.
inline constexpr std::array<ByteField, 18> kTScores{{
    {"T_OD", &ScoreProfile::T_OD},
    {"T_ED", &ScoreProfile::T_ED},
    {"T_NP", &ScoreProfile::T_NP},
    {"T_EXP", &ScoreProfile::T_EXP},
    {"T_INP", &ScoreProfile::T_INP},
    {"T_IMP", &ScoreProfile::T_IMP},
    {"T_EE", &ScoreProfile::T_EE},
    {"T_II", &ScoreProfile::T_II},
    {"T_EE_II", &ScoreProfile::T_EE_II},
    {"T_EV", &ScoreProfile::T_EV},
    {"T_NE", &ScoreProfile::T_NE},
    {"T_KE", &ScoreProfile::T_KE},
    {"T_IV", &ScoreProfile::T_IV},
    {"T_NI", &ScoreProfile::T_NI},
    {"T_KI", &ScoreProfile::T_KI},
    {"T_MV", &ScoreProfile::T_MV},
    {"T_NM", &ScoreProfile::T_NM},
    {"T_KM", &ScoreProfile::T_KM},
}};

}  // namespace fkt::cli
