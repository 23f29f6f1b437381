#include "personal/code_name.h"

#include <gtest/gtest.h>

#include "platform/cp1250.h"

namespace fkt {
namespace {

TEST(CodeName, CleanCodeKeepsOneComponentInsideItsFolder) {
    struct Case {
        std::string given, code;
    } cases[] = {
        {"abc12", "abc12"},  // the letters keep their case: only typing upper-cases them
        {hu("kovács ödön"), hu("kovács ödön")},
        {"..\\..\\windows\\x", "windowsx"},
        {"../etc/passwd", "etcpasswd"},
        {"..", ""},
        {".", ""},
        {" . .x", "x"},
        {"a.b", "a.b"},  // a point inside is part of the name
        {"a..b.", "a..b."},
        {"c:x", "cx"},
        {"a*b?c\"d<e>f|g", "abcdefg"},
        {std::string("a\tb\nc\x01\x1F\x7F\0", 9), "abc"},
        {std::string("a\0b", 3), "ab"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CleanCode(c.given), c.code) << c.given;
    for (const auto& c : cases) EXPECT_EQ(CleanCode(c.code), c.code) << "cleaning twice changes nothing";

    struct Typed {
        std::string typed, code;
    } typed[] = {
        {"abc12", "ABC12"},
        {hu("kovács ödön"), hu("KOVÁCS ÖDÖN")},  // accented letters are upper-cased too
        {hu("őű"), hu("ŐŰ")},
        {"\xDF\xB5", "\xDF\xB5"},  // letters without an upper case in the code page stay
    };
    for (const auto& c : typed) EXPECT_EQ(TypedCode(c.typed), c.code) << c.typed;
}

TEST(CodeName, SingleLineTextHoldsNoControlCharacter) {
    struct Case {
        std::string text, line;
    } cases[] = {
        {"Line1\r\nLine2", "Line1 Line2"},
        {"a\rb\nc", "a b c"},
        {"a\tb", "a b"},
        {"\r\n\r\n", "  "},
        {std::string("a\0b\x07\x1B\x7F"
                     "c",
                     7),
         "abc"},
        {"\x81\x83\x88\x90\x98", ""},  // the code page's five unassigned bytes are control characters
        {hu("Ős Ű €„”"), hu("Ős Ű €„”")},
    };
    for (const auto& c : cases) EXPECT_EQ(SingleLineText(c.text), c.line) << c.text;
}

TEST(CodeName, OnlyAtoZOfAnArchiveNameMatchTheCode) {
    const std::vector<std::string> codes = {ArchiveCode("abc.fkt"), ArchiveCode(hu("ábel.fkt")),
                                            ArchiveCode(hu("ÖDÖN.FKT")), ArchiveCode("x.y.fkt")};
    EXPECT_EQ(codes, (std::vector<std::string>{"ABC", hu("áBEL"), hu("ÖDÖN"), "X"}));
    struct Case {
        std::string code;
        std::optional<std::size_t> match;
    } cases[] = {
        {"ABC", 0},
        {"abc", std::nullopt},  // the code is compared as it stands
        {"ABCD", std::nullopt},
        {"AB", std::nullopt},
        {TypedCode(hu("ábel")), std::nullopt},  // a lower-case accented letter of a name never matches
        {hu("áBEL"), 1},                        // the code of the file name itself
        {hu("ÖDÖN"), 2},
        {"X", 3},  // the part before the first point
        {"X.Y", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(FindArchivedCode(codes, c.code), c.match) << c.code;
}

}  // namespace
}  // namespace fkt
