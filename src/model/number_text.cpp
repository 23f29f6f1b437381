/*
 * Formats figures as text.
 */
#include "model/number_text.h"

#include <charconv>

namespace fkt {

std::string OneDecimal(double value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    // A failed conversion yields an empty text, padded below to four spaces.
    std::string text(buffer, ec == std::errc() ? end : buffer);
    // "3.5" gets one space; "12.0" stays; "100.0" keeps five characters.
    if (text.size() < 4) text.insert(0, 4 - text.size(), ' ');
    return text;
}

std::string Digits(unsigned value) {
    return std::to_string(value);
}

}  // namespace fkt
