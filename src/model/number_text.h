#pragma once
// The text forms of the figures, independent of any locale.

#include <string>

namespace fkt {

// A raw score or a sum: one decimal, a point, right-aligned in 4 characters: " 3.5", "12.0".
std::string OneDecimal(double value);

// A count, a percentage or a T-score: plain decimal digits.
std::string Digits(unsigned value);

}  // namespace fkt
