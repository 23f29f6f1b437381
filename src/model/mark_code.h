#pragma once
// The eleven factor codes, each bound to one column of the marking grid and numbered 1 to 11.

#include <array>
#include <string_view>

namespace fkt {

struct MarkCode {
    std::string_view code;           // "EV"
    int number;                      // MarkCodeNumber, 1..11
    int column;                      // 1 O-D, 2 E-D, 3 N-P
    std::string_view parenthesised;  // "(EV)"
};

inline constexpr std::array<MarkCode, 11> kMarkCodes{{
    {"EV", 1, 1, "(EV)"},
    {"IV", 2, 1, "(IV)"},
    {"MV", 3, 1, "(MV)"},
    {"NE", 4, 2, "(NE)"},
    {"EE", 5, 2, "(EE)"},
    {"NI", 6, 2, "(NI)"},
    {"II", 7, 2, "(II)"},
    {"NM", 8, 2, "(NM)"},
    {"KE", 9, 3, "(KE)"},
    {"KI", 10, 3, "(KI)"},
    {"KM", 11, 3, "(KM)"},
}};

// The number of a code (exact, case-sensitive), or 0 when the text is none of the eleven.
constexpr int MarkCodeNumber(std::string_view text) {
    for (const auto& m : kMarkCodes)
        if (m.code == text) return m.number;
    return 0;
}

constexpr bool IsMarkCode(std::string_view text) {
    return MarkCodeNumber(text) != 0;
}

// The code of a number 1..11.
constexpr const MarkCode& MarkCodeOf(int number) {
    return kMarkCodes[number - 1];
}

}  // namespace fkt
