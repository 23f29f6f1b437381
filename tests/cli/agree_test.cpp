// fktscore --agree on small markings whose figures are worked out by hand below.

#include "cli/agree.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "cli/random_exams.h"
#include "marking/gcr.h"
#include "results/marks_fixture.h"
#include "support/temp_drive.h"

namespace fkt::cli {
namespace {

using Json = nlohmann::json;

ScoredFile Scored(const std::string& file, const MarkingGrid& marks, Sex sex = Sex::Male) {
    Scorer scorer(ReadGcrKeys(platform::Drive(FKT_SHIPPED_TREE)), Scorer::Keeps::Marks);
    EXPECT_TRUE(scorer.Score(test::RandomExams::File(marks, sex)));
    return {file, scorer.score(), scorer.grid(), {}};
}

MarkingGrid Everywhere(const char* code) {
    MarkingGrid grid;
    for (int p = 1; p <= kPictureCount; ++p) grid.setCell(MarkCodeOf(MarkCodeNumber(code)).column, p, code);
    return grid;
}

Json TScore(const Json& agree, const std::string& figure) {
    for (const Json& t : agree["TScores"])
        if (t["figure"] == figure) return t;
    return nullptr;
}

struct Expected {
    const char* what;
    MarkingGrid first, second;
    int agreeing;
    int both, firstOnly, secondOnly, neither;
    std::optional<double> kappa;
};

// Cohen's kappa over the N = 264 presence decisions, with a = both, b = first only, c = second only,
// d = neither: observed po = (a + d) / N, expected pe = ((a + b)(a + c) + (c + d)(b + d)) / N², kappa =
// (po - pe) / (1 - pe) = (N (a + d) - E) / (N² - E) with E = (a + b)(a + c) + (c + d)(b + d); N² = 69696.
//
// Identical (the worked example twice): pictures 1-12 and 20 hold one code each, 13-19 two: a = 13 + 14
//   = 27, b = c = 0, d = 264 - 27 = 237. E = 27 * 27 + 237 * 237 = 729 + 56169 = 56898;
//   kappa = (264 * 264 - 56898) / (69696 - 56898) = 12798 / 12798 = 1. All 24 pictures agree.
// Disjoint (EV on every picture against IV on every picture): a = 0, b = c = 24, d = 264 - 48 = 216.
//   E = 24 * 24 + 240 * 240 = 576 + 57600 = 58176; kappa = (264 * 216 - 58176) / (69696 - 58176)
//   = (57024 - 58176) / 11520 = -1152 / 11520 = -0.1. No picture agrees.
// Unmarked twice: a = b = c = 0, d = 264: E = 264 * 264 = N², the expected agreement is 1: no kappa.
//   All 24 pictures agree (both sets empty).
// One picture different (worked example; picture 1 "EV" becomes "IV", and picture 21's parenthesised
//   "(EV)" becomes "(KM)", which is not compared): a = 26, b = 1 (EV on 1), c = 1 (IV on 1),
//   d = 264 - 28 = 236. E = 27 * 27 + 237 * 237 = 56898; kappa = (264 * 262 - 56898) / (69696 - 56898)
//   = (69168 - 56898) / 12798 = 12270 / 12798 = 0.958742... 23 pictures agree.
TEST(Agree, HandWorkedMarkings) {
    MarkingGrid oneDifferent = test::WorkedExample();
    oneDifferent.setCell(MarkColumn::OD, 1, "IV");
    MarkingGrid parenthesisedEV = test::WorkedExample(), parenthesisedKM = oneDifferent;
    parenthesisedEV.setCell(MarkColumn::Parenthesised, 21, "(EV)");
    parenthesisedKM.setCell(MarkColumn::Parenthesised, 21, "(KM)");
    const Expected cases[] = {
        {"identical", test::WorkedExample(), test::WorkedExample(), 24, 27, 0, 0, 237, 1.0},
        {"disjoint", Everywhere("EV"), Everywhere("IV"), 0, 0, 24, 24, 216, -1152.0 / 11520},
        {"unmarked twice", MarkingGrid{}, MarkingGrid{}, 24, 0, 0, 0, 264, std::nullopt},
        {"one picture", parenthesisedEV, parenthesisedKM, 23, 26, 1, 1, 236, 12270.0 / 12798},
    };
    for (const Expected& e : cases) {
        SCOPED_TRACE(e.what);
        const Agreement a = CompareMarkings(e.first, e.second);
        EXPECT_EQ(a.agreeingPictures, e.agreeing);
        EXPECT_EQ(a.PictureAgreement(), e.agreeing / 24.0);
        EXPECT_EQ(a.both, e.both);
        EXPECT_EQ(a.firstOnly, e.firstOnly);
        EXPECT_EQ(a.secondOnly, e.secondOnly);
        EXPECT_EQ(a.neither, e.neither);
        ASSERT_EQ(a.Kappa().has_value(), e.kappa.has_value());
        if (e.kappa) {
            EXPECT_DOUBLE_EQ(*a.Kappa(), *e.kappa);
        }
    }

    const Agreement one = CompareMarkings(parenthesisedEV, parenthesisedKM);
    EXPECT_FALSE(one.pictures[0].agree);
    EXPECT_EQ(one.pictures[0].first, std::vector<int>{MarkCodeNumber("EV")});
    EXPECT_EQ(one.pictures[0].second, std::vector<int>{MarkCodeNumber("IV")});
    EXPECT_TRUE(one.pictures[20].agree);  // only the parenthesised marks differ
    // The worked example gives EV pictures 1, 2, 13, 17, 20 and IV 3, 14, 17; the second moves 1 to IV.
    EXPECT_EQ(one.codes[MarkCodeNumber("EV") - 1], (CodeAgreement{5, 4, 4}));
    EXPECT_EQ(one.codes[MarkCodeNumber("IV") - 1], (CodeAgreement{3, 4, 3}));
    EXPECT_EQ(one.codes[MarkCodeNumber("KM") - 1], (CodeAgreement{2, 2, 2}));
}

// A marking with the codes of `first` (space-separated) on pictures 1-12 and those of `last` on 13-24, each
// code in its own column.
MarkingGrid Halves(const std::string& first, const std::string& last) {
    MarkingGrid grid;
    for (int p = 1; p <= kPictureCount; ++p) {
        std::istringstream codes(p <= 12 ? first : last);
        for (std::string code; codes >> code;) {
            const int column = MarkCodeOf(MarkCodeNumber(code)).column;
            grid.setCell(column, p, grid.cell(column, p) + code);
        }
    }
    return grid;
}

TEST(Agree, MasiDistance) {
    const auto set = [](std::initializer_list<const char*> codes) {
        std::vector<int> numbers;
        for (const char* c : codes) numbers.push_back(MarkCodeNumber(c));
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    };
    struct Case {
        std::vector<int> a, b;
        double distance;
    } cases[] = {
        {{}, {}, 0},
        {set({"EV"}), set({"EV"}), 0},
        {{}, set({"EV"}), 1},
        {set({"EV"}), set({"IV"}), 1},
        {set({"EV"}), set({"EV", "NE"}), 1 - 1.0 / 2 * 2 / 3},              // nested: J 1/2, M 2/3
        {set({"EV", "NE"}), set({"EV", "KE"}), 1 - 1.0 / 3 * 1 / 3},        // overlapping: J 1/3, M 1/3
        {set({"EV", "IV", "NE"}), set({"EV", "NE"}), 1 - 2.0 / 3 * 2 / 3},  // J 2/3, M 2/3
        {set({"EV", "NE", "KE"}), set({"EV", "NI"}), 1 - 1.0 / 4 * 1 / 3},  // J 1/4, M 1/3
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(MasiDistance(c.a, c.b), c.distance);
        EXPECT_DOUBLE_EQ(MasiDistance(c.b, c.a), c.distance);
    }
}

// The five fixtures of docs/fktscore.md, worked out there by hand: 48 values (two markings of 24 pictures);
// observed disagreement Do the mean distance within the pictures, expected De the mean distance over the
// 48 * 47 ordered pairs of different places; alpha = 1 - Do / De. With two kinds of picture, 12 of each,
// and four different sets of 12 each, the pairs of two different sets number 12 * 12 * 2 = 288 each.
TEST(Agree, PartialAgreementAndAlphaOnTheWorkedFixtures) {
    struct Fixture {
        const char* what;
        MarkingGrid first, second;
        double partial, observed, expected;
        std::optional<double> alpha, kappa;
    } fixtures[] = {
        // Equal sets everywhere: Do 0; {EV} against {NI KI}: 24 * 24 * 2 = 1152 pairs at 1, De 1152 / 2256.
        {"identical", Halves("EV", "NI KI"), Halves("EV", "NI KI"), 1, 0, 1152.0 / 2256, 1.0, 1.0},
        // Disjoint everywhere: Do 1; four sets, 6 pairs of sets at 1: 6 * 288 / 2256 = 36/47;
        // alpha 1 - 47/36 = -11/36.
        {"disjoint", Halves("EV", "NI"), Halves("IV", "KI"), 0, 1, 36.0 / 47, -11.0 / 36, -0.1},
        // One set inside the other: Do 2/3; {EV}-{EV NE} and {NI KI}-{KI} at 2/3, the four others at 1:
        // 288 * (2/3 + 2/3 + 4) / 2256 = 32/47; alpha 1 - (2/3) / (32/47) = 1/48. Kappa: a 24, b 12,
        // c 12, d 216: (264 * 240 - 53280) / (69696 - 53280) = 35/57.
        {"nested", Halves("EV", "NI KI"), Halves("EV NE", "KI"), 0.5, 2.0 / 3, 32.0 / 47, 1.0 / 48,
         35.0 / 57},
        // Sharing one code of two: Do 8/9; 288 * (8/9 + 8/9 + 4) / 2256 = 104/141; alpha 1 - 47/39 = -8/39.
        // Kappa: a 24, b 24, c 24, d 192: (264 * 216 - 48960) / (69696 - 48960) = 7/18.
        {"overlapping", Halves("EV NE", "IV NI"), Halves("EV KE", "NI KI"), 0.5, 8.0 / 9, 104.0 / 141,
         -8.0 / 39, 7.0 / 18},
        // Nothing marked: every set empty, De 0: no alpha, and no kappa.
        {"all empty", MarkingGrid{}, MarkingGrid{}, 1, 0, 0, std::nullopt, std::nullopt},
    };
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.what);
        const Agreement a = CompareMarkings(f.first, f.second);
        EXPECT_DOUBLE_EQ(a.PartialPictureAgreement(), f.partial);
        EXPECT_DOUBLE_EQ(a.ObservedDisagreement(), f.observed);
        EXPECT_DOUBLE_EQ(a.ExpectedDisagreement(), f.expected);
        ASSERT_EQ(a.KrippendorffAlpha().has_value(), f.alpha.has_value());
        if (f.alpha) {
            EXPECT_DOUBLE_EQ(*a.KrippendorffAlpha(), *f.alpha);
        }
        ASSERT_EQ(a.Kappa().has_value(), f.kappa.has_value());
        if (f.kappa) {
            EXPECT_DOUBLE_EQ(*a.Kappa(), *f.kappa);
        }
        const Json json = AgreeJson(Scored("a.fkt", f.first), Scored("b.fkt", f.second));
        EXPECT_DOUBLE_EQ(double(json["PartialPictureAgreement"]), f.partial);
        if (f.alpha) {
            EXPECT_DOUBLE_EQ(double(json["KrippendorffAlpha"]), *f.alpha);
        } else {
            EXPECT_TRUE(json["KrippendorffAlpha"].is_null());
        }
    }
}

// Alpha as the coincidence matrix gives it, the textbook form: o_ck counts the ordered pairs of values c, k
// within the units (each unit's pairs divided by its values less one), n_c the values c; alpha = 1 - (n - 1)
// * sum o_ck d_ck / sum n_c n_k d_ck. Against the pairwise form of CompareMarkings over random markings.
TEST(Agree, AlphaEqualsTheCoincidenceMatrixForm) {
    test::RandomExams exams(21);
    for (int round = 0; round < 200; ++round) {
        const MarkingGrid first = exams.Marks(), second = round % 5 ? exams.Marks() : first;
        const Agreement a = CompareMarkings(first, second);
        std::map<std::vector<int>, int> index;
        for (const PictureComparison& p : a.pictures)
            for (const std::vector<int>* v : {&p.first, &p.second}) index.emplace(*v, int(index.size()));
        const std::size_t k = index.size();
        std::vector<std::vector<double>> o(k, std::vector<double>(k, 0));
        for (const PictureComparison& p : a.pictures) {
            o[index[p.first]][index[p.second]] += 1;
            o[index[p.second]][index[p.first]] += 1;
        }
        std::vector<std::vector<int>> values(k);
        for (const auto& [v, i] : index) values[i] = v;
        double observed = 0, expected = 0, n = 0;
        std::vector<double> nc(k, 0);
        for (std::size_t c = 0; c < k; ++c)
            for (std::size_t d = 0; d < k; ++d) nc[c] += o[c][d];
        for (double x : nc) n += x;
        for (std::size_t c = 0; c < k; ++c)
            for (std::size_t d = 0; d < k; ++d) {
                const double distance = MasiDistance(values[c], values[d]);
                observed += o[c][d] * distance;
                expected += nc[c] * nc[d] * distance;
            }
        ASSERT_EQ(n, 48);
        if (expected == 0) {
            EXPECT_EQ(a.KrippendorffAlpha(), std::nullopt);
            continue;
        }
        ASSERT_TRUE(a.KrippendorffAlpha().has_value());
        EXPECT_NEAR(*a.KrippendorffAlpha(), 1 - (n - 1) * observed / expected, 1e-12) << "round " << round;
        if (first == second) {
            EXPECT_DOUBLE_EQ(*a.KrippendorffAlpha(), 1.0);
        }
    }
}

// T-scores by hand from the men's norms. One picture different: EV 4.0 (row 9: 60) becomes 3.0 (row 7:
// 56), IV 2.0 (row 5: 59) becomes 3.0 (row 7: 68); Sum_E 9 of 20 = 45 % (EXP row 23: 49) becomes 8 =
// 40 % (row 20: 45); Sum_I 6 = 30 % (INP row 15: 56) becomes 7 = 35 % (row 18: 63); GCR: picture 1's key
// is NM, neither EV nor IV earns a point, so both keep 1.0 and 16. Disjoint: EV on all 24 pictures is raw
// 24, beyond the last row, which gives 82; IV raw 0 gives 40; the second marking has EV 0 (35), IV 24 (84).
TEST(Agree, TScoresOfBothAndTheirDifferences) {
    MarkingGrid second = test::WorkedExample();
    second.setCell(MarkColumn::OD, 1, "IV");
    Json json = AgreeJson(Scored("a.fkt", test::WorkedExample()), Scored("b.fkt", second));
    EXPECT_EQ(TScore(json, "EV"),
              (Json{{"figure", "EV"}, {"first", 60}, {"second", 56}, {"difference", -4}}));
    EXPECT_EQ(TScore(json, "IV")["difference"], 9);
    EXPECT_EQ(TScore(json, "EXP"),
              (Json{{"figure", "EXP"}, {"first", 49}, {"second", 45}, {"difference", -4}}));
    EXPECT_EQ(TScore(json, "INP")["difference"], 7);
    EXPECT_EQ(TScore(json, "KM")["difference"], 0);
    EXPECT_EQ(TScore(json, "GCR"),
              (Json{{"figure", "GCR"}, {"first", 16}, {"second", 16}, {"difference", 0}}));
    EXPECT_EQ(json["TScores"].size(), 19u);
    EXPECT_EQ(json["AgreeingPictures"], 23);
    EXPECT_EQ(json["decisions"], (Json{{"both", 26}, {"firstOnly", 1}, {"secondOnly", 1}, {"neither", 236}}));
    EXPECT_EQ(json["pictures"][0], (Json{{"picture", 1},
                                         {"first", {"EV"}},
                                         {"second", {"IV"}},
                                         {"firstParenthesised", ""},
                                         {"secondParenthesised", ""},
                                         {"agree", false}}));
    // EV's 24 decisions: a = 4, b = 1, c = 0, d = 19; E = 5 * 4 + 19 * 20 = 400, kappa = (24 * 23 - 400) /
    // (576 - 400) = 152 / 176. KE is on picture 7 in both: a = 1, d = 23, E = 1 + 529, kappa = 1.
    EXPECT_EQ(json["codes"]["EV"],
              (Json{{"first", 5}, {"second", 4}, {"both", 4}, {"Kappa", 152.0 / 176.0}}));

    json = AgreeJson(Scored("a.fkt", Everywhere("EV")), Scored("b.fkt", Everywhere("IV")));
    EXPECT_EQ(TScore(json, "EV"),
              (Json{{"figure", "EV"}, {"first", 82}, {"second", 35}, {"difference", -47}}));
    EXPECT_EQ(TScore(json, "IV"),
              (Json{{"figure", "IV"}, {"first", 40}, {"second", 84}, {"difference", 44}}));
    EXPECT_DOUBLE_EQ(double(json["Kappa"]), -0.1);
    EXPECT_EQ(json["PictureAgreement"], 0.0);
    // EV: a = 0, b = 24, c = d = 0, E = 0: kappa 0. KE in neither: the expected agreement is 1, no kappa.
    EXPECT_EQ(json["codes"]["EV"]["Kappa"], 0.0);
    EXPECT_TRUE(json["codes"]["KE"]["Kappa"].is_null());

    json = AgreeJson(Scored("a.fkt", MarkingGrid{}), Scored("b.fkt", MarkingGrid{}));
    EXPECT_TRUE(json["Kappa"].is_null());
    EXPECT_EQ(json["PictureAgreement"], 1.0);
}

// A marking without a counted mark has no results: its 18 T-scores are null ("–" in the text) and have no
// difference, whichever of the two it is; the GCR T-score of its total 0 stays, as the export writes it.
TEST(Agree, AnUnmarkedMarkingHasNoTScores) {
    const ScoredFile unmarked = Scored("a.fkt", MarkingGrid{}),
                     marked = Scored("b.fkt", test::WorkedExample());
    Json json = AgreeJson(unmarked, marked);
    EXPECT_EQ(TScore(json, "EV"),
              (Json{{"figure", "EV"}, {"first", nullptr}, {"second", 60}, {"difference", nullptr}}));
    EXPECT_EQ(TScore(json, "GCR")["first"], 12);
    json = AgreeJson(marked, unmarked);
    EXPECT_TRUE(TScore(json, "OD")["second"].is_null());
    EXPECT_TRUE(TScore(json, "OD")["difference"].is_null());
    json = AgreeJson(unmarked, unmarked);
    for (const Json& t : json["TScores"])
        EXPECT_EQ(t["figure"] == "GCR", !t["first"].is_null() && !t["second"].is_null()) << t;
    std::string text;
    AppendAgreeText(text, unmarked, marked);
    EXPECT_NE(text.find("\n  EV         –       60        –\n"), std::string::npos) << text;
}

TEST(Agree, GcrTotalWithoutTScoreHasNoDifference) {
    // A key that every picture's single EV matches: 24 points, no row in the tables.
    platform::Lines key{"kulcs"};
    for (int p = 1; p <= kPictureCount; ++p) key.push_back("EV,;");
    Scorer scorer(ParseGcrKeys(key), Scorer::Keeps::Marks);
    ASSERT_TRUE(scorer.Score(test::RandomExams::File(Everywhere("EV"), Sex::Female)));
    const ScoredFile first{"a.fkt", scorer.score(), scorer.grid(), {}};
    ASSERT_TRUE(scorer.Score(test::RandomExams::File(Everywhere("IV"), Sex::Female)));
    const ScoredFile second{"b.fkt", scorer.score(), scorer.grid(), {}};
    const Json json = AgreeJson(first, second);
    EXPECT_EQ(TScore(json, "GCR"),
              (Json{{"figure", "GCR"}, {"first", nullptr}, {"second", 10}, {"difference", nullptr}}));
    std::string text;
    AppendAgreeText(text, first, second);
    EXPECT_NE(text.find("\n  GCR        –       10        –\n"), std::string::npos) << text;
}

TEST(Agree, HungarianText) {
    MarkingGrid second = test::WorkedExample();
    second.setCell(MarkColumn::OD, 1, "IV");
    second.setCell(MarkColumn::Parenthesised, 1, "(KE)");
    std::string text;
    AppendAgreeText(text, Scored("a.fkt", test::WorkedExample()), Scored("b.fkt", second));
    for (const char* line : {
             "  Első:    a.fkt — Teszt Elek\n",
             "\n   1.  EV              IV (KE)         NEM\n",
             "\n  13.  EV NE           EV NE           igen\n",
             "\n  24.  –               –               igen\n",
             "\nEgyező képek: 23 a 24-ből, PictureAgreement = 23/24 = 0.9583\n",
             "\n  mindkettőben 26, csak az elsőben 1, csak a másodikban 1, egyikben sem 236\n",
             "\n  megfigyelt egyezés (26 + 236) / 264 = 0.9924, várható egyezés 56898 / 69696 = 0.8164\n",
             "\n  Kappa = 0.9587\n",
             // Picture 1's sets are disjoint: 23 + 0 halves; Do = 1/24, De = 9407/10152 (by hand in Python
             // with fractions), alpha = 8984/9407.
             ("\nRészben egyező képek (közös jel, de nem ugyanazok): 0, "
              "PartialPictureAgreement = (23 + 0 × ½) / 24 = 0.9583\n"),
             "\n  megfigyelt eltérés: a 24 kép két jelkészletének átlagos távolsága = 0.0417\n",
             ("\n  várható eltérés: a 48 jelkészlet (24 kép × 2 jelölés) bármely kettőjének átlagos "
              "távolsága = 0.9266\n"),
             "\n  KrippendorffAlpha = 1 − megfigyelt / várható = 0.9550\n",
             "\n  EV       5        4          4  0.8636\n",
             "\n  EV        60       56       −4\n",
             "\n  IV        59       68       +9\n",
         })
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;

    text.clear();
    AppendAgreeText(text, Scored("a.fkt", MarkingGrid{}), Scored("b.fkt", MarkingGrid{}));
    EXPECT_NE(text.find("  Kappa: nincs (egyik jelölésben sincs számító jel, így a várható egyezés 1)\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("  KrippendorffAlpha: nincs (a várható eltérés 0: mind a 48 jelkészlet ugyanaz)\n"),
              std::string::npos)
        << text;

    // A nested picture shows "részben"; a long parenthesised mark widens its column instead of running on.
    MarkingGrid nested = test::WorkedExample();
    nested.setCell(MarkColumn::ED, 1, "NE");
    nested.setCell(MarkColumn::Parenthesised, 2, "(EVEVEVEVEVEV)");
    text.clear();
    AppendAgreeText(text, Scored("a.fkt", test::WorkedExample()), Scored("b.fkt", nested));
    EXPECT_NE(text.find("\n   1.  EV              EV NE             részben\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n   2.  EV              EV (EVEVEVEVEVEV) igen\n"), std::string::npos) << text;
}

TEST(Agree, FirstDifferentAnswer) {
    Answers a, b;
    EXPECT_EQ(FirstDifferentAnswer(a, b), std::nullopt);
    a[6] = {"Bocsánat."};
    b[6] = {"Bocsánat."};
    EXPECT_EQ(FirstDifferentAnswer(a, b), std::nullopt);
    b[9] = {"Nem én voltam."};
    EXPECT_EQ(FirstDifferentAnswer(a, b), 10);
    a[2] = {"x", ""};
    b[2] = {"x"};
    EXPECT_EQ(FirstDifferentAnswer(a, b), 3);
}

}  // namespace
}  // namespace fkt::cli
