/*
 * Pairs the files of two folders by subject code and renders the agreement of the compared pairs
 * as one JSON line or as a Hungarian table. PairByCode lists both folders through FilesByCode and
 * compares nothing itself; the renderers take rows whose Agreement is already filled in. Both
 * renderers draw on MeansOf and PooledCodes, so the two forms give the same figures. Codes stay in
 * code page 1250 as map keys and in CodePair, and turn into UTF-8 only when written out.
 */
#include "cli/agree_summary.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

#include "cli/explain.h"
#include "cli/score_file.h"
#include "platform/cp1250.h"

namespace fkt::cli {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// The length is tested first because size() - 4 would wrap round for a shorter name. Only A to Z
// are lowered, by hand, so the answer does not depend on the locale: "a.FKT" and "a.Fkt" both
// pass.
bool IsExaminationFileName(std::string_view name) {
    if (name.size() < 4) return false;
    std::string extension(name.substr(name.size() - 4));
    for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return extension == ".fkt";
}

// The conversion comes first, as PrintableUtf8 works on UTF-8 while the code is in code page 1250.
// For messages and the table only; lookups use the unconverted code.
std::string ShownCode(const std::string& code) {
    return PrintableUtf8(platform::cp1250ToUtf8(code));
}

// The examination files of one folder by code; problems for the folder, files without a code and codes
// that two files give.
std::map<std::string, std::string> FilesByCode(const std::string& dir, std::vector<std::string>& problems) {
    // With the error_code overloads a folder that cannot be opened ends in a message rather than
    // an exception.
    std::error_code ec;
    std::vector<std::string> names;
    // The condition reads ec before it looks at the iterator, so a failed opening or step ends the
    // loop. An error from is_regular_file only skips that entry, since increment sets ec anew
    // before the condition sees it.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (IsExaminationFileName(name) && it->is_regular_file(ec)) names.push_back(name);
    }
    // A listing that broke off half way counts as no listing: the names gathered so far are
    // dropped.
    if (ec) {
        problems.push_back(PrintableUtf8(dir) + ": " + SystemReason(ec.value()));
        return {};
    }
    // A directory is listed in no particular order; sorting makes the messages come out the same
    // on every run.
    std::sort(names.begin(), names.end());
    // Keeps every path of a code, not just the first, so that the message about a shared code can
    // name them all.
    std::map<std::string, std::vector<std::string>> found;
    for (const std::string& name : names) {
        const std::string path = (fs::path(dir) / name).string();
        const std::string code = CodeFromHostPath(name);
        if (code.empty())
            problems.push_back(PrintableUtf8(path) + ": a fájlnévből nem adódik kód");
        else
            found[code].push_back(path);
    }
    std::map<std::string, std::string> byCode;
    for (const auto& [code, paths] : found) {
        // Only a code with exactly one file goes into the result. With two or more the paths are
        // joined by " és " into one message and none of them is paired, as nothing tells which is
        // the right one.
        if (paths.size() == 1) {
            byCode[code] = paths.front();
            continue;
        }
        std::string list;
        for (const std::string& path : paths) list += (list.empty() ? "" : " és ") + PrintableUtf8(path);
        problems.push_back(list + " ugyanazt a kódot adja (" + ShownCode(code) +
                           "): egyiket sem hasonlítja össze");
    }
    return byCode;
}

// A missing figure shows as "--", which sets it apart from 0.0000. Plain doubles convert to the
// optional, so the same function serves figures that always have a value.
std::string Decimal(const std::optional<double>& value) {
    if (!value) return "--";
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", *value);
    return text;
}

// A missing figure becomes null rather than 0, which would read as a real agreement value.
Json OptionalJson(const std::optional<double>& value) {
    return value ? Json(*value) : Json(nullptr);
}

}  // namespace

// Problems come in a fixed order: those of the reference folder, those of the trainee folder, then
// reference files and trainee files without a partner. A code given twice in one folder is absent
// from that folder's map, so its file in the other folder is reported as unpaired too.
Pairing PairByCode(const std::string& referenceDir, const std::string& traineeDir) {
    Pairing pairing;
    const std::map<std::string, std::string> reference = FilesByCode(referenceDir, pairing.problems);
    const std::map<std::string, std::string> trainee = FilesByCode(traineeDir, pairing.problems);
    // Walking the map gives the pairs in the byte order of the codes.
    for (const auto& [code, path] : reference) {
        const auto partner = trainee.find(code);
        if (partner == trainee.end())
            pairing.problems.push_back(PrintableUtf8(path) + ": a(z) " + PrintableUtf8(traineeDir) +
                                       " mappában nincs " + ShownCode(code) + " kódú fájl");
        else
            pairing.pairs.push_back({code, path, partner->second});
    }
    // The loop above sees reference codes only; this one finds the codes that just the trainee
    // folder has.
    for (const auto& [code, path] : trainee)
        if (!reference.contains(code))
            pairing.problems.push_back(PrintableUtf8(path) + ": a(z) " + PrintableUtf8(referenceDir) +
                                       " mappában nincs " + ShownCode(code) + " kódú fájl");
    return pairing;
}

// Kappa and alpha have divisors of their own. With kappas 0.5, none and 0.7, kappa is 1.2 / 2 =
// 0.6 and kappaPairs is 2, while pairs is 3.
SummaryMeans MeansOf(const std::vector<SummaryRow>& rows) {
    SummaryMeans means;
    means.pairs = rows.size();
    // Returns before the divisions by the number of rows; the means stay without a value.
    if (rows.empty()) return means;
    double picture = 0, partial = 0, kappa = 0, alpha = 0;
    for (const SummaryRow& row : rows) {
        picture += row.agreement.PictureAgreement();
        partial += row.agreement.PartialPictureAgreement();
        if (const std::optional<double> k = row.agreement.Kappa()) {
            kappa += *k;
            ++means.kappaPairs;
        }
        if (const std::optional<double> a = row.agreement.KrippendorffAlpha()) {
            alpha += *a;
            ++means.alphaPairs;
        }
    }
    const double n = double(rows.size());
    means.pictureAgreement = picture / n;
    means.partialPictureAgreement = partial / n;
    // When no row has the figure, the mean stays empty instead of dividing by 0.
    if (means.kappaPairs) means.kappa = kappa / double(means.kappaPairs);
    if (means.alphaPairs) means.alpha = alpha / double(means.alphaPairs);
    return means;
}

// Element k belongs to the mark code numbered k + 1. The counts are added and kappa is left to the
// caller, because a kappa of summed counts is not the mean of the pairs' kappas.
std::array<CodeAgreement, kMarkCodes.size()> PooledCodes(const std::vector<SummaryRow>& rows) {
    std::array<CodeAgreement, kMarkCodes.size()> pooled{};
    for (const SummaryRow& row : rows)
        for (std::size_t k = 0; k < pooled.size(); ++k) {
            pooled[k].first += row.agreement.codes[k].first;
            pooled[k].second += row.agreement.codes[k].second;
            pooled[k].both += row.agreement.codes[k].both;
        }
    return pooled;
}

Json AgreeSummaryJson(std::string_view referenceDir, std::string_view traineeDir,
                      const std::vector<SummaryRow>& rows) {
    Json json;
    json["reference"] = ValidUtf8(referenceDir);
    json["trainee"] = ValidUtf8(traineeDir);
    // This reference is good only until the next key is added: ordered_json keeps its members in a
    // vector, which may move them when it grows.
    Json& pairs = json["pairs"] = Json::array();
    for (const SummaryRow& row : rows) {
        const Agreement& a = row.agreement;
        pairs.push_back({{"code", platform::cp1250ToUtf8(row.pair.code)},
                         {"reference", ValidUtf8(row.pair.reference)},
                         {"trainee", ValidUtf8(row.pair.trainee)},
                         {"AgreeingPictures", a.agreeingPictures},
                         {"PictureAgreement", a.PictureAgreement()},
                         {"PartialPictureAgreement", a.PartialPictureAgreement()},
                         {"Kappa", OptionalJson(a.Kappa())},
                         {"KrippendorffAlpha", OptionalJson(a.KrippendorffAlpha())}});
    }
    const SummaryMeans means = MeansOf(rows);
    json["means"] = {{"pairs", means.pairs},
                     {"PictureAgreement", OptionalJson(means.pictureAgreement)},
                     {"PartialPictureAgreement", OptionalJson(means.partialPictureAgreement)},
                     {"Kappa", OptionalJson(means.kappa)},
                     {"KappaPairs", means.kappaPairs},
                     {"KrippendorffAlpha", OptionalJson(means.alpha)},
                     {"KrippendorffAlphaPairs", means.alphaPairs}};
    const std::array<CodeAgreement, kMarkCodes.size()> pooled = PooledCodes(rows);
    Json& codes = json["codes"] = Json::object();
    for (const MarkCode& m : kMarkCodes) {
        // Code numbers start at 1, array positions at 0. The kappa below is over all pictures of
        // all rows: 5 rows of 24 pictures make 120.
        const CodeAgreement& c = pooled[m.number - 1];
        codes[std::string(m.code)] = {{"first", c.first},
                                      {"second", c.second},
                                      {"both", c.both},
                                      {"Kappa", OptionalJson(c.Kappa(kPictureCount * int(rows.size())))}};
    }
    return json;
}

void AppendAgreeSummaryJson(std::string& out, std::string_view referenceDir, std::string_view traineeDir,
                            const std::vector<SummaryRow>& rows) {
    out += JsonLine(AgreeSummaryJson(referenceDir, traineeDir, rows));
}

void AppendAgreeSummaryText(std::string& out, std::string_view referenceDir, std::string_view traineeDir,
                            const std::vector<SummaryRow>& rows) {
    out += "Jelölések összevetése kódonként\n";
    out += "  Minta (első):     " + PrintableUtf8(referenceDir) + '\n';
    out += "  Tanuló (második): " + PrintableUtf8(traineeDir) + '\n';
    // At least 7 wide, otherwise the longest code and two spaces. Characters are counted, not
    // bytes, so accented codes do not shift the columns.
    std::size_t codeWidth = 7;
    for (const SummaryRow& row : rows)
        codeWidth = std::max(codeWidth, TextWidth(ShownCode(row.pair.code)) + 2);
    // Heading, rows and means go through this one function, so their columns cannot drift apart.
    // It needs codeWidth in its final value. The last column is not padded, which avoids trailing
    // spaces.
    const auto line = [&](const std::string& code, const std::string& agreeing, const std::string& picture,
                          const std::string& partial, const std::string& kappa, const std::string& alpha) {
        out += "  " + Padded(code, codeWidth) + Padded(agreeing, 8) + Padded(picture, 18) +
               Padded(partial, 25) + Padded(kappa, 9) + alpha + '\n';
    };
    out += '\n';
    line("Kód", "Egyező", "PictureAgreement", "PartialPictureAgreement", "Kappa", "KrippendorffAlpha");
    for (const SummaryRow& row : rows) {
        const Agreement& a = row.agreement;
        line(ShownCode(row.pair.code), std::to_string(a.agreeingPictures) + "/24",
             Decimal(a.PictureAgreement()), Decimal(a.PartialPictureAgreement()), Decimal(a.Kappa()),
             Decimal(a.KrippendorffAlpha()));
    }
    const SummaryMeans means = MeansOf(rows);
    line("Átlag", "", Decimal(means.pictureAgreement), Decimal(means.partialPictureAgreement),
         Decimal(means.kappa), Decimal(means.alpha));
    out += "\nAz átlag " + std::to_string(means.pairs) + " pár alapján";
    // The extra clause appears only if some pair lacks a kappa or an alpha, as the means in one
    // line then rest on different numbers of pairs.
    if (means.kappaPairs != means.pairs || means.alphaPairs != means.pairs)
        out += "; a Kappa " + std::to_string(means.kappaPairs) + ", az alfa " +
               std::to_string(means.alphaPairs) + " páré, amelynek van értéke";
    out += ".\n";
    // Without rows there are no pictures to take a kappa over, so the code table is left out.
    if (!rows.empty()) AppendCodeTable(out, PooledCodes(rows), kPictureCount * int(rows.size()));
}

}  // namespace fkt::cli
