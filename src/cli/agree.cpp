/*
 * Compares two markings of one examination and reports the result as JSON or as Hungarian text.
 * CompareMarkings makes a single pass over the pictures and fills an Agreement with code sets and
 * counts; the Agreement methods then derive kappa and alpha from them, so they mean something only
 * once that pass is done. Distances are added up as integers and divided once at the end. Each
 * output function runs the comparison itself, while the T-scores come straight from the two
 * scores. A statistic that has no value travels as an empty optional and ends as null in the JSON,
 * and as a dash or a sentence in the text.
 */
#include "cli/agree.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "cli/explain.h"
#include "platform/cp1250.h"
#include "results/score_trail.h"

namespace fkt::cli {
namespace {

using Json = nlohmann::ordered_json;

// A binary search, so codes must be in increasing order; on an unsorted list it could miss a code
// that is there.
bool Holds(const std::vector<int>& codes, int number) {
    return std::binary_search(codes.begin(), codes.end(), number);
}

Json CodesJson(const std::vector<int>& codes) {
    Json json = Json::array();
    for (int number : codes) json.push_back(MarkCodeOf(number).code);
    return json;
}

// "EV NE", "–" for none, then the parenthesised mark if there is one.
std::string CodesText(const std::vector<int>& codes, const std::string& parenthesised) {
    std::string text;
    for (int number : codes) {
        if (!text.empty()) text += ' ';
        text += MarkCodeOf(number).code;
    }
    // The dash stands for the counted codes alone, so a picture with only a parenthesised mark
    // shows the dash and then that mark.
    if (text.empty()) text = "–";
    if (!parenthesised.empty()) text += " " + ShownText(parenthesised);
    return text;
}

// snprintf cuts at the buffer's size instead of writing past it; the ratios and kappas printed
// here need far less than 32 bytes.
std::string Decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

// Negative numbers get the typographic minus, which takes several bytes in UTF-8, so the result
// has to be aligned by TextWidth and not by its size: 3 gives "+3", -3 gives "−3", 0 stays bare.
std::string Signed(int value) {
    return value > 0 ? "+" + std::to_string(value) : value < 0 ? "−" + std::to_string(-value) : "0";
}

// The comparison comes before the subtraction because the widths are unsigned: a text wider than
// the column would otherwise wrap to a huge count of spaces. Such a text is kept whole and pushes
// the row out.
std::string RightAligned(const std::string& text, std::size_t width) {
    const std::size_t characters = TextWidth(text);
    return std::string(characters < width ? width - characters : 0, ' ') + text;
}

// The T-scores of both markings: the 18 figures in export order, then the GCR T-score (empty above 18).
struct TComparison {
    std::string_view figure, label;
    std::optional<int> first, second;
    std::optional<int> difference() const {
        // A difference needs both scores; one missing side leaves it empty and does not count as
        // 0.
        if (!first || !second) return std::nullopt;
        return *second - *first;
    }
};

// A marking without a counted mark has no results, so none of its 18 figures has a T-score.
std::vector<TComparison> TComparisons(const FileScore& first, const FileScore& second) {
    std::vector<TComparison> list;
    const auto a = FigureTrails(first.profile), b = FigureTrails(second.profile);
    const auto t = [](const FileScore& s, const FigureTrail& trail) -> std::optional<int> {
        if (s.markedPictures == 0) return std::nullopt;
        return int(trail.t);
    };
    // The two trails are paired by position, which relies on FigureTrails listing the figures in
    // the same order for both profiles; the names are taken from the first.
    for (std::size_t i = 0; i < a.size(); ++i)
        list.push_back({a[i].figure, a[i].label, t(first, a[i]), t(second, b[i])});
    // The GCR score carries its own emptiness, so this tests the optional and not markedPictures.
    const auto gcr = [](const FileScore& s) -> std::optional<int> {
        if (!s.gcr.GcrTScore) return std::nullopt;
        return int(*s.gcr.GcrTScore);
    };
    list.push_back({"GCR", "GCR", gcr(first), gcr(second)});
    return list;
}

// Writes null for an empty value, so the key is present in the output whether or not there is a
// figure.
template <class Number>
Json OptionalJson(const std::optional<Number>& value) {
    return value ? Json(*value) : Json(nullptr);
}

Json FileJson(const ScoredFile& f) {
    return {{"file", ValidUtf8(f.file)},
            {"code", platform::cp1250ToUtf8(CodeFromHostPath(f.file))},
            {"name", platform::cp1250ToUtf8(f.score.name)},
            {"sex", SexName(f.score.sex)}};
}

}  // namespace

void AppendCodeTable(std::string& out, const std::array<CodeAgreement, kMarkCodes.size()>& codes,
                     int pictures) {
    out +=
        "\nJelenként: hány képen adta az első, a második, és hányon mindkettő; a Kappa a jel jelenlétének\n"
        "egyezése a " +
        std::to_string(pictures) + " képen (nincs, ha a két jelölés minden képen ugyanazt mondja)\n" +
        "  Jel   Első  Második  Mindkettő   Kappa\n";
    for (const MarkCode& m : kMarkCodes) {
        // Mark code numbers start at 1, the array at 0.
        const CodeAgreement& c = codes[m.number - 1];
        // Kappa is taken over the caller's number of pictures, because the counts may be sums over
        // several pairs of markings. A code that neither marking gave in 24 pictures has an
        // expected agreement of 24² / 24² = 1, hence no kappa and a dash.
        const std::optional<double> kappa = c.Kappa(pictures);
        out += "  " + Padded(m.code, 4) + RightAligned(std::to_string(c.first), 6) +
               RightAligned(std::to_string(c.second), 9) + RightAligned(std::to_string(c.both), 11) +
               RightAligned(kappa ? Decimal(*kappa) : "–", 8) + '\n';
    }
}

// Both sets must be sorted and free of duplicates, since set_intersection and the size arithmetic
// depend on it.
long MasiDistanceUnits(const std::vector<int>& a, const std::vector<int>& b) {
    // Two empty sets have to be caught here: they share nothing, so the test below would put them
    // at the full distance.
    if (a == b) return 0;
    std::vector<int> shared;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(shared));
    if (shared.empty()) return kMasiUnit;
    const long together = long(a.size() + b.size() - shared.size());
    const long monotonicity = shared.size() == a.size() || shared.size() == b.size() ? 2 : 1;  // thirds
    // Dividing first loses nothing, because 3 * together divides kMasiUnit for unions of up to 11
    // codes; a twelfth mark code would need the unit checked again. {1, 2} against {2}: one shared
    // of two, one set inside the other, so 83160 - 83160 / 6 * 1 * 2 = 55440, which is 2/3. {1, 2}
    // against {2, 3}: 83160 - 83160 / 9 = 73920, which is 8/9.
    return kMasiUnit - kMasiUnit / (3 * together) * long(shared.size()) * monotonicity;
}

double MasiDistance(const std::vector<int>& a, const std::vector<int>& b) {
    return double(MasiDistanceUnits(a, b)) / double(kMasiUnit);
}

long Agreement::WithinUnits() const {
    long sum = 0;
    // Takes the distance in units again instead of adding up p.distance, whose rounded doubles
    // would make the sum inexact.
    for (const PictureComparison& p : pictures) sum += MasiDistanceUnits(p.first, p.second);
    return sum;
}

long Agreement::BetweenAllUnits() const {
    std::vector<const std::vector<int>*> values;
    // The loop variable must stay a reference: the addresses kept here point into pictures, and
    // those of a copy would dangle after each turn.
    for (const PictureComparison& p : pictures) values.insert(values.end(), {&p.first, &p.second});
    long sum = 0;
    // Starting j after i visits each unordered pair once, 48 * 47 / 2 = 1128 of them. At the full
    // distance for each, the sum is 93,804,480, which fits even a 32-bit long.
    for (std::size_t i = 0; i < values.size(); ++i)
        for (std::size_t j = i + 1; j < values.size(); ++j) sum += MasiDistanceUnits(*values[i], *values[j]);
    return sum;
}

double Agreement::ObservedDisagreement() const {
    return double(WithinUnits()) / double(long(kPictureCount) * kMasiUnit);
}

double Agreement::ExpectedDisagreement() const {
    constexpr long n = 2 * kPictureCount;  // the values
    // The definition runs over ordered pairs and the distance is symmetric, so the unordered sum
    // counts twice.
    return double(2 * BetweenAllUnits()) / double(n * (n - 1) * kMasiUnit);
}

std::optional<double> Agreement::KrippendorffAlpha() const {
    // 1 - Do / De = 1 - 47 * within / between, from the exact sums.
    const long between = BetweenAllUnits();
    // With no distance between any two values the division below would be 0 / 0.
    if (between == 0) return std::nullopt;
    // If one marking is empty and the other has codes in a single picture, within is 1 unit
    // distance and between is 47, so alpha is (47 - 47 * 1) / 47 = 0 although 23 of the 24
    // pictures agree.
    return double(between - (2 * kPictureCount - 1) * WithinUnits()) / double(between);
}

long Agreement::ExpectedTimesSquare() const {
    const long a = both, b = firstOnly, c = secondOnly, d = neither;
    return (a + b) * (a + c) + (c + d) * (b + d);
}

std::optional<double> CohenKappa(long a, long b, long c, long d) {
    const long n = a + b + c + d, expected = (a + b) * (a + c) + (c + d) * (b + d);
    // Compared as integers, so the test is exact. It also catches four zero counts, where n and
    // expected are both 0.
    if (expected == n * n) return std::nullopt;
    // Numerator and denominator are both multiplied by n², which leaves one rounding. Counts 1, 1,
    // 0, 22: n = 24, expected = 2 * 1 + 22 * 23 = 508, kappa = (24 * 23 - 508) / (576 - 508) = 44
    // / 68, about 0.647.
    return double(n * (a + d) - expected) / double(n * n - expected);
}

std::optional<double> Agreement::Kappa() const {
    return CohenKappa(both, firstOnly, secondOnly, neither);
}

Agreement CompareMarkings(const MarkingGrid& first, const MarkingGrid& second) {
    Agreement agreement;
    for (int picture = 1; picture <= kPictureCount; ++picture) {
        PictureComparison& p = agreement.pictures[picture - 1];
        p.first = CountedCodes(first, picture);
        p.second = CountedCodes(second, picture);
        p.agree = p.first == p.second;
        p.distance = MasiDistance(p.first, p.second);
        // Sets that share no code are at exactly kMasiUnit, so anything below it means a common
        // code; the integer form makes this comparison reliable.
        p.partial = !p.agree && MasiDistanceUnits(p.first, p.second) < kMasiUnit;  // a shared code
        agreement.agreeingPictures += p.agree;
        agreement.partialPictures += p.partial;
        // Every code of every picture falls into exactly one of the four totals, so they add up to
        // kPresenceDecisions. The per-code counts overlap instead: a code in both sets raises
        // first, second and both.
        for (const MarkCode& m : kMarkCodes) {
            const bool inFirst = Holds(p.first, m.number), inSecond = Holds(p.second, m.number);
            CodeAgreement& code = agreement.codes[m.number - 1];
            code.first += inFirst;
            code.second += inSecond;
            code.both += inFirst && inSecond;
            if (inFirst && inSecond)
                ++agreement.both;
            else if (inFirst)
                ++agreement.firstOnly;
            else if (inSecond)
                ++agreement.secondOnly;
            else
                ++agreement.neither;
        }
    }
    return agreement;
}

// Stops at the first difference and returns the picture's number, not its index.
std::optional<int> FirstDifferentAnswer(const Answers& first, const Answers& second) {
    for (int picture = 1; picture <= kPictureCount; ++picture)
        if (first[picture - 1] != second[picture - 1]) return picture;
    return std::nullopt;
}

Json AgreeJson(const ScoredFile& first, const ScoredFile& second) {
    const Agreement agreement = CompareMarkings(first.grid, second.grid);
    Json json;
    json["first"] = FileJson(first);
    json["second"] = FileJson(second);
    // ordered_json keeps its members in a vector, so adding another key to json may move them.
    // This reference must not be used after the next key is added; the same holds for codes and
    // tScores below.
    Json& pictures = json["pictures"] = Json::array();
    for (int picture = 1; picture <= kPictureCount; ++picture) {
        const PictureComparison& p = agreement.pictures[picture - 1];
        pictures.push_back({{"picture", picture},
                            {"first", CodesJson(p.first)},
                            {"second", CodesJson(p.second)},
                            {"firstParenthesised",
                             platform::cp1250ToUtf8(first.grid.cell(MarkColumn::Parenthesised, picture))},
                            {"secondParenthesised",
                             platform::cp1250ToUtf8(second.grid.cell(MarkColumn::Parenthesised, picture))},
                            {"agree", p.agree}});
    }
    json["AgreeingPictures"] = agreement.agreeingPictures;
    json["PictureAgreement"] = agreement.PictureAgreement();
    json["PartialPictures"] = agreement.partialPictures;
    json["PartialPictureAgreement"] = agreement.PartialPictureAgreement();
    json["decisions"] = {{"both", agreement.both},
                         {"firstOnly", agreement.firstOnly},
                         {"secondOnly", agreement.secondOnly},
                         {"neither", agreement.neither}};
    const std::optional<double> kappa = agreement.Kappa();
    json["Kappa"] = kappa ? Json(*kappa) : Json(nullptr);
    json["Disagreement"] = {{"observed", agreement.ObservedDisagreement()},
                            {"expected", agreement.ExpectedDisagreement()}};
    const std::optional<double> alpha = agreement.KrippendorffAlpha();
    json["KrippendorffAlpha"] = alpha ? Json(*alpha) : Json(nullptr);
    Json& codes = json["codes"] = Json::object();
    for (const MarkCode& m : kMarkCodes) {
        const CodeAgreement& c = agreement.codes[m.number - 1];
        codes[std::string(m.code)] = {
            {"first", c.first}, {"second", c.second}, {"both", c.both}, {"Kappa", OptionalJson(c.Kappa())}};
    }
    Json& tScores = json["TScores"] = Json::array();
    for (const TComparison& t : TComparisons(first.score, second.score))
        tScores.push_back({{"figure", t.figure},
                           {"first", OptionalJson(t.first)},
                           {"second", OptionalJson(t.second)},
                           {"difference", OptionalJson(t.difference())}});
    return json;
}

void AppendAgreeJson(std::string& out, const ScoredFile& first, const ScoredFile& second) {
    out += JsonLine(AgreeJson(first, second));
}

void AppendAgreeText(std::string& out, const ScoredFile& first, const ScoredFile& second) {
    const Agreement agreement = CompareMarkings(first.grid, second.grid);
    out += "Két jelölés összevetése\n";
    out += "  Első:    " + PrintableUtf8(first.file) + " — " + ShownText(first.score.name) + '\n';
    out += "  Második: " + PrintableUtf8(second.file) + " — " + ShownText(second.score.name) + '\n';

    out +=
        "\nKépenként: a három tényezőoszlop jelei, amelyek a pontozásban számítanak; a zárójeles jel\n"
        "látszik, de nem számít.\n";
    // The columns are as wide as their longest text, which a hand-edited file can make long.
    std::array<std::string, kPictureCount> firstTexts, secondTexts;
    // The widths have to be known before the header is written, so the texts are built in one loop
    // and printed in a second. The extra 1 keeps a space after the longest text.
    std::size_t firstWidth = 16, secondWidth = 16;
    for (int picture = 1; picture <= kPictureCount; ++picture) {
        const PictureComparison& p = agreement.pictures[picture - 1];
        firstTexts[picture - 1] = CodesText(p.first, first.grid.cell(MarkColumn::Parenthesised, picture));
        secondTexts[picture - 1] = CodesText(p.second, second.grid.cell(MarkColumn::Parenthesised, picture));
        firstWidth = std::max(firstWidth, TextWidth(firstTexts[picture - 1]) + 1);
        secondWidth = std::max(secondWidth, TextWidth(secondTexts[picture - 1]) + 1);
    }
    out += "  Kép  " + Padded("Első", firstWidth) + Padded("Második", secondWidth) + "Egyezik\n";
    for (int picture = 1; picture <= kPictureCount; ++picture) {
        const PictureComparison& p = agreement.pictures[picture - 1];
        // A row has three outcomes: equal sets, sets with a common code, and sets with none, the
        // last in capitals to stand out.
        out += "  " + RightAligned(std::to_string(picture) + ".", 3) + "  " +
               Padded(firstTexts[picture - 1], firstWidth) + Padded(secondTexts[picture - 1], secondWidth) +
               (p.agree     ? "igen"
                : p.partial ? "részben"
                            : "NEM") +
               '\n';
    }

    const long n = kPresenceDecisions;
    // The 24 here and the 264 further down are plain text, while the figures beside them are
    // computed from the constants; a change of the picture or code count has to be made in both.
    out += "\nEgyező képek: " + std::to_string(agreement.agreeingPictures) +
           " a 24-ből, PictureAgreement = " + std::to_string(agreement.agreeingPictures) +
           "/24 = " + Decimal(agreement.PictureAgreement()) + '\n';
    out +=
        "Részben egyező képek (közös jel, de nem ugyanazok): " + std::to_string(agreement.partialPictures) +
        ", PartialPictureAgreement = (" + std::to_string(agreement.agreeingPictures) + " + " +
        std::to_string(agreement.partialPictures) +
        " × ½) / 24 = " + Decimal(agreement.PartialPictureAgreement()) + '\n';
    out += "Kappa (Cohen) a 264 döntésen (kép × jel: a jel a kép jelei között van-e):\n";
    out += "  mindkettőben " + std::to_string(agreement.both) + ", csak az elsőben " +
           std::to_string(agreement.firstOnly) + ", csak a másodikban " +
           std::to_string(agreement.secondOnly) + ", egyikben sem " + std::to_string(agreement.neither) +
           '\n';
    const long expected = agreement.ExpectedTimesSquare();
    out += "  megfigyelt egyezés (" + std::to_string(agreement.both) + " + " +
           std::to_string(agreement.neither) +
           ") / 264 = " + Decimal(double(agreement.both + agreement.neither) / double(n)) +
           ", várható egyezés " + std::to_string(expected) + " / " + std::to_string(n * n) + " = " +
           Decimal(double(expected) / double(n * n)) + '\n';
    // The intermediate figures above are printed in either case; only the quotient can be missing.
    if (const std::optional<double> kappa = agreement.Kappa())
        out += "  Kappa = " + Decimal(*kappa) + '\n';
    else
        out += "  Kappa: nincs (egyik jelölésben sincs számító jel, így a várható egyezés 1)\n";
    out +=
        "Krippendorff-alfa a 24 képen, a két jelkészlet MASI-távolságával (1 − J·M):\n"
        "  megfigyelt eltérés: a 24 kép két jelkészletének átlagos távolsága = " +
        Decimal(agreement.ObservedDisagreement()) +
        "\n  várható eltérés: a 48 jelkészlet (24 kép × 2 jelölés) bármely kettőjének átlagos távolsága = " +
        Decimal(agreement.ExpectedDisagreement()) + '\n';
    if (const std::optional<double> alpha = agreement.KrippendorffAlpha())
        out += "  KrippendorffAlpha = 1 − megfigyelt / várható = " + Decimal(*alpha) + '\n';
    else
        out += "  KrippendorffAlpha: nincs (a várható eltérés 0: mind a 48 jelkészlet ugyanaz)\n";

    AppendCodeTable(out, agreement.codes, kPictureCount);

    out +=
        "\nT-értékek (eltérés: második − első)\n"
        "  Mutató  Első  Második  Eltérés\n";
    // Tells a missing score from a score of 0, which is printed as a number.
    const auto text = [](const std::optional<int>& t) { return t ? std::to_string(*t) : std::string("–"); };
    for (const TComparison& t : TComparisons(first.score, second.score)) {
        const std::optional<int> difference = t.difference();
        out += "  " + Padded(t.label, 6) + RightAligned(text(t.first), 6) + RightAligned(text(t.second), 9) +
               RightAligned(difference ? Signed(*difference) : "–", 9) + '\n';
    }
    // Explains the dashes in the table above, and appears only when at least one marking has no
    // marked picture.
    if (first.score.markedPictures == 0 || second.score.markedPictures == 0)
        out += "  (Jelölés nélkül nincs eredmény: annak a jelölésnek nincsenek T-értékei.)\n";
}

}  // namespace fkt::cli
