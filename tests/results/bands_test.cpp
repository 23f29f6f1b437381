/*
 * Checks how a T-score is turned into a band word and a column, and how the word is turned into a
 * qualifier.
 */
#include "results/bands.h"

#include <gtest/gtest.h>

#include "platform/cp1250.h"

namespace fkt {
namespace {

// Word and column do not change together: 70 is still emelkedett but already in column 4, and
// magas starts at 71. Above 100 there is neither word nor column.
TEST(Bands, WordAndColumnAtEveryBoundary) {
    struct Case {
        int t;
        const char* word;
        std::optional<int> column;
    } cases[] = {
        {0, "alacsony", 1},    {39, "alacsony", 1},     {40, "norm.", 2},        {60, "norm.", 2},
        {61, "emelkedett", 3}, {69, "emelkedett", 3},   {70, "emelkedett", 4},   {71, "magas", 4},
        {100, "magas", 4},     {101, "", std::nullopt}, {255, "", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BandWord(c.t), c.word) << c.t;
        EXPECT_EQ(BandColumn(c.t), c.column) << c.t;
    }
}

// Words are compared case-sensitively, and an unknown one gives an empty qualifier.
TEST(Bands, Qualifier) {
    EXPECT_EQ(Qualifier("magas"), "fokozott");
    EXPECT_EQ(Qualifier("emelkedett"), "fokozott");
    EXPECT_EQ(Qualifier("norm."), "\xE1tlagos");  // code page 1250
    EXPECT_EQ(Qualifier("norm."), hu("átlagos"));
    EXPECT_EQ(Qualifier("alacsony"), "alacsony");
    EXPECT_EQ(Qualifier(""), "");
    EXPECT_EQ(Qualifier("Magas"), "");
}

}  // namespace
}  // namespace fkt
