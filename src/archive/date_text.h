#pragma once
// The dates of the personal data are texts typed in any form; the calendar writes "2024.03.05.". For
// ordering and the date range of the archive they are read when they name one day unambiguously.

#include <optional>
#include <string_view>

#include "personal/calendar_date.h"

namespace fkt::archive {

// A day written year first: the year in four digits (1000 to 9999), the month in digits or by its Hungarian
// name (also shortened, with or without accents), the day in digits, parted by points, hyphens, slashes or
// spaces, with a point at the end or not: "2024.03.05.", "2024. 3. 5", "2024-03-05", "2024. március 5.",
// "2024.márc.5.". Empty for any other text and for a day that does not exist (2023.02.29.).
std::optional<CalendarDate> ParseDateText(std::string_view cp1250);

// year * 10000 + month * 100 + day: dates in their order as plain numbers.
constexpr int DayNumber(const CalendarDate& d) {
    return d.year * 10000 + d.month * 100 + d.day;
}

}  // namespace fkt::archive
