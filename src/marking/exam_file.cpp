#include "marking/exam_file.h"

#include <utility>

#include "marking/answer_set.h"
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

}  // namespace

IncompleteExaminationFile::IncompleteExaminationFile(std::string logicalPath)
    : std::runtime_error(hu("A vizsgálati fájl hiányos, nem olvasható be: ") + logicalPath),
      path_(std::move(logicalPath)) {}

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
    platform::Lines lines{personal.name,     personal.birthDate, personal.schooling,
                          personal.examDate, personal.examiner,  personal.sex == Sex::Male ? "1" : "2"};
    for (int p = 1; p <= kPictureCount; ++p)
        lines.push_back(
            FormatMarkLine({grid.cell(MarkColumn::OD, p), grid.cell(MarkColumn::ED, p),
                            grid.cell(MarkColumn::NP, p), grid.cell(MarkColumn::Parenthesised, p)}));
    for (int p = 1; p <= kPictureCount; ++p) {
        lines.push_back(OpeningLine(p));
        lines.insert(lines.end(), answers[p - 1].begin(), answers[p - 1].end());
        lines.push_back(ClosingLine(p));
    }
    return platform::joinLines(lines);
}

std::optional<ExaminationFile> ParseExaminationFile(std::string_view bytes) {
    const platform::Lines lines = platform::splitLines(bytes);
    if (lines.size() < kHeadLines) return std::nullopt;

    ExaminationFile file;
    PersonalData& personal = file.personal;
    personal.name = lines[0];
    personal.birthDate = lines[1];
    personal.schooling = lines[2];
    personal.examDate = lines[3];
    personal.examiner = lines[4];
    personal.sex = lines[5].starts_with('1') ? Sex::Male : Sex::Female;
    for (int p = 1; p <= kPictureCount; ++p) file.marks[p - 1] = ParseMarkLine(lines[kPersonalLines + p - 1]);

    // One pass, as the blocks are written: a missing opening line consumes the rest of the file, so that
    // block and every later one stay empty; a block cut off by the end of the file keeps the lines it has.
    std::size_t next = kHeadLines;
    for (int p = 1; p <= kPictureCount; ++p) {
        const std::string opening = OpeningLine(p);
        while (next < lines.size() && lines[next] != opening) ++next;
        if (next < lines.size()) ++next;
        const std::string closing = ClosingLine(p);
        platform::Lines& answer = file.answers[p - 1];
        while (next < lines.size() && lines[next] != closing) answer.push_back(lines[next++]);
        if (next < lines.size()) ++next;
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
    std::optional<ExaminationFile> file = ParseExaminationFile(platform::readFile(drive, path));
    if (!file) throw IncompleteExaminationFile(std::string(path));
    return std::move(*file);
}

void ApplyExaminationFile(const platform::Drive& drive, std::string_view path, const ExaminationFile& file,
                          PersonalData& personal, MarkingGrid& grid) {
    ReplaceAnswers(drive, file.answers);
    personal = file.personal;
    personal.code = CodeFromFileName(path);
    for (int p = 1; p <= kPictureCount; ++p)
        for (int c = 0; c < 4; ++c) grid.setCell(MarkColumn::OD + c, p, file.marks[p - 1][c]);
}

}  // namespace fkt
