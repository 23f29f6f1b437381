/*
 * Moves a date by whole months and forms the calendar's texts. The moves never shorten a day to
 * fit: each passes its target through Checked, which throws DateError when the day is missing
 * there. Months must be 1 to 12 throughout, because they index the tables of names and lengths.
 */
#include "personal/calendar_date.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "platform/cp1250.h"

namespace fkt {
namespace {

constexpr std::array<std::string_view, 12> kMonthNames = {"január",     "február", "március",  "április",
                                                          "május",      "június",  "július",   "augusztus",
                                                          "szeptember", "október", "november", "december"};

constexpr std::array<std::string_view, 7> kDayNames = {" vas.",  "hétfő",  " kedd",  "szerda",
                                                       " csüt.", "péntek", " szomb."};

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The day in another month, or DateError when that month is too short for it.
CalendarDate Checked(const CalendarDate& d) {
    // Stepping from 31 January asks for 31 February, which is above 28 or 29, so it throws.
    if (d.day < 1 || d.day > DaysInMonth(d.year, d.month)) throw DateError(d);
    return d;
}

}  // namespace

DateError::DateError(const CalendarDate& d)
    : std::runtime_error(hu("Érvénytelen dátum: ") + std::to_string(d.year) + ". " +
                         hu(kMonthNames[d.month - 1]) + " " + std::to_string(d.day) + ". " +
                         hu("nincs a naptárban. Válasszon előbb kisebb napot!")) {}

int DaysInMonth(int year, int month) {
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // February of 2000 has 29 days, divisible by 400; that of 1900 has the 28 of the table.
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

CalendarDate NextMonth(const CalendarDate& shown) {
    return Checked(shown.month == 12 ? CalendarDate{shown.year + 1, 1, shown.day}
                                     : CalendarDate{shown.year, shown.month + 1, shown.day});
}

CalendarDate PreviousMonth(const CalendarDate& shown) {
    return Checked(shown.month == 1 ? CalendarDate{shown.year - 1, 12, shown.day}
                                    : CalendarDate{shown.year, shown.month - 1, shown.day});
}

CalendarDate BackToStart(const CalendarDate& shown, const CalendarDate& start) {
    // Called for its exception alone. With day 31 shown and a start date of 10 June, 31 June is
    // tested and refused, although 10 June itself exists.
    Checked({start.year, start.month, shown.day});
    return start;
}

std::string DateText(const CalendarDate& d) {
    char text[32];
    // The zero padding gives month and day two digits, so 5 March 2024 becomes "2024.03.05.".
    std::snprintf(text, sizeof text, "%d.%02d.%02d.", d.year, d.month, d.day);
    return text;
}

std::string YearCaption(int year) {
    return std::to_string(year) + ".";
}

std::string MonthCaption(int month) {
    return hu(kMonthNames[month - 1]) + ".";
}

std::string DayName(int column) {
    return hu(kDayNames[column]);
}

}  // namespace fkt
