#include "marking/export.h"

#include <charconv>

#include "platform/text_file.h"

namespace fkt {
namespace {

bool IsControlCharacter(unsigned char c) {
    return c < 0x20 || c == 0x7F || c == 0x81 || c == 0x83 || c == 0x88 || c == 0x90 || c == 0x98;
}

// The characters with which a spreadsheet begins a formula.
bool StartsFormula(char c) {
    return c == '=' || c == '+' || c == '-' || c == '@';
}

}  // namespace

std::string WithoutControlCharacters(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (IsControlCharacter(static_cast<unsigned char>(c))) c = '?';
    return out;
}

std::string ExportName(std::string_view name) {
    std::string out;
    AppendExportName(out, name);
    return out;
}

void AppendExportName(std::string& out, std::string_view name) {
    if (!name.empty() && StartsFormula(name.front())) out += '\'';  // no character maps to one of these
    for (const char c : name) {
        if (IsControlCharacter(static_cast<unsigned char>(c)))
            out += '?';
        else if (c == '"')
            out += '\'';  // a reader's quote: it would open a field that runs over the next lines
        else if (c == ';')
            out += ',';  // the field separator: it would shift the T-scores one column on
        else
            out += c;
    }
}

std::string ExportLine(std::string_view name, const ScoreProfile& p, const GcrFigures& gcr) {
    std::string line;
    AppendExportLine(line, name, p, gcr);
    return line;
}

void AppendExportLine(std::string& out, std::string_view name, const ScoreProfile& p, const GcrFigures& gcr) {
    // The figures are written into one buffer (fktscore writes a line for every file it scores).
    char figures[19 * 4];
    char* at = figures;
    const auto put = [&at](unsigned value) {
        at = std::to_chars(at, at + 3, value).ptr;  // as Digits writes it; T-scores are below 256
        *at++ = ';';
    };
    for (std::uint8_t t : {p.T_EV, p.T_NE, p.T_KE, p.T_IV, p.T_NI, p.T_KI, p.T_MV, p.T_NM, p.T_KM, p.T_EE,
                           p.T_II, p.T_EE_II, p.T_EXP, p.T_INP, p.T_IMP, p.T_OD, p.T_ED, p.T_NP})
        put(t);
    if (gcr.GcrTScore)
        put(*gcr.GcrTScore);
    else
        *at++ = ';';
    AppendExportName(out, name);
    out += ';';
    out.append(figures, at);
}

ScoreProfile ExportedProfile(const MarkingGrid& marks, const ScoreProfile& computed) {
    return ExportedProfile(MarkedCount(marks), computed);
}

ScoreProfile ExportedProfile(int markedPictures, const ScoreProfile& computed) {
    return markedPictures == 0 ? ScoreProfile{} : computed;
}

void ExportForSpreadsheet(const platform::Drive& drive, std::string_view path, std::string_view name,
                          const ScoreProfile& profile, const GcrFigures& gcr) {
    platform::appendLine(drive, path, ExportLine(name, profile, gcr));
}

}  // namespace fkt
