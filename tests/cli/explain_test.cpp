// fktscore --explain: the trail of every figure against the figures of --json and of the results sheet.

#include "cli/explain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cli/random_exams.h"
#include "marking/gcr.h"
#include "model/number_text.h"
#include "platform/cp1250.h"
#include "results/bands.h"
#include "results/norms.h"
#include "results/profile.h"
#include "results/results_sheet.h"
#include "results/score_trail.h"
#include "support/temp_drive.h"

namespace fkt::cli {
namespace {

using Json = nlohmann::json;

GcrKeys ShippedKeys() {
    return ReadGcrKeys(platform::Drive(FKT_SHIPPED_TREE));
}

// The cell of the results sheet's profile table that shows a percentage figure: its % and its T.
struct SheetCells {
    int column, row;  // of the percentage; the T-score one column or row further
    bool inRow;       // the E, I, M rows (T in column 6) rather than the sums' columns (T in row 6)
};

SheetCells PercentCells(const std::string& figure) {
    if (figure == "EXP") return {5, 1, true};
    if (figure == "INP") return {5, 2, true};
    if (figure == "IMP") return {5, 3, true};
    if (figure == "OD") return {1, 5, false};
    if (figure == "ED") return {2, 5, false};
    return {3, 5, false};  // NP
}

// Every number of --explain --json against --json and the results sheet, over random markings of both
// sexes, against the shipped key and against a key that rewards some of every picture's marks.
TEST(Explain, EveryNumberIsTheOneJsonAndTheResultsSheetShow) {
    test::RandomExams exams(14);
    GcrKeys generous;
    for (int p = 1; p <= kPictureCount; ++p)
        generous[p - 1] = {std::string(MarkCodeOf(p % 11 + 1).code),
                           std::string(MarkCodeOf((p + 4) % 11 + 1).code)};

    for (int n = 0; n < 400; ++n) {
        SCOPED_TRACE("file " + std::to_string(n));
        const MarkingGrid marks = exams.Marks();
        const Sex sex = exams.AnySex();
        Scorer scorer(n % 2 ? ShippedKeys() : generous, Scorer::Keeps::Marks);
        ASSERT_TRUE(scorer.Score(test::RandomExams::File(marks, sex)));
        const FileScore& s = scorer.score();

        std::string line;
        AppendJsonLine(line, "x.fkt", scorer);
        const Json plain = Json::parse(line);
        std::string explainLine;
        AppendExplainJson(explainLine, "x.fkt", scorer);
        const Json explain = Json::parse(explainLine);
        ResultsSheet sheet;
        ScoreProfile sheetProfile;
        ComputeResults(sheet, scorer.grid(), s.name, sex, s.gcr, sheetProfile);
        ASSERT_EQ(sheetProfile, s.profile);

        EXPECT_EQ(explain["sex"], plain["sex"]);
        EXPECT_EQ(explain["AnswerCount"], plain["AnswerCount"]);
        EXPECT_EQ(std::to_string(int(explain["AnswerCount"])), sheet.Fsz);

        // Each code's pictures add up to its raw score; NE and NI take in EE and II.
        std::map<std::string, double> raw;
        EXPECT_EQ(explain["codes"].size(), 11u);
        for (const auto& [code, trail] : explain["codes"].items()) {
            for (const Json& w : trail["pictures"]) {
                EXPECT_EQ(double(w["weight"]), MarkWeight(scorer.grid(), w["picture"])) << code;
                raw[code] += double(w["weight"]);
            }
        }
        for (const char* code : {"EV", "IV", "MV", "NM", "EE", "II", "KE", "KI", "KM"})
            EXPECT_EQ(raw[code], double(plain[std::string("Raw_") + code])) << code;
        EXPECT_EQ(raw["NE"] + raw["EE"], double(plain["Raw_NE"]));
        EXPECT_EQ(raw["NI"] + raw["II"], double(plain["Raw_NI"]));

        for (const Json& sum : explain["sums"]) {
            double total = 0;
            for (const Json& v : sum["values"]) total += double(v);
            EXPECT_EQ(total, double(sum["value"])) << sum["sum"];
            EXPECT_EQ(sum["value"], plain[std::string(sum["sum"])]) << sum["sum"];
        }
        EXPECT_EQ(sheet.StringGrid2.cell(1, 4), OneDecimal(plain["Sum_OD"]));
        EXPECT_EQ(sheet.StringGrid2.cell(4, 3), OneDecimal(plain["Sum_M"]));

        for (const Json& pct : explain["percentages"]) {
            const std::string name = pct["percentage"];
            EXPECT_EQ(pct["value"], plain[name]) << name;
            if (pct.contains("exact")) {
                const double exact = 100.0 * double(pct["sum"]) / int(plain["AnswerCount"]);
                EXPECT_EQ(double(pct["exact"]), exact) << name;
                EXPECT_EQ(int(pct["value"]), RoundedPercent(pct["sum"], plain["AnswerCount"])) << name;
            } else {
                const int rest = 100 - int(plain[std::string(pct["remainderOf"][0])]) -
                                 int(plain[std::string(pct["remainderOf"][1])]);
                EXPECT_EQ(int(pct["value"]), std::max(rest, 0)) << name;
            }
        }

        // The 18 figures: value and T as --json gives them, the entry of the named table at the named row,
        // the band rules of the T-score, and the text of the results sheet.
        ASSERT_EQ(explain["figures"].size(), 18u);
        const NormSet& norms = NormSetFor(sex);
        int code = 0;
        for (const Json& f : explain["figures"]) {
            const std::string figure = f["figure"];
            SCOPED_TRACE(figure);
            EXPECT_EQ(f.size(), 7u);
            const unsigned t = f["T"];
            EXPECT_EQ(t, unsigned(plain["T_" + figure]));
            EXPECT_EQ(f["table"], plain["sex"]);
            EXPECT_EQ(f["band"], platform::cp1250ToUtf8(BandWord(int(t))));
            EXPECT_EQ(f["qualifier"], platform::cp1250ToUtf8(Qualifier(BandWord(int(t)))));
            const int row = f["row"];
            const auto rawColumn = std::find(kRawNormCodes.begin(), kRawNormCodes.end(), figure);
            if (rawColumn != kRawNormCodes.end()) {
                EXPECT_TRUE(f["value"].is_number_float());
                EXPECT_EQ(f["value"], plain["Raw_" + figure]);
                EXPECT_EQ(norms.raw[rawColumn - kRawNormCodes.begin()][row - 1], t);
                EXPECT_EQ(sheet.StringGrid2.cell(code % 3 + 1, code / 3 + 1), RawAndTScore(f["value"], t));
                ++code;
                continue;
            }
            EXPECT_TRUE(f["value"].is_number_integer());
            const std::string pctName = figure == "EXP"   ? "Pct_E"
                                        : figure == "INP" ? "Pct_I"
                                        : figure == "IMP" ? "Pct_M"
                                                          : "Pct_" + figure;
            EXPECT_EQ(f["value"], plain[pctName]);
            const std::string key = figure == "EE"      ? "SumEE"
                                    : figure == "II"    ? "SumII"
                                    : figure == "EE_II" ? "SumEI"
                                                        : figure;
            const auto percentColumn = std::find(kPercentNormKeys.begin(), kPercentNormKeys.end(), key);
            ASSERT_NE(percentColumn, kPercentNormKeys.end());
            EXPECT_EQ(norms.percent[percentColumn - kPercentNormKeys.begin()][row - 1], t);
            if (figure == "EE" || figure == "II" || figure == "EE_II") {
                const int superegoRow = figure == "EE" ? 1 : figure == "II" ? 2 : 3;
                if (const auto column = BandColumn(int(t))) {
                    EXPECT_TRUE(
                        sheet.StringGrid3.cell(*column, superegoRow).ends_with("/" + std::to_string(t)));
                }
                continue;
            }
            const SheetCells cells = PercentCells(figure);
            EXPECT_EQ(sheet.StringGrid2.cell(cells.column, cells.row), Digits(int(f["value"])));
            EXPECT_EQ(sheet.StringGrid2.cell(cells.column + cells.inRow, cells.row + !cells.inRow),
                      Digits(t));
        }

        // The GCR: each picture's points as --json has them, the total, its row and T-score.
        const Json& gcr = explain["gcr"];
        double total = 0;
        for (int p = 1; p <= kPictureCount; ++p) {
            const Json& picture = gcr["pictures"][p - 1];
            EXPECT_EQ(picture["points"], plain["GcrPoints"][p - 1]);
            total += std::stod(std::string(picture["points"]));
        }
        EXPECT_EQ(double(gcr["total"]), total);
        EXPECT_EQ(gcr["total"], plain["GcrTotal"]);
        EXPECT_EQ(gcr["T"], plain["GcrTScore"]);
        EXPECT_EQ(sheet.GCRnyerspont, OneDecimal(total));
        EXPECT_EQ(sheet.GCRTpont, gcr["T"].is_null() ? "--" : Digits(gcr["T"]));
        if (!gcr["T"].is_null()) {
            EXPECT_EQ(GcrTScore((int(gcr["row"]) - 1) / 2.0, sex), int(gcr["T"]));
        }
    }
}

// The rows the trail names are the rows the lookups read, for every value the profile can hold and beyond.
TEST(Explain, NamedRowsHoldTheTScoresTheLookupsRead) {
    for (Sex sex : {Sex::Male, Sex::Female}) {
        const NormSet& norms = NormSetFor(sex);
        for (int halves = -2; halves <= 52; ++halves) {
            const double raw = halves / 2.0;
            for (std::size_t c = 0; c < kRawNormCodes.size(); ++c)
                EXPECT_EQ(norms.raw[c][RawNormRow(raw) - 1], LookUpRawNorm(norms, raw, kRawNormCodes[c]))
                    << raw;
        }
        for (int pct = -5; pct <= 260; ++pct)
            for (std::size_t c = 0; c < kPercentNormKeys.size(); ++c)
                EXPECT_EQ(norms.percent[c][PercentNormRow(pct) - 1],
                          LookUpPercentNorm(norms, pct, kPercentNormKeys[c]))
                    << pct;
    }
    EXPECT_EQ(RawNormRow(3.5), 8);
    EXPECT_EQ(RawNormRow(18.5), 38);
    EXPECT_EQ(PercentNormRow(2), 1);
    EXPECT_EQ(PercentNormRow(47), 24);
    EXPECT_EQ(PercentNormRow(100), 50);
    EXPECT_EQ(GcrTableRow(0), 1);
    EXPECT_EQ(GcrTableRow(12), 25);
    EXPECT_EQ(GcrTableRow(18), 37);
    EXPECT_EQ(GcrTableRow(18.5), std::nullopt);
}

TEST(Explain, CodeTrailFollowsTheCountingRules) {
    MarkingGrid grid;
    grid.setCell(MarkColumn::OD, 1, "EV");               // the only mark: 1
    grid.setCell(MarkColumn::OD, 2, "EVIVMV");           // two marks counted, MV not: EV and IV ½ each
    grid.setCell(MarkColumn::ED, 3, "EVNE");             // EV outside its column counts for nothing, NE ½
    grid.setCell(MarkColumn::OD, 4, "EVEV");             // one code twice: credited once, weight ½
    grid.setCell(MarkColumn::Parenthesised, 5, "(EV)");  // counts for nothing
    const CodeTrail trail = CodeContributions(grid);
    EXPECT_EQ(trail[MarkCodeNumber("EV") - 1], (std::vector<PictureWeight>{{1, 1.0}, {2, 0.5}, {4, 0.5}}));
    EXPECT_EQ(trail[MarkCodeNumber("IV") - 1], (std::vector<PictureWeight>{{2, 0.5}}));
    EXPECT_TRUE(trail[MarkCodeNumber("MV") - 1].empty());
    EXPECT_EQ(trail[MarkCodeNumber("NE") - 1], (std::vector<PictureWeight>{{3, 0.5}}));
    EXPECT_EQ(CountedCodes(grid, 2), (std::vector<int>{1, 2}));
    EXPECT_EQ(CountedCodes(grid, 3), (std::vector<int>{4}));
    EXPECT_TRUE(CountedCodes(grid, 5).empty());
}

TEST(Explain, WorkedExampleInHungarian) {
    Scorer scorer(ShippedKeys(), Scorer::Keeps::Marks);
    ASSERT_TRUE(scorer.Score(test::fixture("exam_worked_example.fkt")));
    std::string text;
    AppendExplainText(text, "/archivum/kov12.fkt", scorer);
    for (const char* line : {
             "Kiss \"Öcsi\" Ödön — /archivum/kov12.fkt (kód: KOV12)\n",
             "Nem: férfi, a férfiak normái. Feleletszám: 20 (a jelölt képek száma).\n",
             "\n  EV  4.0  = 1.: 1 + 2.: 1 + 13.: ½ + 17.: ½ + 20.: 1\n",
             "\n  KM  1.5  = 12.: 1 + 19.: ½\n",
             "\n  Zárójeles jelek, nem számítanak: 21. (EV)\n",
             "\n  NE  = NE + EE = 1.5 + 1.5 = 3.0\n",
             "\n  E-D = NE + NI + NM = 3.0 + 2.5 + 2.0 = 7.5\n",
             "\n  O-D    100 × 7.5 / 20 = 37.5 → 38 (pontosan fél: a páros egészre)\n",
             "\n  N-P    100 − 38 − 38 = 24\n",
             "\n  EE+II  100 × 2.5 / 20 = 12.5 → 12 (pontosan fél: a páros egészre)\n",
             "\nT-értékek a férfiak normatábláiból\n",
             ("\n  NI     nyerspont 2.5  nyerspont-tábla, NI oszlop, 6. sor      T = 62  "
              "emelkedett, fokozott\n"),
             ("\n  O-D    38 %           százaléktábla, OD oszlop, 19. sor       T = 66  "
              "emelkedett, fokozott\n"),
             "\n  13.  NE     EV NE       1        0.5  egy jel egyezik a kulccsal, de a képnek 2 jele van\n",
             "\n  21.  EV     –           0        0.0  nincs jel\n",
             "\n  Összesen: 1.0 → a férfiak GCR-táblája, 3. sor: T = 16\n\n",
         })
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_TRUE(text.ends_with("T = 16\n\n"));
}

TEST(Explain, UnmarkedFileAndAThirdOfAPercent) {
    // Three marked pictures: each single mark is 33.333... %, which the text shows cut short.
    MarkingGrid grid;
    grid.setCell(MarkColumn::OD, 1, "EV");
    grid.setCell(MarkColumn::ED, 2, "NI");
    grid.setCell(MarkColumn::NP, 3, "KM");
    Scorer scorer(ShippedKeys(), Scorer::Keeps::Marks);
    ASSERT_TRUE(scorer.Score(test::RandomExams::File(grid, Sex::Female)));
    std::string text;
    AppendExplainText(text, "a.fkt", scorer);
    EXPECT_NE(text.find("  O-D    100 × 1.0 / 3 = 33.333… → 33\n"), std::string::npos) << text;
    EXPECT_NE(text.find("T-értékek a nők normatábláiból"), std::string::npos);

    EXPECT_NE(
        text.find("Feleletszám: 3 (a jelölt képek száma).\nFigyelem: csak 3 kép jelölt; az eredménylaphoz "
                  "legalább 18 kell. Az alábbi\nértékek a jelölt képekből számolódnak, ahogy a program "
                  "exportsora is.\n\nNyerspontok."),
        std::string::npos)
        << text;

    // Without a single mark there are no results: said before the figures, and no T-score is given.
    ASSERT_TRUE(scorer.Score(test::RandomExams::File(MarkingGrid{}, Sex::Male)));
    text.clear();
    AppendExplainText(text, "b.fkt", scorer);
    EXPECT_NE(
        text.find("Feleletszám: 1 (egy kép sincs jelölve; ilyenkor 1).\nFigyelem: egy kép sincs jelölve. "
                  "Ilyenkor nincs eredmény: a program exportsora a 18 T-érték\nhelyén 0-t ír, a GCR "
                  "T-értékét megadja.\n\nNyerspontok."),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("  EV  0.0  (egy képen sem)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("T-értékek a férfiak normatábláiból\n  nincsenek: egy kép sincs jelölve\n\nGCR"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("  Összesen: 0.0 → a férfiak GCR-táblája, 1. sor: T = 12\n"), std::string::npos);
    const Json json = ExplainJson("b.fkt", scorer);
    EXPECT_EQ(json["MarkedPictures"], 0);
    EXPECT_EQ(json["AnswerCount"], 1);
    for (const Json& f : json["figures"]) {
        EXPECT_TRUE(f["T"].is_null() && f["row"].is_null() && f["band"].is_null() && f["qualifier"].is_null())
            << f;
    }
    EXPECT_EQ(json["gcr"]["T"], 12);
}

// The rules the tables give no row for are said where they apply: a raw score beyond 18.5 read from the
// last row, a percentage above 100 (only more than two marks on a picture give one) read from row 50. A
// band word that is its own qualifier stands once, and a long marks text widens its column.
TEST(Explain, RulesBeyondTheTablesAndWideColumns) {
    MarkingGrid grid;
    for (int p = 1; p <= 20; ++p) {
        grid.setCell(MarkColumn::OD, p, "EV");
        grid.setCell(MarkColumn::ED, p, "NEEE");
        grid.setCell(MarkColumn::NP, p, "KE");
    }
    for (int p = 21; p <= 24; ++p) {
        grid.setCell(MarkColumn::OD, p, "EVIVMVEVIV");
        grid.setCell(MarkColumn::ED, p, "NE");
    }
    Scorer scorer(ShippedKeys(), Scorer::Keeps::Marks);
    ASSERT_TRUE(scorer.Score(test::RandomExams::File(grid, Sex::Male)));
    EXPECT_EQ(scorer.score().unusualPictures.size(), 24u);
    std::string text;
    AppendExplainText(text, "c.fkt", scorer);
    for (const char* line : {
             // NE: 20 × (½ NE + ½ EE) + 4 × ½ = 22
             "\n  NE     nyerspont 22.0 nyerspont-tábla, NE oszlop, 38. sor     T = 86  magas, fokozott (a "
             "tábla "
             "18.5-ig tart: a legutolsó, 38. sor)\n",
             // Sum_E: EV 12 + NE 22 + KE 10 = 44 of 24 = 183.333… %, rounded 183
             "\n  E      183 %          százaléktábla, EXP oszlop, 50. sor      T = 83  magas, fokozott (100 "
             "% "
             "fölött: a legutolsó, 50. sor)\n",
             "\n  M      100 − 183 − 8 = −91 → 0 (a maradék nem lehet negatív)\n",
             "\n  KI     nyerspont 0.0  nyerspont-tábla, KI oszlop, 1. sor      T = 36  alacsony\n",
             "\n  IV     nyerspont 2.0  nyerspont-tábla, IV oszlop, 5. sor      T = 59  norm., átlagos\n",
             "\n  Kép  Kulcs  Jelek         Egyezés  Pont\n",
             "\n  21.  EV     EVIVMVEVIV NE 1        0.5  egy jel egyezik a kulccsal, de a képnek 3 jele "
             "van\n",
             "\n   1.  NM     EV NEEE KE    0        0.0  egyik jel sem egyezik a kulccsal\n",
         })
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_EQ(text.find("alacsony, alacsony"), std::string::npos);
}

TEST(Explain, NoControlCharacterReachesTheText) {
    Scorer scorer(ShippedKeys(), Scorer::Keeps::Marks);
    MarkingGrid grid;
    grid.setCell(MarkColumn::OD, 1,
                 "EV");  // a mark cell can hold no control character: the reader refuses it
    ASSERT_TRUE(scorer.Score(test::RandomExams::File(grid, Sex::Male, "Kiss\x1b]0;x\x07\x81 \xC9va")));
    std::string text;
    AppendExplainText(text, "dir/\x1b[2Ja.fkt", scorer);
    // The name is read as the program's form holds it: its control characters are left out.
    EXPECT_NE(text.find("Kiss]0;x Éva — dir/?[2Ja.fkt"), std::string::npos) << text;
    for (const char c : text) EXPECT_FALSE((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F);

    std::string json;
    AppendExplainJson(json, "dir/\x1b[2Ja.fkt", scorer);
    EXPECT_NE(json.find("\"name\":\"Kiss]0;x Éva\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"file\":\"dir/\\u001b[2Ja.fkt\""), std::string::npos) << json;
}

}  // namespace
}  // namespace fkt::cli
