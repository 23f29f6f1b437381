/*
 * Checks the norm tables that turn percentages, raw scores and GCR totals into T-scores for men
 * and women. Chosen entries are tested at the places where a column jumps or starts to repeat,
 * then every entry is compared with a transcribed fixture file, and the columns are checked for
 * falling values. The last test runs counting and T-score assignment together on the worked
 * example.
 */
#include "results/norms.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "marking/gcr.h"
#include "results/marks_fixture.h"
#include "results/profile.h"
#include "support/temp_drive.h"

namespace fkt {
namespace {

const NormSet& Men() {
    return NormSetFor(Sex::Male);
}
const NormSet& Women() {
    return NormSetFor(Sex::Female);
}

// A percent row covers two values, except the first, which covers 0 to 2. So men's EXP is 20 up to
// 2, 21 at 3 and 4, and 22 at 5. Men's IMP falls from 55 to 53 at 33 and 34 before it rises to 59;
// that dip belongs to the table and must not be smoothed out.
TEST(Norms, PercentEntriesIrregularAndAtRunBoundaries) {
    struct Case {
        Sex sex;
        const char* key;
        int percent;
        int t;
    } cases[] = {
        {Sex::Female, "OD", 47, 74},    {Sex::Male, "EXP", 0, 20},      {Sex::Male, "EXP", 2, 20},
        {Sex::Male, "EXP", 3, 21},      {Sex::Male, "EXP", 4, 21},      {Sex::Male, "EXP", 5, 22},
        {Sex::Male, "EXP", 96, 80},     {Sex::Male, "EXP", 97, 83},     {Sex::Male, "EXP", 100, 83},
        {Sex::Male, "IMP", 31, 55},     {Sex::Male, "IMP", 32, 55},     {Sex::Male, "IMP", 33, 53},
        {Sex::Male, "IMP", 34, 53},     {Sex::Male, "IMP", 35, 59},     {Sex::Male, "IMP", 36, 59},
        {Sex::Female, "SumEE", 10, 57}, {Sex::Male, "SumEE", 20, 75},   {Sex::Male, "SumEE", 21, 79},
        {Sex::Male, "SumEE", 100, 79},  {Sex::Male, "SumII", 20, 76},   {Sex::Male, "SumII", 21, 77},
        {Sex::Male, "SumEI", 34, 78},   {Sex::Male, "SumEI", 35, 80},   {Sex::Female, "SumEE", 24, 80},
        {Sex::Female, "SumEE", 25, 82}, {Sex::Female, "SumII", 24, 80}, {Sex::Female, "SumII", 25, 82},
        {Sex::Female, "SumEI", 28, 76}, {Sex::Female, "SumEI", 29, 79}, {Sex::Female, "SumEI", 100, 79},
        {Sex::Female, "EXP", 100, 84},  {Sex::Female, "IMP", 0, 26},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LookUpPercentNorm(NormSetFor(c.sex), c.percent, c.key), c.t)
            << (c.sex == Sex::Male ? "men " : "women ") << c.key << " " << c.percent;
}

// Raw scores go in steps of a half, so the row index is twice the score: 3.5 is row 7, counted
// from 0. Women's NE jumps from 57 at 5.5 to 82 at 6 and keeps that value to the end.
TEST(Norms, RawEntriesIrregularAndAtRunBoundaries) {
    struct Case {
        Sex sex;
        const char* code;
        double raw;
        int t;
    } cases[] = {
        {Sex::Male, "EV", 3.5, 58},   {Sex::Male, "EV", 0, 35},      {Sex::Male, "EV", 9.5, 80},
        {Sex::Male, "EV", 10, 82},    {Sex::Male, "EV", 18.5, 82},   {Sex::Male, "NE", 17.5, 84},
        {Sex::Male, "NE", 18.5, 86},  {Sex::Male, "NI", 6, 76},      {Sex::Male, "NI", 6.5, 77},
        {Sex::Male, "KM", 8, 80},     {Sex::Male, "KM", 8.5, 84},    {Sex::Female, "NE", 5.5, 57},
        {Sex::Female, "NE", 6, 82},   {Sex::Female, "NE", 18.5, 82}, {Sex::Female, "KI", 7, 76},
        {Sex::Female, "KI", 7.5, 80}, {Sex::Female, "KI", 8, 84},    {Sex::Female, "EV", 11.5, 87},
        {Sex::Female, "EV", 12, 89},  {Sex::Female, "MV", 4.5, 80},  {Sex::Female, "MV", 5, 82},
        {Sex::Female, "KE", 9, 80},   {Sex::Female, "KE", 9.5, 82},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LookUpRawNorm(NormSetFor(c.sex), c.raw, c.code), c.t)
            << (c.sex == Sex::Male ? "men " : "women ") << c.code << " " << c.raw;
}

// Every entry of every table, both sexes, against tests/fixtures/norm_tables.txt, transcribed by hand from
// the published tables and not from the program's arrays: each entry is looked up as a score would be.
TEST(Norms, EveryEntryAsTranscribed) {
    std::istringstream fixture(test::fixture("norm_tables.txt"));
    std::map<std::string, int> columns;  // "men percent", ...: the columns checked
    std::set<std::string> seen;
    // A data line holds sex, table, key and then the entries. The key is read for the gcr table as
    // well, so its lines need a word there; otherwise the first entry would be taken for the key.
    for (std::string line; std::getline(fixture, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string sexName, table, key;
        fields >> sexName >> table >> key;
        const Sex sex = sexName == "men" ? Sex::Male : Sex::Female;
        // The choice above treats anything but men as women, so a misspelt sex has to be stopped
        // here.
        ASSERT_TRUE(sexName == "men" || sexName == "women") << line;
        std::vector<int> entries;
        // Reading ends at the first field that is not a number. A damaged line therefore comes out
        // short and fails the size check before its entries are indexed.
        for (int t = 0; fields >> t;) entries.push_back(t);
        SCOPED_TRACE(sexName + " " + table + " " + key);
        ++columns[sexName + " " + table];
        // A repeated column could otherwise make up the count for one that is absent.
        EXPECT_TRUE(seen.insert(sexName + " " + table + " " + key).second) << "twice";
        const NormSet& norms = NormSetFor(sex);
        if (table == "percent") {
            ASSERT_EQ(entries.size(), std::size_t(kPercentNormRows));
            for (int percent = 0; percent <= 100; ++percent) {
                // Integer division pairs the values: 3 and 4 give row 2, 99 and 100 give row 50.
                // The first case is needed for 0, which the formula would put in row 0.
                const int row = percent <= 2 ? 1 : (percent + 1) / 2;  // 0-2 %, 3-4 %, ..., 99-100 %
                EXPECT_EQ(LookUpPercentNorm(norms, percent, key), entries[row - 1]) << percent << " %";
            }
        } else if (table == "raw") {
            ASSERT_EQ(entries.size(), std::size_t(kRawNormRows));
            for (int halves = 0; halves < kRawNormRows; ++halves)
                EXPECT_EQ(LookUpRawNorm(norms, halves / 2.0, key), entries[halves]) << halves / 2.0;
        } else {
            ASSERT_EQ(table, "gcr");
            ASSERT_EQ(entries.size(), 37u);
            // 37 entries in half steps cover the totals from 0 to 18.
            for (int halves = 0; halves < 37; ++halves)
                EXPECT_EQ(GcrTScore(halves / 2.0, sex), entries[halves]) << halves / 2.0;
        }
    }
    // The loop checks only what the fixture holds, so an empty or shortened file would pass
    // without this comparison.
    const std::map<std::string, int> every{{"men percent", 9},   {"men raw", 9},   {"men gcr", 1},
                                           {"women percent", 9}, {"women raw", 9}, {"women gcr", 1}};
    EXPECT_EQ(columns, every);
}

// A mistyped entry almost always breaks the rise of its column; the norms break it in one place only.
TEST(Norms, ColumnsRiseExceptMensImpRow17) {
    for (Sex sex : {Sex::Male, Sex::Female}) {
        const NormSet& n = NormSetFor(sex);
        for (std::size_t k = 0; k < n.percent.size(); ++k)
            for (int row = 2; row <= kPercentNormRows; ++row) {
                const bool known = sex == Sex::Male && kPercentNormKeys[k] == "IMP" && row == 17;
                if (!known) {
                    EXPECT_GE(n.percent[k][row - 1], n.percent[k][row - 2]) << kPercentNormKeys[k] << row;
                }
            }
        for (std::size_t k = 0; k < n.raw.size(); ++k)
            for (int row = 1; row < kRawNormRows; ++row)
                EXPECT_GE(n.raw[k][row], n.raw[k][row - 1]) << kRawNormCodes[k] << row;
    }
}

// Inputs are clamped to the first or last row instead of being refused, and a raw score between
// two rows takes the lower: 3.7 reads the row of 3.5 and gives 58. Keys are case-sensitive, and an
// unknown one gives 0 without an error.
TEST(Norms, InputsOutsideTheTablesTakeTheNearestRowAndUnknownKeysGiveZero) {
    EXPECT_EQ(LookUpRawNorm(Men(), 19, "NE"), 86);  // the row of 18.5
    EXPECT_EQ(LookUpRawNorm(Men(), 24, "NE"), 86);
    EXPECT_EQ(LookUpRawNorm(Women(), 20, "EV"), 89);
    EXPECT_EQ(LookUpRawNorm(Men(), -1, "EV"), 35);
    EXPECT_EQ(LookUpRawNorm(Men(), 3.7, "EV"), 58);  // between rows: the lower
    EXPECT_EQ(LookUpPercentNorm(Men(), 101, "EXP"), 83);
    EXPECT_EQ(LookUpPercentNorm(Men(), 200, "EXP"), 83);
    EXPECT_EQ(LookUpPercentNorm(Men(), -5, "EXP"), 20);
    for (const char* unknown : {"", "od", "EE", "SumEe", "ODX"}) {
        EXPECT_EQ(LookUpPercentNorm(Men(), 50, unknown), 0) << unknown;
        EXPECT_EQ(LookUpRawNorm(Men(), 3, unknown), 0) << unknown;
    }
    EXPECT_EQ(LookUpRawNorm(Men(), 3, "OD"), 0);  // a percent key is no raw code
}

TEST(AssignTScores, WorkedExampleForBothSexes) {
    ScoreProfile s;
    CountProfile(test::WorkedExample(), s);
    // Taken before any T-score is assigned, to be compared at the end.
    const ScoreProfile counted = s;

    AssignTScores(s, Sex::Male);
    // Widened to int, so that a failure prints numbers and the 18 scores compare as one list.
    const int men[] = {s.T_OD, s.T_ED, s.T_NP, s.T_EXP, s.T_INP, s.T_IMP, s.T_EE, s.T_II, s.T_EE_II,
                       s.T_EV, s.T_IV, s.T_MV, s.T_NE,  s.T_NI,  s.T_NM,  s.T_KE, s.T_KI, s.T_KM};
    EXPECT_EQ(std::vector<int>(std::begin(men), std::end(men)),
              (std::vector<int>{66, 43, 44, 49, 56, 50, 50, 56, 50, 60, 59, 54, 45, 62, 53, 51, 47, 44}));

    // Runs on the same profile again, so the women's values must replace the men's completely.
    AssignTScores(s, Sex::Female);
    const int women[] = {s.T_OD, s.T_ED, s.T_NP, s.T_EXP, s.T_INP, s.T_IMP, s.T_EE, s.T_II, s.T_EE_II,
                         s.T_EV, s.T_IV, s.T_MV, s.T_NE,  s.T_NI,  s.T_NM,  s.T_KE, s.T_KI, s.T_KM};
    EXPECT_EQ(std::vector<int>(std::begin(women), std::end(women)),
              (std::vector<int>{63, 45, 43, 49, 54, 52, 50, 53, 50, 57, 59, 56, 47, 61, 54, 50, 47, 45}));

    // only the T-scores change with the sex
    ScoreProfile withoutT = s;
    // With the 18 T-scores set back to 0, as they were after counting, the profile must equal the
    // copy: assignment may not touch the counts, sums or percentages.
    withoutT.T_OD = withoutT.T_ED = withoutT.T_NP = withoutT.T_EXP = withoutT.T_INP = withoutT.T_IMP = 0;
    withoutT.T_EE = withoutT.T_II = withoutT.T_EE_II = withoutT.T_EV = withoutT.T_IV = withoutT.T_MV = 0;
    withoutT.T_NE = withoutT.T_NI = withoutT.T_NM = withoutT.T_KE = withoutT.T_KI = withoutT.T_KM = 0;
    EXPECT_EQ(withoutT, counted);
}

}  // namespace
}  // namespace fkt
