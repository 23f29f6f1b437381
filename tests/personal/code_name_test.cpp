#include "personal/code_name.h"

#include <gtest/gtest.h>

#include "platform/cp1250.h"

namespace fkt {
namespace {

TEST(CodeName, CleanCodeKeepsOneComponentInsideItsFolder) {
    struct Case {
        std::string typed, code;
    } cases[] = {
        {"abc12", "ABC12"},
        {hu("kovács ödön"), hu("KOVÁCS ÖDÖN")},  // accented letters are upper-cased too
        {hu("őű"), hu("ŐŰ")},
        {"\xDF\xB5", "\xDF\xB5"},  // letters without an upper case in the code page stay
        {"..\\..\\windows\\x", "WINDOWSX"},
        {"../etc/passwd", "ETCPASSWD"},
        {"..", ""},
        {".", ""},
        {" . .x", "X"},
        {"a.b", "A.B"},  // a point inside is part of the name
        {"a..b.", "A..B."},
        {"c:x", "CX"},
        {"a*b?c\"d<e>f|g", "ABCDEFG"},
        {std::string("a\tb\nc\x01\x1F\x7F", 9), "ABC"},
        {std::string("a\0b", 3), "AB"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CleanCode(c.typed), c.code) << c.typed;
    for (const auto& c : cases) EXPECT_EQ(CleanCode(c.code), c.code) << "cleaning twice changes nothing";
}

TEST(CodeName, OnlyAtoZOfAnArchiveNameMatchTheCode) {
    const std::vector<std::string> codes = {ArchiveCode("abc.fkt"), ArchiveCode(hu("ábel.fkt")),
                                            ArchiveCode(hu("ÖDÖN.FKT")), ArchiveCode("x.y.fkt")};
    EXPECT_EQ(codes, (std::vector<std::string>{"ABC", hu("áBEL"), hu("ÖDÖN"), "X.Y"}));
    struct Case {
        std::string code;
        std::optional<std::size_t> match;
    } cases[] = {
        {"ABC", 0},
        {"abc", std::nullopt},  // the code is compared as it stands
        {"ABCD", std::nullopt},
        {"AB", std::nullopt},
        {CleanCode(hu("ábel")), std::nullopt},  // a lower-case accented letter of a name never matches
        {hu("ÖDÖN"), 2},
        {"X.Y", 3},
        {"X", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(FindArchivedCode(codes, c.code), c.match) << c.code;
}

}  // namespace
}  // namespace fkt
