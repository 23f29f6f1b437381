/*
 * Checks which exam date texts ParseDateText turns into a calendar day, and which it refuses by
 * returning an empty result.
 */
#include "archive/date_text.h"

#include <gtest/gtest.h>

#include "platform/cp1250.h"

namespace fkt::archive {
namespace {

TEST(DateText, DaysWrittenYearFirstInTheUsualForms) {
    struct Case {
        const char* text;
        CalendarDate day;
    } cases[] = {
        {"2024.03.05.", {2024, 3, 5}},      {"2024.03.05", {2024, 3, 5}},
        {"2024. 3. 5.", {2024, 3, 5}},      {"2024-03-05", {2024, 3, 5}},
        {"2024/3/5", {2024, 3, 5}},         {" 2024.12.31. ", {2024, 12, 31}},
        {"2024. március 5.", {2024, 3, 5}}, {"2024.márc.5.", {2024, 3, 5}},
        {"2024 MARC 5", {2024, 3, 5}},      {"1999. szept. 30.", {1999, 9, 30}},
        {"2024.02.29.", {2024, 2, 29}},     {"2000. május 1", {2000, 5, 1}},
    };
    // An empty result never equals a day, so a refused text fails here too.
    for (const Case& c : cases) EXPECT_EQ(ParseDateText(hu(c.text)), c.day) << c.text;
}

TEST(DateText, TextsThatNameNoDayUnambiguously) {
    // "ma" could begin both "március" and "május", so it names no month. 2023.02.29. is refused
    // because 2023 is no leap year, while 2024.02.29. passes above.
    for (const char* text : {"", "tavaly", "2024", "2024.03", "05.03.2024", "24.03.05.", "2023.02.29.",
                             "2024.13.01.", "2024.00.10.", "2024.04.31.", "2024.03.05.12", "2024.ma.05.",
                             "2024.03.05x", "2024..03.05.x", "12345.01.01.", "0240.04.05.", "2024.03.5:00"})
        EXPECT_FALSE(ParseDateText(hu(text))) << text;
}

}  // namespace
}  // namespace fkt::archive
