/*
 * Shows how a scored file came to its results, step by step, as a JSON line or as Hungarian text.
 * Both forms read a Scorer that has already done its work: totals, percentages and T-scores come
 * from its ScoreProfile, and the pictures behind each code from CodeContributions. ProfileSums,
 * Percentages and FigureTrails rebuild the steps in between for both forms, so a change in how the
 * profile is worked out has to be followed there. The text helpers at the end of the first half,
 * such as Padded and JsonLine, also serve the agreement summary.
 */
#include "cli/explain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "marking/export.h"
#include "model/mark_code.h"
#include "model/number_text.h"
#include "platform/cp1250.h"
#include "results/bands.h"
#include "results/norms.h"
#include "results/score_trail.h"

namespace fkt::cli {
namespace {

using Json = nlohmann::ordered_json;

// Ties one figure to its fields in ScoreProfile. Exactly one of raw and percent is set in each
// entry of kFigures, and FigureTrails tells the norm table by which one it is.
struct FigureSource {
    // The figure is the name in the JSON, the label the one in the text, and normKey the column
    // named for the norm table; they differ for the sums and percentages, as in EE_II, EE+II and
    // SumEI.
    std::string_view figure, label, normKey;
    double ScoreProfile::*raw;            // for a figure of the raw table
    std::uint8_t ScoreProfile::*percent;  // for a figure of the percent table
    std::uint8_t ScoreProfile::*t;
};

// Both forms list the figures in this order: nine of the raw table, then nine of the percent
// table. The array size is also that of FigureTrails, so a new entry changes both.
constexpr std::array<FigureSource, 18> kFigures{{
    {"EV", "EV", "EV", &ScoreProfile::Raw_EV, nullptr, &ScoreProfile::T_EV},
    {"NE", "NE", "NE", &ScoreProfile::Raw_NE, nullptr, &ScoreProfile::T_NE},
    {"KE", "KE", "KE", &ScoreProfile::Raw_KE, nullptr, &ScoreProfile::T_KE},
    {"IV", "IV", "IV", &ScoreProfile::Raw_IV, nullptr, &ScoreProfile::T_IV},
    {"NI", "NI", "NI", &ScoreProfile::Raw_NI, nullptr, &ScoreProfile::T_NI},
    {"KI", "KI", "KI", &ScoreProfile::Raw_KI, nullptr, &ScoreProfile::T_KI},
    {"MV", "MV", "MV", &ScoreProfile::Raw_MV, nullptr, &ScoreProfile::T_MV},
    {"NM", "NM", "NM", &ScoreProfile::Raw_NM, nullptr, &ScoreProfile::T_NM},
    {"KM", "KM", "KM", &ScoreProfile::Raw_KM, nullptr, &ScoreProfile::T_KM},
    {"EE", "EE", "SumEE", nullptr, &ScoreProfile::Pct_EE, &ScoreProfile::T_EE},
    {"II", "II", "SumII", nullptr, &ScoreProfile::Pct_II, &ScoreProfile::T_II},
    {"EE_II", "EE+II", "SumEI", nullptr, &ScoreProfile::Pct_EE_II, &ScoreProfile::T_EE_II},
    {"EXP", "E", "EXP", nullptr, &ScoreProfile::Pct_E, &ScoreProfile::T_EXP},
    {"INP", "I", "INP", nullptr, &ScoreProfile::Pct_I, &ScoreProfile::T_INP},
    {"IMP", "M", "IMP", nullptr, &ScoreProfile::Pct_M, &ScoreProfile::T_IMP},
    {"OD", "O-D", "OD", nullptr, &ScoreProfile::Pct_OD, &ScoreProfile::T_OD},
    {"ED", "E-D", "ED", nullptr, &ScoreProfile::Pct_ED, &ScoreProfile::T_ED},
    {"NP", "N-P", "NP", nullptr, &ScoreProfile::Pct_NP, &ScoreProfile::T_NP},
}};

// Raw NE and NI take in EE and II; then the column and row sums.
struct Sums {
    std::string_view name, label;
    // The names are views of string literals, so they stay valid after the vector is copied or
    // handed on.
    std::vector<std::pair<std::string_view, double>> parts;  // the names of --json (or codes) and values
    double value;
};

// The value of each sum is the profile's own; it is not added up again here. Only the parts are
// looked up, to show what went into it.
std::vector<Sums> ProfileSums(const ScoreProfile& p, const CodeTrail& codes) {
    // The points of a single code are added up from the trail, because Raw_NE already contains EE
    // and Raw_NI already contains II. With NE weights 1 and ½ and an EE weight 1 the parts are 1.5
    // and 1, next to a Raw_NE of 2.5.
    const auto code = [&](std::string_view c) {
        double raw = 0;
        for (const PictureWeight& w : codes[MarkCodeNumber(c) - 1]) raw += w.weight;
        return std::pair<std::string_view, double>(c, raw);
    };
    return {
        {"Raw_NE", "NE", {code("NE"), code("EE")}, p.Raw_NE},
        {"Raw_NI", "NI", {code("NI"), code("II")}, p.Raw_NI},
        {"Sum_OD", "O-D", {{"Raw_EV", p.Raw_EV}, {"Raw_IV", p.Raw_IV}, {"Raw_MV", p.Raw_MV}}, p.Sum_OD},
        {"Sum_ED", "E-D", {{"Raw_NE", p.Raw_NE}, {"Raw_NI", p.Raw_NI}, {"Raw_NM", p.Raw_NM}}, p.Sum_ED},
        {"Sum_NP", "N-P", {{"Raw_KE", p.Raw_KE}, {"Raw_KI", p.Raw_KI}, {"Raw_KM", p.Raw_KM}}, p.Sum_NP},
        {"Sum_E", "E", {{"Raw_EV", p.Raw_EV}, {"Raw_NE", p.Raw_NE}, {"Raw_KE", p.Raw_KE}}, p.Sum_E},
        {"Sum_I", "I", {{"Raw_IV", p.Raw_IV}, {"Raw_NI", p.Raw_NI}, {"Raw_KI", p.Raw_KI}}, p.Sum_I},
        {"Sum_M", "M", {{"Raw_MV", p.Raw_MV}, {"Raw_NM", p.Raw_NM}, {"Raw_KM", p.Raw_KM}}, p.Sum_M},
    };
}

// A percentage of the AnswerCount, or the remainder of two others to 100.
struct Percentage {
    // One type holds both kinds of percentage. An empty from marks a remainder, and each kind
    // leaves the other's fields empty or 0, so from has to be tested before the rest is read.
    std::string_view name, label;
    std::string_view from;  // the sum it is taken of; empty for a remainder
    double sum;
    std::string_view first, second;  // the two percentages of a remainder
    int firstValue, secondValue;
    // The percentage as the profile holds it, already rounded.
    unsigned value;
};

// N-P and M are what the two percentages before them leave of 100, so they depend on rounded
// values: 38 and 38 leave 24. Each stands after the two it is taken from, which lets a reader
// follow the list downwards.
std::vector<Percentage> Percentages(const ScoreProfile& p) {
    const auto of = [](std::string_view name, std::string_view label, std::string_view from, double sum,
                       unsigned value) { return Percentage{name, label, from, sum, {}, {}, 0, 0, value}; };
    const auto remainder = [](std::string_view name, std::string_view label, std::string_view first,
                              int firstValue, std::string_view second, int secondValue, unsigned value) {
        return Percentage{name, label, {}, 0, first, second, firstValue, secondValue, value};
    };
    // EE+II is taken of the two raw scores together, not of the two percentages, so the figures
    // need not add up. With 1.5 points each and 20 answers, EE and II are both 7.5, rounded to 8,
    // but EE+II is 100 × 3 / 20 = 15.
    return {
        of("Pct_OD", "O-D", "Sum_OD", p.Sum_OD, p.Pct_OD),
        of("Pct_ED", "E-D", "Sum_ED", p.Sum_ED, p.Pct_ED),
        remainder("Pct_NP", "N-P", "Pct_OD", p.Pct_OD, "Pct_ED", p.Pct_ED, p.Pct_NP),
        of("Pct_E", "E", "Sum_E", p.Sum_E, p.Pct_E),
        of("Pct_I", "I", "Sum_I", p.Sum_I, p.Pct_I),
        remainder("Pct_M", "M", "Pct_E", p.Pct_E, "Pct_I", p.Pct_I, p.Pct_M),
        of("Pct_EE", "EE", "Raw_EE", p.Raw_EE, p.Pct_EE),
        of("Pct_II", "II", "Raw_II", p.Raw_II, p.Pct_II),
        of("Pct_EE_II", "EE+II", "Raw_EE+Raw_II", p.Raw_EE + p.Raw_II, p.Pct_EE_II),
    };
}

// The quotient RoundedPercent rounds, computed the same way.
double ExactPercent(double sum, int answerCount) {
    // The order of multiplication and division matters: another order could give a slightly
    // different double, and the test for an exact half in the text form would no longer fit the
    // rounding it explains.
    return 100.0 * sum / answerCount;
}

// Up to three decimals, "…" when the quotient has more: 37.5, 33.333…
std::string ExactText(double value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.3f", value);
    // The format always writes a point and three decimals, so stripping zeros stops at the point
    // at the latest: "100.000" becomes "100." and then "100", with its own zeros kept.
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    // Tests the value itself, not the text. 37.5 × 1000 is whole, so nothing is added; 100 / 3 ×
    // 1000 is not, so "33.333" gets its "…".
    const double thousandths = value * 1000;
    if (thousandths != std::floor(thousandths)) s += "…";
    return s;
}

// Comparing doubles with == is sound here, since 1 and 0.5 are held exactly.
std::string WeightText(double weight) {
    return weight == 1 ? "1" : weight == 0.5 ? "½" : ScoreText(weight);
}

// An integer 1 is written as 1, where a double would be written as 1.0.
Json WeightJson(double weight) {
    return weight == 1 ? Json(1) : Json(weight);
}

// The cells of columns 1..3 as the file holds them, joined by a space; "–" when all are empty.
std::string MarksText(const MarkingGrid& grid, int picture) {
    std::string text;
    // Stops at N-P, so a parenthesised mark, which has a column of its own, does not appear among
    // the marks.
    for (int c = MarkColumn::OD; c <= MarkColumn::NP; ++c) {
        const std::string& cell = grid.cell(c, picture);
        if (cell.empty()) continue;
        if (!text.empty()) text += ' ';
        text += ShownText(cell);
    }
    return text.empty() ? "–" : text;
}

// A key with both parts empty gets a dash, so that the table cell is not left blank.
std::string KeyText(const GcrKey& key) {
    if (key.first.empty() && key.second.empty()) return "–";
    if (key.second.empty()) return ShownText(key.first);
    return ShownText(key.first) + " " + ShownText(key.second);
}

// Why the picture has its GCR points, by the rows of the points table.
std::string GcrReason(const MarkingGrid& grid, int picture, const GcrKey& key) {
    // The state of the key is settled before the marks are looked at, so a picture with neither
    // key nor marks is reported as having no key. The sentences only explain: the points
    // themselves come from the scorer.
    const KeyForm form = KeyFormOf(key);
    if (form == KeyForm::None) return "nincs kulcs";
    if (form == KeyForm::SecondOnly) return "a kulcsnak csak a második része van meg: nem számít";
    if (IsRowEmpty(grid, picture)) return "nincs jel";
    const int matches = KeyMatchCount(grid, picture, key);
    const int marks = MarkCount(grid, picture);
    // From here the cases go from the best match down, and each relies on those above it. One
    // match among two marks passes over the first two tests and gives "egy jel egyezik a kulccsal,
    // de a képnek 2 jele van".
    if (form == KeyForm::Double && matches == 2) return "mindkét jel egyezik a kulccsal";
    if (matches == 1 && marks == 1) return "az egyetlen jel egyezik a kulccsal";
    if (matches == 1) return "egy jel egyezik a kulccsal, de a képnek " + std::to_string(marks) + " jele van";
    if (matches == 0) return "egyik jel sem egyezik a kulccsal";
    // Left over are two or more matches that are not the full match of a double key, for instance
    // two matching marks against a key that is not of the Double form.
    return std::to_string(matches) + " egyezés: ennyit a kulcs nem jutalmaz";
}

// The band words are in code page 1250, so they are converted before they meet the UTF-8 output.
std::string Band(unsigned t) {
    return platform::cp1250ToUtf8(BandWord(int(t)));
}

// The qualifier is derived from the unconverted band word; converting first would hand Qualifier a
// text in the wrong encoding.
std::string QualifierOf(unsigned t) {
    return platform::cp1250ToUtf8(Qualifier(BandWord(int(t))));
}

// The band word and its qualifier, the word once when they are the same ("alacsony").
std::string BandText(unsigned t) {
    const std::string band = Band(t), qualifier = QualifierOf(t);
    return band == qualifier ? band : band + ", " + qualifier;
}

// The raw score of the last row of the raw norm tables.
constexpr double kLastRawScore = (kRawNormRows - 1) / 2.0;

// Carries its article, as the callers set it in the middle of a sentence or before "normái" and
// "normatábláiból".
std::string_view TablesOf(Sex sex) {
    return sex == Sex::Male ? "a férfiak" : "a nők";
}

}  // namespace

// The JSON form uses this word both for the subject's sex and for the norm table read.
std::string_view SexName(Sex sex) {
    return sex == Sex::Male ? "male" : "female";
}

// For text output. The JSON form converts without dropping control characters, because there they
// are escaped instead of lost.
std::string ShownText(std::string_view cp1250) {
    return platform::cp1250ToUtf8(WithoutControlCharacters(cp1250));
}

// Drops the leading spaces OneDecimal may pad with, so that the number can stand inside a formula.
std::string ScoreText(double value) {
    std::string text = OneDecimal(value);
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

// Counts each byte that is not a UTF-8 continuation byte (bits 10xxxxxx), which is one for each
// code point. "Kód" has four bytes and gives 3.
std::size_t TextWidth(std::string_view utf8) {
    std::size_t characters = 0;
    for (const char c : utf8) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return characters;
}

// Pads by characters, where a printf width would count bytes and fall short on accented text.
// Longer text is never cut; it pushes the following columns to the right.
std::string Padded(std::string_view text, std::size_t width) {
    const std::size_t characters = TextWidth(text);
    std::string out(text);
    if (characters < width) out.append(width - characters, ' ');
    return out;
}

std::string JsonLine(const nlohmann::ordered_json& json) {
    // An indent of -1 keeps the whole document on one line, and the false leaves non-ASCII letters
    // as UTF-8. With the replace handler an invalid byte becomes U+FFFD; the default handler would
    // throw.
    std::string text = json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    // Has to come after dump, which with ASCII-only output turned off writes the control
    // characters U+0080 to U+009F unescaped.
    EscapeC1Controls(text);
    text += '\n';
    return text;
}

// The T-score is read from the profile, while the row is worked out here from the value, to show
// where in the table it stands. Values and rows are filled in even for a file without marks; the
// callers decide not to show them.
std::array<FigureTrail, 18> FigureTrails(const ScoreProfile& p) {
    std::array<FigureTrail, 18> trails{};
    for (std::size_t i = 0; i < kFigures.size(); ++i) {
        const FigureSource& f = kFigures[i];
        const bool percent = f.percent != nullptr;
        // Percentages are whole numbers, so holding them in a double loses nothing and the cast
        // back to int for the row is exact.
        const double value = percent ? double(p.*f.percent) : p.*f.raw;
        trails[i] = {f.figure, f.label, f.normKey,
                     percent,  value,   percent ? PercentNormRow(int(value)) : RawNormRow(value),
                     p.*f.t};
    }
    return trails;
}

// The keys are written in the order they are assigned, so moving a block here changes the output.
// Nothing is left out for a file without marks: the same keys are there, with null where no result
// exists.
Json ExplainJson(std::string_view file, const Scorer& scorer) {
    const FileScore& s = scorer.score();
    const ScoreProfile& p = s.profile;
    const MarkingGrid& grid = scorer.grid();
    const CodeTrail codes = CodeContributions(grid);
    const std::string_view table = SexName(s.sex);

    Json json;
    json["file"] = ValidUtf8(file);
    json["code"] = platform::cp1250ToUtf8(CodeFromHostPath(file));
    json["name"] = platform::cp1250ToUtf8(s.name);
    json["sex"] = table;
    json["AnswerCount"] = p.AnswerCount;
    json["MarkedPictures"] = s.markedPictures;

    // Filled completely before the next key is added to json, as adding one may move the members
    // and leave this reference dangling. The sections below keep to the same order.
    Json& codeJson = json["codes"] = Json::object();
    for (const MarkCode& m : kMarkCodes) {
        // A code found on no picture still gets its entry, with an empty list.
        Json pictures = Json::array();
        for (const PictureWeight& w : codes[m.number - 1])
            pictures.push_back({{"picture", w.picture}, {"weight", WeightJson(w.weight)}});
        codeJson[std::string(m.code)] = {{"pictures", std::move(pictures)}};
    }
    Json& parenthesised = json["parenthesised"] = Json::array();
    // Pictures are numbered from 1 in the grid and in the output.
    for (int picture = 1; picture <= kPictureCount; ++picture)
        if (const std::string& mark = grid.cell(MarkColumn::Parenthesised, picture); !mark.empty())
            parenthesised.push_back({{"picture", picture}, {"mark", platform::cp1250ToUtf8(mark)}});

    Json& sums = json["sums"] = Json::array();
    for (const Sums& sum : ProfileSums(p, codes)) {
        // The two arrays run in parallel: the value at a position belongs to the name at the same
        // position.
        Json parts = Json::array(), values = Json::array();
        for (const auto& [name, value] : sum.parts) {
            parts.push_back(name);
            values.push_back(value);
        }
        sums.push_back({{"sum", sum.name}, {"parts", parts}, {"values", values}, {"value", sum.value}});
    }
    Json& percentages = json["percentages"] = Json::array();
    // An entry has one of two shapes: a remainder names the two percentages it is left from, any
    // other gives its sum and the quotient before rounding. The remainderOf list stays an array,
    // since the library makes an object only of a list whose elements are all pairs led by a
    // string.
    for (const Percentage& pct : Percentages(p)) {
        if (pct.from.empty())
            percentages.push_back(
                {{"percentage", pct.name}, {"remainderOf", {pct.first, pct.second}}, {"value", pct.value}});
        else
            percentages.push_back({{"percentage", pct.name},
                                   {"from", pct.from},
                                   {"sum", pct.sum},
                                   {"exact", ExactPercent(pct.sum, p.AnswerCount)},
                                   {"value", pct.value}});
    }

    // Without a single mark there are no results: no row is read and no T-score given.
    const bool results = s.markedPictures != 0;
    // Takes Json by value, so that numbers and words alike can pass through it. The argument is
    // worked out either way; without marks the outcome is dropped and null is written.
    const auto unless = [results](Json value) { return results ? std::move(value) : Json(nullptr); };
    // The value is given even without marks; row, T, band and qualifier are not. A percentage is
    // written as an integer, a raw score as a double.
    Json& figures = json["figures"] = Json::array();
    for (const FigureTrail& f : FigureTrails(p))
        figures.push_back({{"figure", f.figure},
                           {"value", f.percent ? Json(int(f.value)) : Json(f.value)},
                           {"table", table},
                           {"row", unless(f.row)},
                           {"T", unless(f.t)},
                           {"band", unless(Band(f.t))},
                           {"qualifier", unless(QualifierOf(f.t))}});

    Json gcrPictures = Json::array();
    for (int picture = 1; picture <= kPictureCount; ++picture) {
        // The keys are an array counted from 0, unlike the grid, hence the - 1 here and for the
        // points below.
        const GcrKey& key = scorer.keys()[picture - 1];
        // Empty cells are kept, so the list has three places for each picture and the place tells
        // the column.
        Json marks = Json::array();
        for (int c = MarkColumn::OD; c <= MarkColumn::NP; ++c)
            marks.push_back(platform::cp1250ToUtf8(grid.cell(c, picture)));
        gcrPictures.push_back(
            {{"picture", picture},
             {"key", {platform::cp1250ToUtf8(key.first), platform::cp1250ToUtf8(key.second)}},
             {"marks", marks},
             {"matches", KeyMatchCount(grid, picture, key)},
             {"points", std::string(s.gcrPoints[picture - 1])}});
    }
    // Empty when the total lies beyond the table; row is then null. This part does not go through
    // unless, so a file without marks still shows the GCR T-score the scorer gave it.
    const std::optional<int> gcrRow = GcrTableRow(s.gcr.GcrTotal);
    json["gcr"] = {{"pictures", gcrPictures},
                   {"total", s.gcr.GcrTotal},
                   {"table", table},
                   {"row", gcrRow ? Json(*gcrRow) : Json(nullptr)},
                   {"T", s.gcr.GcrTScore ? Json(*s.gcr.GcrTScore) : Json(nullptr)}};
    return json;
}

void AppendExplainJson(std::string& out, std::string_view file, const Scorer& scorer) {
    out += JsonLine(ExplainJson(file, scorer));
}

// The sections follow the course of the scoring: raw points, sums, percentages, T-scores, then
// GCR, each using numbers shown in the one before. The text ends with an empty line, which keeps
// the reports of several files apart.
void AppendExplainText(std::string& out, std::string_view file, const Scorer& scorer) {
    const FileScore& s = scorer.score();
    const ScoreProfile& p = s.profile;
    const MarkingGrid& grid = scorer.grid();
    const CodeTrail codes = CodeContributions(grid);
    const std::string answers = std::to_string(p.AnswerCount);

    out += ShownText(s.name) + " — " + PrintableUtf8(file);
    // The bracket with the code is left out when the file name yields none.
    if (const std::string code = CodeFromHostPath(file); !code.empty())
        out += " (kód: " + ShownText(code) + ")";
    out += "\nNem: ";
    out += s.sex == Sex::Male ? "férfi" : "nő";
    out += ", ";
    out += TablesOf(s.sex);
    out += " normái. Feleletszám: " + answers;
    out += s.markedPictures == 0 ? " (egy kép sincs jelölve; ilyenkor 1).\n" : " (a jelölt képek száma).\n";
    // At most one of the two notes appears: a file without marks would also meet the second
    // condition, so it has to be tested first. The number 18 is written out in the second text and
    // has to be changed along with kPicturesForResults.
    if (s.markedPictures == 0)
        out +=
            "Figyelem: egy kép sincs jelölve. Ilyenkor nincs eredmény: a program exportsora a 18 T-érték\n"
            "helyén 0-t ír, a GCR T-értékét megadja.\n";
    else if (s.markedPictures < kPicturesForResults)
        out += "Figyelem: csak " + std::to_string(s.markedPictures) +
               " kép jelölt; az eredménylaphoz legalább 18 kell. Az alábbi\n"
               "értékek a jelölt képekből számolódnak, ahogy a program exportsora is.\n";

    out +=
        "\nNyerspontok. Egy kép jele 1 pontot ér, ha a képnek egy jele van, és ½ pontot, ha több; egy jel\n"
        "csak a saját oszlopában számít, a zárójeles jel sehol.\n";
    for (const MarkCode& m : kMarkCodes) {
        const std::vector<PictureWeight>& pictures = codes[m.number - 1];
        double raw = 0;
        std::string terms;
        for (const PictureWeight& w : pictures) {
            raw += w.weight;
            // The first term opens with an equals sign and the later ones with a plus: " = 3.: 1 +
            // 7.: ½". The terms stay empty when no picture has the code, and the note is written
            // in their place.
            terms += terms.empty() ? " = " : " + ";
            terms += std::to_string(w.picture) + ".: " + WeightText(w.weight);
        }
        out += "  " + Padded(m.code, 4) + Padded(ScoreText(raw), 4);
        out += pictures.empty() ? " (egy képen sem)" : terms;
        out += '\n';
    }
    std::string parenthesised;
    for (int picture = 1; picture <= kPictureCount; ++picture)
        if (const std::string& mark = grid.cell(MarkColumn::Parenthesised, picture); !mark.empty())
            parenthesised +=
                (parenthesised.empty() ? " " : ", ") + std::to_string(picture) + ". " + ShownText(mark);
    out += "  Zárójeles jelek, nem számítanak:" +
           (parenthesised.empty() ? std::string(" nincs") : parenthesised);
    out += "\n\nÖsszegek\n";
    for (const Sums& sum : ProfileSums(p, codes)) {
        std::string names, values;
        for (const auto& [name, value] : sum.parts) {
            // The parts carry the names of the JSON form; without "Raw_" they are the labels of
            // the text, so Raw_EV shows as EV. Bare codes such as NE pass unchanged.
            const std::string_view label = name.starts_with("Raw_") ? name.substr(4) : name;
            names += (names.empty() ? "" : " + ") + std::string(label);
            values += (values.empty() ? "" : " + ") + ScoreText(value);
        }
        out +=
            "  " + Padded(sum.label, 4) + "= " + names + " = " + values + " = " + ScoreText(sum.value) + '\n';
    }

    out += "\nSzázalékok: 100 × összeg / feleletszám (" + answers +
           "), a legközelebbi egészre kerekítve, pontosan fél\n"
           "esetén a páros egészre; N-P és M a maradék 100-ig.\n";
    for (const Percentage& pct : Percentages(p)) {
        out += "  " + Padded(pct.label, 7);
        if (pct.from.empty()) {
            // Worked out again from the two rounded percentages to show the case where they exceed
            // 100: 75 and 50 leave −25, and the line then says that 0 is taken. The sign is
            // written separately because the text uses the typographic minus.
            const int rest = 100 - pct.firstValue - pct.secondValue;
            out += "100 − " + std::to_string(pct.firstValue) + " − " + std::to_string(pct.secondValue) +
                   " = " + (rest < 0 ? "−" + std::to_string(-rest) : std::to_string(rest));
            if (rest < 0) out += " → 0 (a maradék nem lehet negatív)";
        } else {
            const double exact = ExactPercent(pct.sum, p.AnswerCount);
            out += "100 × " + ScoreText(pct.sum) + " / " + answers + " = " + ExactText(exact) + " → " +
                   std::to_string(pct.value);
            // A half is held exactly in binary, so the equality test is reliable: 3 points in 8
            // answers give 37.5, and the note explains why that goes to 38.
            if (exact - std::floor(exact) == 0.5) out += " (pontosan fél: a páros egészre)";
        }
        out += '\n';
    }

    out += "\nT-értékek ";
    out += TablesOf(s.sex);
    out += " normatábláiból\n";
    if (s.markedPictures == 0) out += "  nincsenek: egy kép sincs jelölve\n";
    for (const FigureTrail& f : FigureTrails(p)) {
        // The heading and the line above remain for a file without marks; no figure is listed, as
        // its rows and T-scores would mean nothing.
        if (s.markedPictures == 0) break;
        out += "  " + Padded(f.label, 7);
        out += f.percent ? Padded(std::to_string(int(f.value)) + " %", 15)
                         : Padded("nyerspont " + ScoreText(f.value), 15);
        out += Padded(std::string(f.percent ? "százaléktábla, " : "nyerspont-tábla, ") +
                          std::string(f.normKey) + " oszlop, " + std::to_string(f.row) + ". sor",
                      40);
        out += "T = " + Padded(std::to_string(f.t), 4) + BandText(f.t);
        // The raw table goes up by half a point from 0, so a score past its end is read from the
        // last row, and the note says why row and score do not match. A percentage can pass 100 as
        // well: a single marked picture with EV, NE and KE gives 3 × ½ = 1.5 points for E, and 100
        // × 1.5 / 1 = 150.
        if (!f.percent && f.value > kLastRawScore)
            out += " (a tábla " + ScoreText(kLastRawScore) + "-ig tart: a legutolsó, " +
                   std::to_string(f.row) + ". sor)";
        else if (f.percent && f.value > 100)
            out += " (100 % fölött: a legutolsó, " + std::to_string(f.row) + ". sor)";
        out += '\n';
    }

    // The key and marks columns are as wide as their longest text, which a hand-edited file can make long.
    std::size_t keyWidth = 7, marksWidth = 12;
    // A pass of its own, because the heading is written before the first row and already needs the
    // final widths. The + 1 keeps a space after the longest text.
    for (int picture = 1; picture <= kPictureCount; ++picture) {
        keyWidth = std::max(keyWidth, TextWidth(KeyText(scorer.keys()[picture - 1])) + 1);
        marksWidth = std::max(marksWidth, TextWidth(MarksText(grid, picture)) + 1);
    }
    out += "\nGCR a kulcs szerint\n  Kép  " + Padded("Kulcs", keyWidth) + Padded("Jelek", marksWidth) +
           "Egyezés  Pont\n";
    for (int picture = 1; picture <= kPictureCount; ++picture) {
        const GcrKey& key = scorer.keys()[picture - 1];
        const std::string number = std::to_string(picture) + ".";
        // Sets the number flush right in three places: "1." gets one space, "24." none. The
        // subtraction is unsigned, so it relies on numbers of at most two digits.
        out += "  " + std::string(3 - number.size(), ' ') + number + "  " + Padded(KeyText(key), keyWidth) +
               Padded(MarksText(grid, picture), marksWidth) +
               Padded(std::to_string(KeyMatchCount(grid, picture, key)), 9) +
               Padded(s.gcrPoints[picture - 1], 5) + GcrReason(grid, picture, key) + '\n';
    }
    out += "  Összesen: " + ScoreText(s.gcr.GcrTotal);
    // Needs both the row and the T-score. If either is missing, the line says that the tables end
    // at 18 and gives no T-score.
    if (const std::optional<int> row = GcrTableRow(s.gcr.GcrTotal); row && s.gcr.GcrTScore)
        out += " → " + std::string(TablesOf(s.sex)) + " GCR-táblája, " + std::to_string(*row) +
               ". sor: T = " + std::to_string(*s.gcr.GcrTScore) + '\n';
    else
        out += " → a táblák 18-ig tartanak: nincs T-érték\n";
    out += '\n';
}

}  // namespace fkt::cli
