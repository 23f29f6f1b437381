#include "marking/exam_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#include "marking/answer_set.h"
#include "model/mark_code.h"
#include "model/paths.h"
#include "personal/code_name.h"
#include "platform/cp1250.h"

namespace fkt {
namespace {

constexpr int kPersonalLines = 6;
// The texts of personal lines 1 to 5 as a message names them.
constexpr std::array<const char*, kPersonalLines - 1> kPersonalTexts = {
    "a Vsz. neve", "a születési idő", "az iskolai végzettség", "a vizsgálat időpontja", "a vizsgálatvezető"};

// The opening and closing lines of the answer blocks, "[1]" .. "[24]" and "[/1]" .. "[/24]", made at compile
// time: every file read looks for all 48. A tag is at most five bytes, so a line is compared with it as one
// eight-byte word (`word`, its bytes past the tag masked off by `mask`).
struct BlockTag {
    char text[8]{};
    std::size_t size = 0;
    std::uint64_t word = 0, mask = 0;
    constexpr std::string_view view() const { return {text, size}; }
};
constexpr BlockTag MakeTag(int picture, bool closing) {
    BlockTag tag;
    tag.text[tag.size++] = '[';
    if (closing) tag.text[tag.size++] = '/';
    if (picture >= 10) tag.text[tag.size++] = char('0' + picture / 10);
    tag.text[tag.size++] = char('0' + picture % 10);
    tag.text[tag.size++] = ']';
    tag.word = std::bit_cast<std::uint64_t>(tag.text);
    char ones[8]{};
    for (std::size_t i = 0; i < tag.size; ++i) ones[i] = char(0xFF);
    tag.mask = std::bit_cast<std::uint64_t>(ones);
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

// The four fields of a MarkLine as views into it, so that a file's marks are counted and checked without
// copying them.
using MarkFields = std::array<std::string_view, 4>;

MarkFields FieldsOf(const MarkRow& row) {
    return {row[0], row[1], row[2], row[3]};
}

CountedPicture CountFields(const MarkFields& fields) {
    return {CountCell(fields[0]), CountCell(fields[1]), CountCell(fields[2])};
}

// IsUsualMarkRow of a row whose cells are counted already.
bool IsUsualMarkRow(const MarkFields& fields, const CountedPicture& counted) {
    for (int c = 0; c < 3; ++c)
        if (!IsMarkCell(fields[c], counted[c], MarkColumn::OD + c)) return false;
    return MarkCount(counted) <= 2 && IsParenthesisedCell(fields[3]);
}

// The fields of a MarkLine (see ParseMarkLine). They are a few bytes long and most are empty, so they are
// scanned here rather than searched with find.
bool SplitMarkLine(std::string_view line, MarkFields& fields) {
    const char* at = line.data();
    const char* const end = at + line.size();
    const auto field = [&at, end](char separator, std::string_view& into) {
        const char* const from = at;
        while (at != end && *at != separator) ++at;
        if (at == end) return false;
        into = {from, std::size_t(at - from)};
        ++at;
        return true;
    };
    return field(',', fields[0]) && field(',', fields[1]) && field(',', fields[2]) && field(';', fields[3]);
}

// The fields into a row that is already there, so that reading a file copies each field once.
void AssignFields(const MarkFields& fields, MarkRow& row) {
    for (int c = 0; c < 4; ++c) {
        if (fields[c].empty())
            row[c].clear();
        else
            row[c].assign(fields[c]);
    }
}

// The file is read from the front without splitting it into lines first: the reader looks at the head's
// 30 lines one by one and then, for each tag, only at the places where a "[" begins a line. Offsets of line
// starts are turned into line numbers only for a fault.
bool IsBreak(char c) {
    return static_cast<unsigned char>(c) <= '\r' && (c == '\r' || c == '\n');  // one test for most bytes
}

// The bytes of an eight-byte word that are zero, each marked by its high bit. Only the lowest mark is sure
// (a borrow can mark a byte above a zero byte), and only the lowest is used.
constexpr std::uint64_t ZeroBytes(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101, kHighBits = 0x8080808080808080;
    return (word - kOnes) & ~word & kHighBits;
}

// The end of the line that begins at `from`: its CR or LF, or the end of the bytes. Eight bytes are looked at
// a time, so that a line of the head costs a step or two, not one for each byte.
std::size_t LineEnd(std::string_view bytes, std::size_t from) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kCRs = 0x0101010101010101 * '\r', kLFs = 0x0101010101010101 * '\n';
        for (; bytes.size() - from >= 8; from += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes.data() + from, sizeof word);
            // The lowest marked byte is the first CR or LF: the first byte is the lowest of the word.
            if (const std::uint64_t breaks = ZeroBytes(word ^ kCRs) | ZeroBytes(word ^ kLFs))
                return from + std::size_t(std::countr_zero(breaks)) / 8;
        }
    }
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

// The line that begins at `at` equals tag.
bool IsLine(const char* at, const char* end, const BlockTag& tag) {
    const std::size_t size = tag.size;
    if (end - at >= 8) {
        std::uint64_t word;
        std::memcpy(&word, at, sizeof word);
        return (word & tag.mask) == tag.word && IsBreak(at[size]);
    }
    if (std::size_t(end - at) < size) return false;
    for (std::size_t i = 0; i < size; ++i)
        if (at[i] != tag.text[i]) return false;
    return at + size == end || IsBreak(at[size]);
}

// The next line after the one that begins at `at` whose first byte is "[", or nullptr.
const char* NextBracketLine(const char* at, const char* end) {
    do at = static_cast<const char*>(std::memchr(at + 1, '[', std::size_t(end - at - 1)));
    while (at && !IsBreak(at[-1]));
    return at;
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

// The lines between from and to, noted as skipped before picture unless they are all blank.
void NoteSkipped(std::string_view bytes, std::size_t from, std::size_t to, int picture,
                 std::vector<SkippedLines>& skipped) {
    if (bytes.substr(from, to - from).find_first_not_of(" \t\r\n") == std::string_view::npos) return;
    skipped.push_back({LineIndex(bytes, from) + 1, LineIndex(bytes, to), picture});
}

// Reads the 24 answer blocks from the line start `next` after the MarkLines as the blocks are read one after
// the other: the lines up to the opening line are skipped (and noted), and the block ends at its first
// closing line. Both are tags, so only the lines that begin with a "[" are compared, in one pass over the
// bytes.

std::optional<ExaminationFileFault> ReadAnswerBlocks(std::string_view bytes, std::size_t next,
                                                     Answers* answers, std::vector<SkippedLines>& skipped) {
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    int p = 1;
    std::size_t open = 0;  // the opening line of picture p, once it is found
    bool inBlock = false;
    for (const char* at = begin + next; at < end;) {  // at begins a line
        const BlockTag& tag = inBlock ? kClosingTags[p] : kOpeningTags[p];
        if (!IsLine(at, end, tag)) {
            at = NextBracketLine(at, end);
            if (!at) break;
            continue;
        }
        const std::size_t offset = std::size_t(at - begin);
        const std::size_t past = PastBreak(bytes, offset + tag.size);
        if (!inBlock) {
            open = offset;
            if (offset != next) NoteSkipped(bytes, next, offset, p, skipped);
        } else {
            if (answers)
                for (std::size_t line = PastBreak(bytes, open + kOpeningTags[p].size); line < offset;) {
                    const std::size_t lineEnd = LineEnd(bytes, line);
                    (*answers)[p - 1].emplace_back(bytes.substr(line, lineEnd - line));
                    line = PastBreak(bytes, lineEnd);
                }
            if (++p > kPictureCount) return std::nullopt;
            next = past;
        }
        inBlock = !inBlock;
        at = begin + past;
    }
    const std::string_view opening = OpeningLine(p);
    if (inBlock)
        return ExaminationFileFault{LineIndex(bytes, open) + 1,
                                    hu("itt kezdődik a(z) ") + Num(p) +
                                        hu(". kép válasza, de nincs záró sora („") +
                                        std::string(ClosingLine(p)) + hu("”).")};
    const std::string line =
        hu("a(z) ") + Num(p) + hu(". kép válaszának kezdő sora („") + std::string(opening) + hu("”)");
    if (next >= bytes.size()) return Misfit(bytes, next, line);
    return ExaminationFileFault{LineIndex(bytes, next) + 1,
                                hu("innen a fájl végéig nincs meg ") + line + "."};
}

// A personal line as a single-line field holds it. Most lines hold no control character and are taken as
// they stand.
bool HasControlCharacter(std::string_view line) {
    return std::any_of(line.begin(), line.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F || (byte >= 0x80 && platform::cp1250ToUnicode(byte) <= 0x9F);
    });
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
        if (i == kPersonalLines - 1) {
            personal.sex = line.starts_with('1') ? Sex::Male : Sex::Female;
            file.unusualSexLine = !line.starts_with('1') && !line.starts_with('2');
            continue;
        }
        const bool control = HasControlCharacter(line);
        if (control) file.cleanedLines.push_back(i + 1);
        if (i == 0 || reading != Reading::Counts) {
            if (control)
                *texts[i] = SingleLineText(line);
            else
                texts[i]->assign(line);
        }
    }
    for (int p = 1; p <= kPictureCount; ++p) {
        const std::size_t start = at;
        MarkFields fields;
        if (at >= bytes.size() || !SplitMarkLine(take(), fields))
            return Misfit(bytes, start, MarkLineExpected(p));
        if (reading != Reading::Counts) AssignFields(fields, file.marks[p - 1]);
        file.counted[p - 1] = CountFields(fields);
        if (!IsUsualMarkRow(fields, file.counted[p - 1])) file.unusualPictures.push_back(p);
    }
    return ReadAnswerBlocks(bytes, at, reading == Reading::Whole ? &file.answers : nullptr, file.skipped);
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
    MarkFields fields;
    if (!SplitMarkLine(line, fields)) return std::nullopt;
    MarkRow row;
    AssignFields(fields, row);
    return row;
}

bool IsUsualMarkRow(const MarkRow& row) {
    const MarkFields fields = FieldsOf(row);
    return IsUsualMarkRow(fields, CountFields(fields));
}

CountedPicture CountRow(const MarkRow& row) {
    return CountFields(FieldsOf(row));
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

std::vector<std::string> ReadingNotes(const ExaminationFile& file) {
    std::vector<std::string> notes;
    for (const SkippedLines& run : file.skipped) {
        const std::string lines =
            run.first == run.last ? Num(run.first) + "." : Num(run.first) + hu("–") + Num(run.last) + ".";
        const std::string where = run.picture == 1
                                      ? hu("a 24. kép jelölései és az 1. kép válasza")
                                      : hu("a(z) ") + Num(std::size_t(run.picture) - 1) + hu(". és a(z) ") +
                                            Num(std::size_t(run.picture)) + hu(". kép válasza");
        notes.push_back(hu("A(z) ") + lines + hu(" sort a program kihagyta: ") + where +
                        hu(" közé esik, ahová a program nem ír semmit. Ha jelölés vagy válasz volt benne, "
                           "az nem került be."));
    }
    if (file.unusualSexLine)
        notes.push_back(
            hu("A Vsz. nemének sora (a 6. sor) nem „1”-gyel vagy „2”-vel kezdődik; a program "
               "csak az „1”-gyel kezdődőt olvassa férfinak, ezért nőként olvasta be."));
    if (!file.cleanedLines.empty()) {
        std::string texts;
        for (const int line : file.cleanedLines)
            texts += (texts.empty() ? "" : ", ") + hu(kPersonalTexts[std::size_t(line) - 1]);
        notes.push_back(hu("Vezérlőkaraktert tartalmazott: ") + texts +
                        hu("; a program a tabulátort szóközként olvasta be, a többi vezérlőkaraktert "
                           "kihagyta."));
    }
    return notes;
}

std::string OpeningMessage(const ExaminationFile& file) {
    std::string message;
    if (!file.unusualPictures.empty()) message = UnusualMarksMessage(file.unusualPictures);
    const std::vector<std::string> notes = ReadingNotes(file);
    if (!notes.empty()) message += message.empty() ? hu("A vizsgálati fájl beolvasásakor:") : "\n";
    for (const std::string& note : notes) message += "\n" + note;
    return message;
}

std::string FormatExaminationFile(const PersonalData& personal, const MarkingGrid& grid,
                                  const Answers& answers) {
    const std::string* const texts[] = {&personal.name, &personal.birthDate, &personal.schooling,
                                        &personal.examDate, &personal.examiner};
    platform::Lines lines;
    for (std::size_t i = 0; i < kPersonalTexts.size(); ++i) {
        RefuseLineBreak(*texts[i], [i] { return hu(kPersonalTexts[i]); });
        lines.push_back(*texts[i]);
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
    into.skipped.clear();
    into.unusualSexLine = false;
    into.cleanedLines.clear();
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
                          const MarkingGrid& grid, const std::optional<platform::ReplaceOnly>& guard) {
    platform::writeFile(drive, path, FormatExaminationFile(personal, grid, ReadAnswers(drive)), guard);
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
