/*
 * Checks how the "key=value;" lines of an import file become a subject's code, name, birth date
 * and sex. ImportValue is tested alone first, with an empty string as its answer for a missing key
 * or a line without a closing semicolon; ParseSubjectImport is then tested on whole files.
 */
#include "personal/subject_import.h"

#include <gtest/gtest.h>

#include "platform/cp1250.h"

namespace fkt {
namespace {

TEST(SubjectImport, ValueRunsFromTheFirstEqualsToTheLastSemicolon) {
    struct Case {
        platform::Lines lines;
        const char* key;
        std::string value;
    } cases[] = {
        {{"n\xE9v=Kiss Anna;"}, "n\xE9v", "Kiss Anna"},
        {{"n\xE9v=Kiss; Anna;"}, "n\xE9v", "Kiss; Anna"},  // a ";" of the name's own stays
        {{"n\xE9v=a=b;"}, "n\xE9v", "a=b"},
        {{"n\xE9v=Kiss Anna"}, "n\xE9v", ""},  // no ";"
        {{"n\xE9v=;"}, "n\xE9v", ""},
        {{"n\xE9v=Kiss;x"}, "n\xE9v", "Kiss"},
        {{"a;b=c"}, "a;b", ""},  // the only ";" stands before the "="
        {{"n\xE9v=els\xF5;", "n\xE9v=m\xE1sodik;"}, "n\xE9v", "els\xF5"},  // the first line of a key wins
        {{"N\xC9V=Kiss;", "n\xE9v =Kiss;", "n\xE9v"}, "n\xE9v", ""},       // keys compare exactly
        {{hu("kód=AB12;"), hu("szül=1990.01.02.;")}, "sz\xFCl", "1990.01.02."},
        {{}, "n\xE9v", ""},
    };
    for (const auto& c : cases) {
        // An empty file has no first line to print, hence the check before lines[0].
        EXPECT_EQ(ImportValue(c.lines, c.key), c.value) << (c.lines.empty() ? "" : c.lines[0]);
    }
}

TEST(SubjectImport, ReadsTheFourKeysAndOnlyANemOfOneIsMale) {
    const platform::Lines file = {hu("azonosító=7;"), hu("kód=kv12;"), hu("név=Kovács Éva;"),
                                  hu("szül=1990.01.02.;"), "nem=1;"};
    // The unknown first key is passed over, the code keeps its lower case, and the date keeps its
    // final point.
    EXPECT_EQ(ParseSubjectImport(file), (SubjectImport{"kv12", hu("Kovács Éva"), "1990.01.02.", Sex::Male}));

    struct Case {
        platform::Lines lines;
        Sex sex;
    } cases[] = {
        {{"nem=2;"}, Sex::Female}, {{"nem=;"}, Sex::Female},          {{"nem=1"}, Sex::Female},
        {{}, Sex::Female},         {{"nem=1;", "nem=2;"}, Sex::Male}, {{"nem= 1;"}, Sex::Female},
    };
    // Anything but a value of exactly "1" gives Female, also a missing key, " 1" with its space,
    // and "nem=1" without the semicolon.
    for (const auto& c : cases) EXPECT_EQ(ParseSubjectImport(c.lines).sex, c.sex);
}

}  // namespace
}  // namespace fkt
