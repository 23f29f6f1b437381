#include "marking/exam_file.h"

#include <utility>

#include "marking/answer_set.h"
#include "model/mark_code.h"
#include "model/paths.h"
#include "platform/cp1250.h"

namespace fkt {
namespace {

constexpr int kPersonalLines = 6;
constexpr int kHeadLines = kPersonalLines + kPictureCount;

std::string OpeningLine(int picture) {
    return "[" + std::to_string(picture) + "]";
}
std::string ClosingLine(int picture) {
    return "[/" + std::to_string(picture) + "]";
}

// The text before the first separator, which is removed with it; without the separator, the whole rest.
std::string_view TakeField(std::string_view& rest, char separator) {
    const std::size_t end = rest.find(separator);
    const std::string_view field = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return field;
}

using LineViews = std::vector<std::string_view>;

std::string Num(std::size_t n) {
    return std::to_string(n);
}

bool IsCodeOfColumn(std::string_view text, int column) {
    const int number = MarkCodeNumber(text);
    return number != 0 && MarkCodeOf(number).column == column;
}

// What mark entry and the deletion dialog can leave in a cell of columns 1..3: nothing, or one or two
// different codes of the column.
bool IsMarkCell(std::string_view cell, int column) {
    if (cell.empty()) return true;
    if (cell.size() == 2) return IsCodeOfColumn(cell, column);
    return cell.size() == 4 && IsCodeOfColumn(cell.substr(0, 2), column) &&
           IsCodeOfColumn(cell.substr(2), column) && cell.substr(0, 2) != cell.substr(2);
}

bool IsParenthesisedCell(std::string_view cell) {
    return cell.empty() ||
           (cell.size() == 4 && cell.front() == '(' && cell.back() == ')' && IsMarkCode(cell.substr(1, 2)));
}

// Exactly "OD,ED,NP,(X);" with marks in its cells (which hold no comma or semicolon themselves).
bool IsWrittenMarkLine(std::string_view line) {
    if (!line.ends_with(';')) return false;
    line.remove_suffix(1);
    std::string_view cells[3];
    for (std::string_view& cell : cells) {
        const std::size_t comma = line.find(',');
        if (comma == std::string_view::npos) return false;
        cell = line.substr(0, comma);
        line.remove_prefix(comma + 1);
    }
    return IsMarkCell(cells[0], MarkColumn::OD) && IsMarkCell(cells[1], MarkColumn::ED) &&
           IsMarkCell(cells[2], MarkColumn::NP) && IsParenthesisedCell(line);
}

// index: the 0-based line that does not fit; expected: what should stand there.
ExaminationFileFault Misfit(const LineViews& lines, std::size_t index, const std::string& expected) {
    if (index < lines.size()) return {index + 1, hu("itt ") + expected + hu(" kellene állnia.")};
    if (lines.empty()) return {1, hu("a fájl üres.")};
    return {index + 1, hu("itt véget ér a fájl, pedig ") + expected + hu(" következne.")};
}

std::string OpeningExpected(int picture) {
    return hu("a(z) ") + Num(picture) + hu(". kép válaszának kezdő sora („") + OpeningLine(picture) +
           hu("”)");
}

// The answer blocks as the writer lays them out after the MarkLines: "[1]" first; for N < 24 a "[/N]"
// directly followed by "[N+1]" (an answer may itself hold a line "[/N]"); the last line "[/24]".
std::optional<ExaminationFileFault> CheckAnswerBlocks(const LineViews& lines) {
    std::size_t next = kHeadLines;
    for (int p = 1; p <= kPictureCount; ++p) {
        if (next >= lines.size() || lines[next] != OpeningLine(p))
            return Misfit(lines, next, OpeningExpected(p));
        const std::size_t opening = next++;
        const std::string closing = ClosingLine(p);
        std::size_t firstClosing = next;
        while (firstClosing < lines.size() && lines[firstClosing] != closing) ++firstClosing;
        if (firstClosing == lines.size())
            return ExaminationFileFault{opening + 1, hu("itt kezdődik a(z) ") + Num(p) +
                                                         hu(". kép válasza, de nincs záró sora („") +
                                                         closing + hu("”).")};
        if (p == kPictureCount) {
            if (lines.back() == closing) return std::nullopt;
            return ExaminationFileFault{
                firstClosing + 2,
                hu("a 24. kép válaszát lezáró „[/24]” sorral a fájlnak véget kellene érnie.")};
        }
        const std::string nextOpening = OpeningLine(p + 1);
        std::size_t boundary = firstClosing;
        while (boundary + 1 < lines.size() &&
               !(lines[boundary] == closing && lines[boundary + 1] == nextOpening))
            ++boundary;
        if (boundary + 1 >= lines.size()) return Misfit(lines, firstClosing + 1, OpeningExpected(p + 1));
        next = boundary + 1;
    }
    return std::nullopt;
}

std::optional<ExaminationFileFault> CheckStructure(const LineViews& lines) {
    for (std::size_t i = 0; i + 1 < kPersonalLines; ++i)
        if (i >= lines.size()) return Misfit(lines, i, hu("a személyi adatok ") + Num(i + 1) + hu(". sora"));
    if (lines.size() < kPersonalLines || (lines[5] != "1" && lines[5] != "2"))
        return Misfit(lines, kPersonalLines - 1, hu("a Vsz. neme: „1” (férfi) vagy „2” (nő)"));
    for (int p = 1; p <= kPictureCount; ++p) {
        const std::size_t i = kPersonalLines + p - 1;
        if (i >= lines.size() || !IsWrittenMarkLine(lines[i]))
            return Misfit(lines, i,
                          hu("a(z) ") + Num(p) +
                              hu(". kép jelöléseinek sora (például „EV,,,;” vagy „EVMV,NI,,(KE);”)"));
    }
    return CheckAnswerBlocks(lines);
}

// A line break inside a text would shift every later line of the file. what() names the text: called only
// on a refusal, so that a save builds no message.
template <class What>
void RefuseLineBreak(std::string_view text, const What& what) {
    if (text.find_first_of("\r\n") != std::string_view::npos)
        throw UnwritableExaminationLine(hu("A vizsgálat nem menthető: ") + what() +
                                        hu(" sortörést tartalmaz, amely a fájl sorait elcsúsztatná. A fájl "
                                           "nem íródott ki."));
}

}  // namespace

DamagedExaminationFile::DamagedExaminationFile(std::string logicalPath, ExaminationFileFault fault)
    : std::runtime_error(hu("A vizsgálati fájl sérült vagy nem a program írta, nem olvasható be: ") +
                         logicalPath + "\n" + hu("A(z) ") + Num(fault.line) + hu(". sor: ") + fault.reason +
                         "\n" + hu("A jelenlegi vizsgálat nem változott.")),
      path_(std::move(logicalPath)),
      fault_(std::move(fault)) {}

std::string CodeFromFileName(std::string_view path) {
    const std::size_t slash = path.rfind('\\');
    const std::size_t begin = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t point = path.rfind('.');
    if (point == std::string_view::npos || point <= begin) return {};
    std::string code(path.substr(begin, point - begin));
    for (char& c : code)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return code;
}

std::string FormatMarkLine(const MarkRow& row) {
    return row[0] + "," + row[1] + "," + row[2] + "," + row[3] + ";";
}

MarkRow ParseMarkLine(std::string_view line) {
    MarkRow row;
    row[0] = TakeField(line, ',');
    row[1] = TakeField(line, ',');
    row[2] = TakeField(line, ',');
    row[3] = TakeField(line, ';');
    return row;
}

std::string FormatExaminationFile(const PersonalData& personal, const MarkingGrid& grid,
                                  const Answers& answers) {
    const std::pair<const std::string*, const char*> personalLines[] = {
        {&personal.name, "a Vsz. neve"},
        {&personal.birthDate, "a születési idő"},
        {&personal.schooling, "az iskolai végzettség"},
        {&personal.examDate, "a vizsgálat időpontja"},
        {&personal.examiner, "a vizsgálatvezető"},
    };
    platform::Lines lines;
    for (const auto& [text, what] : personalLines) {
        RefuseLineBreak(*text, [what = what] { return hu(what); });
        lines.push_back(*text);
    }
    lines.push_back(personal.sex == Sex::Male ? "1" : "2");
    for (int p = 1; p <= kPictureCount; ++p) {
        lines.push_back(
            FormatMarkLine({grid.cell(MarkColumn::OD, p), grid.cell(MarkColumn::ED, p),
                            grid.cell(MarkColumn::NP, p), grid.cell(MarkColumn::Parenthesised, p)}));
        RefuseLineBreak(lines.back(), [p] { return hu("a(z) ") + Num(p) + hu(". kép jelölése"); });
    }
    for (int p = 1; p <= kPictureCount; ++p) {
        lines.push_back(OpeningLine(p));
        for (const std::string& line : answers[p - 1]) {
            RefuseLineBreak(line, [p] { return hu("a(z) ") + Num(p) + hu(". kép válaszának egy sora"); });
            lines.push_back(line);
        }
        lines.push_back(ClosingLine(p));
    }
    return platform::joinLines(lines);
}

std::optional<ExaminationFile> ParseExaminationFile(std::string_view bytes, ExaminationFileFault* fault,
                                                    Reading reading) {
    const LineViews lines = platform::splitLineViews(bytes);
    if (std::optional<ExaminationFileFault> misfit = CheckStructure(lines)) {
        if (fault) *fault = std::move(*misfit);
        return std::nullopt;
    }

    ExaminationFile file;
    PersonalData& personal = file.personal;
    personal.name = lines[0];
    personal.birthDate = lines[1];
    personal.schooling = lines[2];
    personal.examDate = lines[3];
    personal.examiner = lines[4];
    personal.sex = lines[5] == "1" ? Sex::Male : Sex::Female;
    for (int p = 1; p <= kPictureCount; ++p) file.marks[p - 1] = ParseMarkLine(lines[kPersonalLines + p - 1]);
    if (reading == Reading::WithoutAnswers) return file;

    // As the blocks are read one after the other: a block ends at its first closing line, and the lines up
    // to the next opening line are skipped (the rest of an answer that held its own closing line). The
    // check above guarantees that every tag sought is there; the bounds only keep it so.
    std::size_t next = kHeadLines;
    for (int p = 1; p <= kPictureCount; ++p) {
        const std::string opening = OpeningLine(p);
        while (next < lines.size() && lines[next] != opening) ++next;
        ++next;
        const std::string closing = ClosingLine(p);
        platform::Lines& answer = file.answers[p - 1];
        while (next < lines.size() && lines[next] != closing) answer.emplace_back(lines[next++]);
        ++next;
    }
    return file;
}

Answers ReadAnswers(const platform::Drive& drive) {
    Answers answers;
    for (int p = 1; p <= kPictureCount; ++p)
        answers[p - 1] = platform::readLines(drive, paths::AnswerFile(p));
    return answers;
}

void WriteExaminationFile(const platform::Drive& drive, std::string_view path, const PersonalData& personal,
                          const MarkingGrid& grid) {
    platform::writeFile(drive, path, FormatExaminationFile(personal, grid, ReadAnswers(drive)));
}

ExaminationFile LoadExaminationFile(const platform::Drive& drive, std::string_view path) {
    ExaminationFileFault fault;
    std::optional<ExaminationFile> file = ParseExaminationFile(platform::readFile(drive, path), &fault);
    if (!file) throw DamagedExaminationFile(std::string(path), std::move(fault));
    return std::move(*file);
}

std::optional<platform::FileError> ApplyExaminationFile(const platform::Drive& drive, std::string_view path,
                                                        const ExaminationFile& file, PersonalData& personal,
                                                        MarkingGrid& grid) {
    std::optional<platform::FileError> cleanup = ReplaceAnswers(drive, file.answers);
    personal = file.personal;
    personal.code = CodeFromFileName(path);
    for (int p = 1; p <= kPictureCount; ++p)
        for (int c = 0; c < 4; ++c) grid.setCell(MarkColumn::OD + c, p, file.marks[p - 1][c]);
    return cleanup;
}

}  // namespace fkt
