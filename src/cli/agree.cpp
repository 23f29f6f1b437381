#include "cli/agree.h"

#include <algorithm>
#include <cstdio>

#include "cli/explain.h"
#include "platform/cp1250.h"
#include "results/score_trail.h"

namespace fkt::cli {
namespace {

using Json = nlohmann::ordered_json;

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
    if (text.empty()) text = "–";
    if (!parenthesised.empty()) text += " " + ShownText(parenthesised);
    return text;
}

std::string Decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

std::string Signed(int value) {
    return value > 0 ? "+" + std::to_string(value) : value < 0 ? "−" + std::to_string(-value) : "0";
}

std::string RightAligned(const std::string& text, std::size_t width) {
    std::size_t characters = 0;
    for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return std::string(characters < width ? width - characters : 0, ' ') + text;
}

// The T-scores of both markings: the 18 figures in export order, then the GCR T-score (empty above 18).
struct TComparison {
    std::string_view figure, label;
    std::optional<int> first, second;
    std::optional<int> difference() const {
        if (!first || !second) return std::nullopt;
        return *second - *first;
    }
};

std::vector<TComparison> TComparisons(const FileScore& first, const FileScore& second) {
    std::vector<TComparison> list;
    const auto a = FigureTrails(first.profile), b = FigureTrails(second.profile);
    for (std::size_t i = 0; i < a.size(); ++i)
        list.push_back({a[i].figure, a[i].label, int(a[i].t), int(b[i].t)});
    const auto gcr = [](const FileScore& s) -> std::optional<int> {
        if (!s.gcr.GcrTScore) return std::nullopt;
        return int(*s.gcr.GcrTScore);
    };
    list.push_back({"GCR", "GCR", gcr(first), gcr(second)});
    return list;
}

Json OptionalJson(const std::optional<int>& value) {
    return value ? Json(*value) : Json(nullptr);
}

Json FileJson(const ScoredFile& f) {
    return {{"file", ValidUtf8(f.file)},
            {"code", platform::cp1250ToUtf8(CodeFromHostPath(f.file))},
            {"name", platform::cp1250ToUtf8(f.score.name)},
            {"sex", SexName(f.score.sex)}};
}

}  // namespace

long Agreement::ExpectedTimesSquare() const {
    const long a = both, b = firstOnly, c = secondOnly, d = neither;
    return (a + b) * (a + c) + (c + d) * (b + d);
}

std::optional<double> Agreement::Kappa() const {
    const long n = kPresenceDecisions, expected = ExpectedTimesSquare();
    if (expected == n * n) return std::nullopt;
    return double(n * (both + neither) - expected) / double(n * n - expected);
}

Agreement CompareMarkings(const MarkingGrid& first, const MarkingGrid& second) {
    Agreement agreement;
    for (int picture = 1; picture <= kPictureCount; ++picture) {
        PictureComparison& p = agreement.pictures[picture - 1];
        p.first = CountedCodes(first, picture);
        p.second = CountedCodes(second, picture);
        p.agree = p.first == p.second;
        agreement.agreeingPictures += p.agree;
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
    json["decisions"] = {{"both", agreement.both},
                         {"firstOnly", agreement.firstOnly},
                         {"secondOnly", agreement.secondOnly},
                         {"neither", agreement.neither}};
    const std::optional<double> kappa = agreement.Kappa();
    json["Kappa"] = kappa ? Json(*kappa) : Json(nullptr);
    Json& codes = json["codes"] = Json::object();
    for (const MarkCode& m : kMarkCodes) {
        const CodeAgreement& c = agreement.codes[m.number - 1];
        codes[std::string(m.code)] = {{"first", c.first}, {"second", c.second}, {"both", c.both}};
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
        "látszik, de nem számít.\n"
        "  Kép  Első            Második         Egyezik\n";
    for (int picture = 1; picture <= kPictureCount; ++picture) {
        const PictureComparison& p = agreement.pictures[picture - 1];
        out += "  " + RightAligned(std::to_string(picture) + ".", 3) + "  " +
               Padded(CodesText(p.first, first.grid.cell(MarkColumn::Parenthesised, picture)), 16) +
               Padded(CodesText(p.second, second.grid.cell(MarkColumn::Parenthesised, picture)), 16) +
               (p.agree ? "igen" : "NEM") + '\n';
    }

    const long n = kPresenceDecisions;
    out += "\nEgyező képek: " + std::to_string(agreement.agreeingPictures) +
           " a 24-ből, PictureAgreement = " + std::to_string(agreement.agreeingPictures) +
           "/24 = " + Decimal(agreement.PictureAgreement()) + '\n';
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
    if (const std::optional<double> kappa = agreement.Kappa())
        out += "  Kappa = " + Decimal(*kappa) + '\n';
    else
        out += "  Kappa: nincs (a várható egyezés 1: a két jelölés minden döntése ugyanaz)\n";

    out +=
        "\nJelenként: hány képen adta az első, a második, és hányon mindkettő\n"
        "  Jel   Első  Második  Mindkettő\n";
    for (const MarkCode& m : kMarkCodes) {
        const CodeAgreement& c = agreement.codes[m.number - 1];
        out += "  " + Padded(m.code, 4) + RightAligned(std::to_string(c.first), 6) +
               RightAligned(std::to_string(c.second), 9) + RightAligned(std::to_string(c.both), 11) + '\n';
    }

    out +=
        "\nT-értékek (eltérés: második − első)\n"
        "  Mutató  Első  Második  Eltérés\n";
    const auto text = [](const std::optional<int>& t) { return t ? std::to_string(*t) : std::string("--"); };
    for (const TComparison& t : TComparisons(first.score, second.score)) {
        const std::optional<int> difference = t.difference();
        out += "  " + Padded(t.label, 6) + RightAligned(text(t.first), 6) + RightAligned(text(t.second), 9) +
               RightAligned(difference ? Signed(*difference) : "--", 9) + '\n';
    }
}

}  // namespace fkt::cli
