#include "marking/mark_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/mark_code.h"

namespace fkt {
namespace {

// What each typed character gives: a code, "." while a code waits for its second letter, "?" for no code.
std::string Typed(MarkKeys& keys, const std::string& text) {
    std::string out;
    for (char c : text) {
        const int r = keys.type(c);
        out += r > 0 ? "[" + std::string(MarkCodeOf(r).code) + "]" : r == MarkKeys::Waiting ? "." : "?";
    }
    return out;
}

TEST(MarkKeys, EveryCodeByItsTwoLettersInEitherCase) {
    for (const MarkCode& m : kMarkCodes) {
        const std::string upper(m.code), lower{char(upper[0] - 'A' + 'a'), char(upper[1] - 'A' + 'a')};
        for (const std::string& typed : {upper, lower, std::string{lower[0], upper[1]}}) {
            MarkKeys keys;
            EXPECT_EQ(keys.type(typed[0]), MarkKeys::Waiting) << typed;
            EXPECT_EQ(keys.pending(), upper[0]);
            EXPECT_EQ(keys.type(typed[1]), m.number) << typed;
            EXPECT_EQ(keys.pending(), 0);
        }
    }
}

TEST(MarkKeys, SequencesOfLetters) {
    struct Case {
        const char* typed;
        const char* gives;
    } cases[] = {
        {"evne", ".[EV].[NE]"}, {"eeii", ".[EE].[II]"},
        {"een", ".[EE]."},    // a third letter begins the next code
        {"ene", "..[NE]"},    // "EN" is no code, but its N begins one
        {"exev", ".?.[EV]"},  // a letter that begins nothing forgets the E
        {"vwx", "???"},       // letters that no code begins with
        {"e1v", ".??"},       // a character between the letters
        {"kmKM", ".[KM].[KM]"},
    };
    for (const Case& c : cases) {
        MarkKeys keys;
        EXPECT_EQ(Typed(keys, c.typed), c.gives) << c.typed;
    }
}

TEST(MarkKeys, ResetForgetsTheFirstLetter) {
    MarkKeys keys;
    keys.type('e');
    keys.reset();
    EXPECT_EQ(keys.pending(), 0);
    EXPECT_EQ(keys.type('v'), MarkKeys::NoCode);
}

}  // namespace
}  // namespace fkt
