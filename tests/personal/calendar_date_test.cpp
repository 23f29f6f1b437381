/*
 * Checks the moves of a calendar date by month and back to a start date, and the Hungarian texts
 * made from dates. A move keeps the day number; where the target month lacks that day, it throws
 * DateError instead of choosing a nearer day. Expected texts with accented letters pass through
 * hu, because the results are in the CP1250 code page.
 */
#include "personal/calendar_date.h"

#include <gtest/gtest.h>

#include "platform/cp1250.h"

namespace fkt {
namespace {

using D = CalendarDate;

TEST(CalendarDate, MonthMovesKeepTheDayAcrossTheYearsEnd) {
    struct Case {
        D shown, moved;
    } next[] =
        {
            {{2024, 12, 31}, {2025, 1, 31}},
            {{2025, 1, 15}, {2025, 2, 15}},
            {{2024, 1, 29}, {2024, 2, 29}},  // a leap year's February has the 29th
            {{2024, 6, 30}, {2024, 7, 30}},
        },
      previous[] = {
          {{2025, 1, 15}, {2024, 12, 15}},
          {{2024, 1, 31}, {2023, 12, 31}},
          {{2024, 3, 29}, {2024, 2, 29}},
      };
    for (const auto& c : next) EXPECT_EQ(NextMonth(c.shown), c.moved) << DateText(c.shown);
    for (const auto& c : previous) EXPECT_EQ(PreviousMonth(c.shown), c.moved) << DateText(c.shown);
}

TEST(CalendarDate, MovesIntoAMonthWithoutTheDayAreRefused) {
    struct Case {
        D shown;
        bool next;  // else previous
        const char* missing;
    } cases[] = {
        {{2024, 1, 31}, true, "2024. február 31."}, {{2024, 12, 31}, false, "2024. november 31."},
        {{2023, 1, 29}, true, "2023. február 29."}, {{2100, 3, 29}, false, "2100. február 29."},
        {{2024, 5, 31}, true, "2024. június 31."},  {{2024, 3, 30}, false, "2024. február 30."},
    };
    for (const auto& c : cases) {
        // Caught by hand instead of with EXPECT_THROW, because the message is examined too: it has
        // to name the date that does not exist.
        try {
            c.next ? NextMonth(c.shown) : PreviousMonth(c.shown);
            ADD_FAILURE() << "not refused: " << DateText(c.shown);
        } catch (const DateError& e) {
            EXPECT_NE(std::string(e.what()).find(hu(c.missing)), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(NextMonth({2000, 1, 29}), (D{2000, 2, 29}));  // 2000 is a leap year, 2100 is not
}

TEST(CalendarDate, BackToStartIsRefusedOnlyWhenTheStartMonthLacksTheShownDay) {
    const D start{2025, 2, 10};
    // The shown day is only a condition: February 2025 has a 28th, so the move is allowed, but the
    // result is the start date itself, the 10th.
    EXPECT_EQ(BackToStart({2030, 7, 28}, start), start);
    EXPECT_EQ(BackToStart({2024, 2, 29}, {2025, 3, 1}), (D{2025, 3, 1}));
    // February 2025 ends on the 28th, so a shown 29th is refused although the start date is valid.
    EXPECT_THROW(BackToStart({2030, 7, 29}, start), DateError);
    EXPECT_THROW(BackToStart({2030, 1, 31}, {2030, 4, 5}), DateError);
}

TEST(CalendarDate, Texts) {
    EXPECT_EQ(DateText({2024, 3, 5}), "2024.03.05.");
    EXPECT_EQ(DateText({2005, 9, 18}), "2005.09.18.");
    // Month and day are padded to two digits, the year is not padded.
    EXPECT_EQ(DateText({987, 12, 31}), "987.12.31.");
    EXPECT_EQ(YearCaption(2024), "2024.");
    EXPECT_EQ(MonthCaption(1), hu("január."));
    EXPECT_EQ(MonthCaption(12), hu("december."));
    // Counted from 0 for Sunday, unlike the months, which begin at 1; the leading spaces are part
    // of the names.
    const char* days[] = {" vas.", "hétfő", " kedd", "szerda", " csüt.", "péntek", " szomb."};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(DayName(i), hu(days[i]));
}

}  // namespace
}  // namespace fkt
