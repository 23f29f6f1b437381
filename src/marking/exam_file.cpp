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

// index: the 0-based line where the data cannot be placed; expected: what should stand there.
ExaminationFileFault Misfit(const LineViews& lines, std::size_t index, const std::string& expected) {
    if (index < lines.size()) return {index + 1, hu("itt ") + expected + hu(" kellene állnia.")};
    if (lines.empty()) return {1, hu("a fájl üres.")};
    return {index + 1, hu("itt véget ér a fájl, pedig ") + expected + hu(" következne.")};
}

std::string MarkLineExpected(int picture) {
    return hu("a(z) ") + Num(picture) +
           hu(". kép jelöléseinek sora (három vessző és utánuk egy pontosvessző, például „EV,,,;” vagy "
              "„EVMV,NI,,(KE);”)");
}

// The index of the first line at or after `from` that equals tag, or lines.size().
std::size_t Find(const LineViews& lines, std::size_t from, std::string_view tag) {
    while (from < lines.size() && lines[from] != tag) ++from;
    return from;
}

// Reads the 24 answer blocks after the MarkLines as the blocks are read one after the other: the lines up
// to the opening line are skipped, and the block ends at its first closing line.
std::optional<ExaminationFileFault> ReadAnswerBlocks(const LineViews& lines, Answers* answers) {
    std::size_t next = kHeadLines;
    for (int p = 1; p <= kPictureCount; ++p) {
        const std::string opening = OpeningLine(p), closing = ClosingLine(p);
        const std::size_t open = Find(lines, next, opening);
        if (open == lines.size()) {
            if (next >= lines.size())
                return Misfit(
                    lines, next,
                    hu("a(z) ") + Num(p) + hu(". kép válaszának kezdő sora („") + opening + hu("”)"));
            return ExaminationFileFault{next + 1, hu("innen a fájl végéig nincs meg a(z) ") + Num(p) +
                                                      hu(". kép válaszának kezdő sora („") + opening +
                                                      hu("”).")};
        }
        const std::size_t close = Find(lines, open + 1, closing);
        if (close == lines.size())
            return ExaminationFileFault{open + 1, hu("itt kezdődik a(z) ") + Num(p) +
                                                      hu(". kép válasza, de nincs záró sora („") + closing +
                                                      hu("”).")};
        if (answers)
            for (std::size_t i = open + 1; i < close; ++i) (*answers)[p - 1].emplace_back(lines[i]);
        next = close + 1;
    }
    return std::nullopt;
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

// A line equal to its own block's closing line would end the answer there when the file is read, and its
// later lines would be lost. Closing lines of other blocks, and opening lines, are read as text.
void RefuseClosingLine(std::string_view line, const std::string& closing, int picture) {
    if (line == closing)
        throw UnwritableExaminationLine(hu("A vizsgálat nem menthető: a(z) ") + Num(picture) +
                                        hu(". kép válaszának egy sora „") + closing +
                                        hu("”, ez a fájlban a válasz végét jelöli, és a válasz további sorai "
                                           "elvesznének. Javítsa ki ezt a sort. A fájl nem íródott ki."));
}

}  // namespace

std::string AnswerClosingLine(int picture) {
    return ClosingLine(picture);
}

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

std::optional<MarkRow> ParseMarkLine(std::string_view line) {
    MarkRow row;
    for (int c = 0; c < 4; ++c) {
        const std::size_t end = line.find(c < 3 ? ',' : ';');
        if (end == std::string_view::npos) return std::nullopt;
        row[c] = line.substr(0, end);
        line.remove_prefix(end + 1);
    }
    return row;
}

bool IsUsualMarkRow(const MarkRow& row) {
    int marks = 0;
    for (int c = 0; c < 3; ++c) {
        if (!IsMarkCell(row[c], MarkColumn::OD + c)) return false;
        marks += !row[c].empty() + (row[c].size() > 2);
    }
    return marks <= 2 && IsParenthesisedCell(row[3]);
}

std::string UnusualMarksMessage(const std::vector<int>& pictures) {
    std::string list;
    for (const int p : pictures) list += (list.empty() ? "" : ", ") + Num(p) + ".";
    return hu("A vizsgálati fájlban a(z) ") + list +
           hu(" kép jelölése szokatlan: olyat tartalmaz, amit a jelölés nem ír (ismeretlen vagy más "
              "oszlopba való jel, kettőnél több jel, hibás zárójeles jel). A program a jelöléseket "
              "változatlanul beolvasta, és a jelölés szabályai szerint számol velük; érdemes a "
              "jelölőablakban átnézni és kijavítani őket.");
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
        const std::string closing = ClosingLine(p);
        for (const std::string& line : answers[p - 1]) {
            RefuseLineBreak(line, [p] { return hu("a(z) ") + Num(p) + hu(". kép válaszának egy sora"); });
            RefuseClosingLine(line, closing, p);
            lines.push_back(line);
        }
        lines.push_back(closing);
    }
    return platform::joinLines(lines);
}

std::optional<ExaminationFile> ParseExaminationFile(std::string_view bytes, ExaminationFileFault* fault,
                                                    Reading reading) {
    const LineViews lines = platform::splitLineViews(bytes);
    const auto refuse = [fault](ExaminationFileFault misfit) {
        if (fault) *fault = std::move(misfit);
        return std::nullopt;
    };
    if (lines.size() < kPersonalLines) {
        const std::size_t missing = lines.size();
        return refuse(Misfit(lines, missing,
                             missing + 1 == kPersonalLines
                                 ? hu("a Vsz. neme („1”: férfi, minden más: nő)")
                                 : hu("a személyi adatok ") + Num(missing + 1) + hu(". sora")));
    }

    ExaminationFile file;
    PersonalData& personal = file.personal;
    personal.name = lines[0];
    personal.birthDate = lines[1];
    personal.schooling = lines[2];
    personal.examDate = lines[3];
    personal.examiner = lines[4];
    personal.sex = lines[5].starts_with('1') ? Sex::Male : Sex::Female;
    for (int p = 1; p <= kPictureCount; ++p) {
        const std::size_t i = kPersonalLines + p - 1;
        std::optional<MarkRow> row = i < lines.size() ? ParseMarkLine(lines[i]) : std::nullopt;
        if (!row) return refuse(Misfit(lines, i, MarkLineExpected(p)));
        if (!IsUsualMarkRow(*row)) file.unusualPictures.push_back(p);
        file.marks[p - 1] = std::move(*row);
    }
    if (std::optional<ExaminationFileFault> misfit =
            ReadAnswerBlocks(lines, reading == Reading::Whole ? &file.answers : nullptr))
        return refuse(std::move(*misfit));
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
