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

namespace detail {
// The numbers of the codes by their two letters, A..Z each; 0 for every other pair.
inline constexpr auto kCodeByLetters = [] {
    std::array<unsigned char, 26 * 26> table{};
    for (const MarkCode& m : kMarkCodes)
        table[(m.code[0] - 'A') * 26 + (m.code[1] - 'A')] = static_cast<unsigned char>(m.number);
    return table;
}();
constexpr bool IsCapital(char c) {
    return c >= 'A' && c <= 'Z';
}
}  // namespace detail

// The number of the code of these two letters (exact, case-sensitive), or 0 when they are none of the eleven.
// Every count of a file's marks asks this for each cell, so it is one look-up in a table of letter pairs.
constexpr int MarkCodeNumber(char first, char second) {
    if (!detail::IsCapital(first) || !detail::IsCapital(second)) return 0;
    return detail::kCodeByLetters[(first - 'A') * 26 + (second - 'A')];
}
// The same for a text, 0 for one that is not two letters long.
constexpr int MarkCodeNumber(std::string_view text) {
    return text.size() == 2 ? MarkCodeNumber(text[0], text[1]) : 0;
}

constexpr bool IsMarkCode(std::string_view text) {
    return MarkCodeNumber(text) != 0;
}

// The code of a number 1..11.
constexpr const MarkCode& MarkCodeOf(int number) {
    return kMarkCodes[number - 1];
}

namespace detail {
// The column of each code by its number; 0 (no column) for number 0, which stands for no code.
inline constexpr auto kColumnByNumber = [] {
    std::array<unsigned char, kMarkCodes.size() + 1> columns{};
    for (const MarkCode& m : kMarkCodes)
        columns[std::size_t(m.number)] = static_cast<unsigned char>(m.column);
    return columns;
}();
}  // namespace detail

// The number (0..11, 0: no code) is of a code of this column (1..3). One look-up, no branch, so that counting
// the cells of a file costs no guess on their marks.
constexpr bool IsCodeOfColumn(int number, int column) {
    return detail::kColumnByNumber[std::size_t(number)] == column;
}

}  // namespace fkt
