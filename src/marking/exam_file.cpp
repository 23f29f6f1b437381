#include "marking/exam_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "marking/answer_set.h"
#include "model/mark_code.h"
#include "model/paths.h"
#include "platform/cp1250.h"

namespace fkt {
namespace {

constexpr int kPersonalLines = 6;

// The opening and closing lines of the answer blocks, "[1]" .. "[24]" and "[/1]" .. "[/24]", made at compile
// time: every file read looks for all 48.
struct BlockTag {
    char text[5]{};
    std::size_t size = 0;
    constexpr std::string_view view() const { return {text, size}; }
};
constexpr BlockTag MakeTag(int picture, bool closing) {
    BlockTag tag;
    tag.text[tag.size++] = '[';
    if (closing) tag.text[tag.size++] = '/';
    if (picture >= 10) tag.text[tag.size++] = char('0' + picture / 10);
    tag.text[tag.size++] = char('0' + picture % 10);
    tag.text[tag.size++] = ']';
    return tag;
}
constexpr auto MakeTags(bool closing) {
    std::array<BlockTag, kPictureCount + 1> tags{};
    for (int p = 1; p <= kPictureCount; ++p) tags[p] = MakeTag(p, closing);
    return tags;
}
constexpr auto kOpeningTags = MakeTags(false), kClosingTags = MakeTags(true);
static_assert(kOpeningTags[7].view() == "[7]" && kClosingTags[24].view() == "[/24]");

constexpr std::string_view OpeningLine(int picture) {
    return kOpeningTags[picture].view();
}
constexpr std::string_view ClosingLine(int picture) {
    return kClosingTags[picture].view();
}

std::string Num(std::size_t n) {
    return std::to_string(n);
}

bool IsCodeOfColumn(int number, int column) {
    return number != 0 && MarkCodeOf(number).column == column;
}

// What mark entry and the deletion dialog can leave in a cell of columns 1..3: nothing, or one or two
// different codes of the column. counted is CountCell(cell).
bool IsMarkCell(std::string_view cell, const CountedCell& counted, int column) {
    if (cell.size() == 2) return IsCodeOfColumn(counted.first, column);
    if (cell.size() == 4)
        return IsCodeOfColumn(counted.first, column) && IsCodeOfColumn(counted.second, column) &&
               counted.first != counted.second;
    return cell.empty();
}

bool IsParenthesisedCell(std::string_view cell) {
    return cell.empty() ||
           (cell.size() == 4 && cell.front() == '(' && cell.back() == ')' && IsMarkCode(cell.substr(1, 2)));
}

// IsUsualMarkRow of a row whose cells are counted already.
bool IsUsualMarkRow(const MarkRow& row, const CountedPicture& counted) {
    for (int c = 0; c < 3; ++c)
        if (!IsMarkCell(row[c], counted[c], MarkColumn::OD + c)) return false;
    return MarkCount(counted) <= 2 && IsParenthesisedCell(row[3]);
}

// ParseMarkLine into a row that is already there, so that reading a file copies each field once. The fields
// are a few bytes long and most are empty, so they are scanned here rather than searched with find.
bool SplitMarkLine(std::string_view line, MarkRow& row) {
    std::size_t from = 0;
    for (int c = 0; c < 4; ++c) {
        const char separator = c < 3 ? ',' : ';';
        std::size_t end = from;
        while (end < line.size() && line[end] != separator) ++end;
        if (end == line.size()) return false;
        if (end == from)
            row[c].clear();
        else
            row[c].assign(line.data() + from, end - from);
        from = end + 1;
    }
    return true;
}

// The file is read from the front without splitting it into lines first: the reader looks at the head's
// 30 lines one by one and then, for each tag, only at the places where a "[" begins a line. Offsets of line
// starts are turned into line numbers only for a fault.
bool IsBreak(char c) {
    return static_cast<unsigned char>(c) <= '\r' && (c == '\r' || c == '\n');  // one test for most bytes
}

// The end of the line that begins at `from`: its CR or LF, or the end of the bytes.
std::size_t LineEnd(std::string_view bytes, std::size_t from) {
    while (from < bytes.size() && !IsBreak(bytes[from])) ++from;
    return from;
}

// Where the next line begins, past the CR, LF or CR LF at end.
std::size_t PastBreak(std::string_view bytes, std::size_t end) {
    if (end >= bytes.size()) return bytes.size();
    return end + (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1);
}

// The 0-based number of the line that begins at offset, or the number of lines when offset is the end.
std::size_t LineIndex(std::string_view bytes, std::size_t offset) {
    std::size_t index = 0;
    for (std::size_t at = 0; at < offset; at = PastBreak(bytes, LineEnd(bytes, at))) ++index;
    return index;
}

// The offset of the first line at or after the line start `from` that equals tag, or npos.
std::size_t FindLine(std::string_view bytes, std::size_t from, std::string_view tag) {
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    // Each "[" found, the rest of the tag is compared in place: a tag is a few bytes long.
    const std::size_t size = tag.size();
    for (const char* at = begin + from; at < end; ++at) {
        // Most tags begin the very line searched from (an opening line after the previous closing one).
        if (*at != tag.front())
            at = static_cast<const char*>(std::memchr(at, tag.front(), std::size_t(end - at)));
        if (!at) break;
        if ((at != begin && !IsBreak(at[-1])) || std::size_t(end - at) < size) continue;
        std::size_t i = 1;
        while (i < size && at[i] == tag[i]) ++i;
        if (i == size && (at + size == end || IsBreak(at[size]))) return std::size_t(at - begin);
    }
    return std::string_view::npos;
}

// offset: the start of the line where the data cannot be placed, or the end of the file; expected: what
// should stand there.
ExaminationFileFault Misfit(std::string_view bytes, std::size_t offset, const std::string& expected) {
    const std::size_t line = LineIndex(bytes, offset) + 1;
    if (offset < bytes.size()) return {line, hu("itt ") + expected + hu(" kellene állnia.")};
    if (bytes.empty()) return {1, hu("a fájl üres.")};
    return {line, hu("itt véget ér a fájl, pedig ") + expected + hu(" következne.")};
}

std::string MarkLineExpected(int picture) {
    return hu("a(z) ") + Num(picture) +
           hu(". kép jelöléseinek sora (három vessző és utánuk egy pontosvessző, például „EV,,,;” vagy "
              "„EVMV,NI,,(KE);”)");
}

// Reads the 24 answer blocks from the line start `next` after the MarkLines as the blocks are read one after
// the other: the lines up to the opening line are skipped, and the block ends at its first closing line.
std::optional<ExaminationFileFault> ReadAnswerBlocks(std::string_view bytes, std::size_t next,
                                                     Answers* answers) {
    for (int p = 1; p <= kPictureCount; ++p) {
        const std::string_view opening = OpeningLine(p), closing = ClosingLine(p);
        const std::size_t open = FindLine(bytes, next, opening);
        if (open == std::string_view::npos) {
            const std::string line =
                hu("a(z) ") + Num(p) + hu(". kép válaszának kezdő sora („") + std::string(opening) + hu("”)");
            if (next >= bytes.size()) return Misfit(bytes, next, line);
            return ExaminationFileFault{LineIndex(bytes, next) + 1,
                                        hu("innen a fájl végéig nincs meg ") + line + "."};
        }
        const std::size_t first = PastBreak(bytes, open + opening.size());
        const std::size_t close = FindLine(bytes, first, closing);
        if (close == std::string_view::npos)
            return ExaminationFileFault{LineIndex(bytes, open) + 1,
                                        hu("itt kezdődik a(z) ") + Num(p) +
                                            hu(". kép válasza, de nincs záró sora („") +
                                            std::string(closing) + hu("”).")};
        if (answers)
            for (std::size_t at = first; at < close;) {
                const std::size_t end = LineEnd(bytes, at);
                (*answers)[p - 1].emplace_back(bytes.substr(at, end - at));
                at = PastBreak(bytes, end);
            }
        next = PastBreak(bytes, close + closing.size());
    }
    return std::nullopt;
}

// The file's data into file, or the first line where it cannot be placed.
std::optional<ExaminationFileFault> ReadExamination(std::string_view bytes, ExaminationFile& file,
                                                    Reading reading) {
    std::size_t at = 0;  // the start of the next line
    const auto take = [bytes, &at] {
        const std::size_t end = LineEnd(bytes, at);
        const std::string_view line = bytes.substr(at, end - at);
        at = PastBreak(bytes, end);
        return line;
    };

    PersonalData& personal = file.personal;
    std::string* const texts[] = {&personal.name, &personal.birthDate, &personal.schooling,
                                  &personal.examDate, &personal.examiner};
    for (int i = 0; i < kPersonalLines; ++i) {
        if (at >= bytes.size())
            return Misfit(bytes, at,
                          i + 1 == kPersonalLines
                              ? hu("a Vsz. neme („1”: férfi, minden más: nő)")
                              : hu("a személyi adatok ") + Num(std::size_t(i) + 1) + hu(". sora"));
        const std::string_view line = take();
        if (i < kPersonalLines - 1)
            texts[i]->assign(line);
        else
            personal.sex = line.starts_with('1') ? Sex::Male : Sex::Female;
    }
    for (int p = 1; p <= kPictureCount; ++p) {
        const std::size_t start = at;
        MarkRow& row = file.marks[p - 1];
        if (at >= bytes.size() || !SplitMarkLine(take(), row))
            return Misfit(bytes, start, MarkLineExpected(p));
        file.counted[p - 1] = CountRow(row);
        if (!IsUsualMarkRow(row, file.counted[p - 1])) file.unusualPictures.push_back(p);
    }
    return ReadAnswerBlocks(bytes, at, reading == Reading::Whole ? &file.answers : nullptr);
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
void RefuseClosingLine(std::string_view line, std::string_view closing, int picture) {
    if (line == closing)
        throw UnwritableExaminationLine(hu("A vizsgálat nem menthető: a(z) ") + Num(picture) +
                                        hu(". kép válaszának egy sora „") + std::string(closing) +
                                        hu("”, ez a fájlban a válasz végét jelöli, és a válasz további sorai "
                                           "elvesznének. Javítsa ki ezt a sort. A fájl nem íródott ki."));
}

}  // namespace

std::string AnswerClosingLine(int picture) {
    return std::string(ClosingLine(picture));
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
    if (!SplitMarkLine(line, row)) return std::nullopt;
    return row;
}

bool IsUsualMarkRow(const MarkRow& row) {
    return IsUsualMarkRow(row, CountRow(row));
}

CountedPicture CountRow(const MarkRow& row) {
    return {CountCell(row[0]), CountCell(row[1]), CountCell(row[2])};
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
        lines.emplace_back(OpeningLine(p));
        const std::string_view closing = ClosingLine(p);
        for (const std::string& line : answers[p - 1]) {
            RefuseLineBreak(line, [p] { return hu("a(z) ") + Num(p) + hu(". kép válaszának egy sora"); });
            RefuseClosingLine(line, closing, p);
            lines.push_back(line);
        }
        lines.emplace_back(closing);
    }
    return platform::joinLines(lines);
}

std::optional<ExaminationFile> ParseExaminationFile(std::string_view bytes, ExaminationFileFault* fault,
                                                    Reading reading) {
    // One object for the one return, so that the file is built in place.
    std::optional<ExaminationFile> result(std::in_place);
    if (!ParseExaminationFile(bytes, *result, fault, reading)) result.reset();
    return result;
}

bool ParseExaminationFile(std::string_view bytes, ExaminationFile& into, ExaminationFileFault* fault,
                          Reading reading) {
    into.unusualPictures.clear();
    for (platform::Lines& answer : into.answers) answer.clear();
    std::optional<ExaminationFileFault> misfit = ReadExamination(bytes, into, reading);
    if (misfit && fault) *fault = std::move(*misfit);
    return !misfit;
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
