#pragma once
// The calendar's dates: the month moves, the return to the start date, and the texts it shows and writes.

#include <stdexcept>
#include <string>

namespace fkt {

struct CalendarDate {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;

    bool operator==(const CalendarDate&) const = default;
};

// A move refused because the day does not exist in the target month; what() names that date.
class DateError : public std::runtime_error {
public:
    explicit DateError(const CalendarDate& missing);
};

int DaysInMonth(int year, int month);

// The same day in the next or the previous month (across the year's end); DateError when it lacks the day.
CalendarDate NextMonth(const CalendarDate& shown);
CalendarDate PreviousMonth(const CalendarDate& shown);
// "mai nap": the start date, refused (DateError) when the shown day does not exist in the start date's month.
CalendarDate BackToStart(const CalendarDate& shown, const CalendarDate& start);

// "2024.03.05.": the year in plain digits, month and day with two digits, each followed by a point.
std::string DateText(const CalendarDate& date);
// The captions of the shown month: "2024." and "március." (code page 1250).
std::string YearCaption(int year);
std::string MonthCaption(int month);
// The name of a day for the heading cells, Sunday first: 0 " vas." .. 6 " szomb." (code page 1250).
std::string DayName(int column);

}  // namespace fkt
