// The examination file's round trip. From the bytes an examination is built as the program can hold it
// (personal texts as a single-line field holds them, any answer lines, marks entered under the marking
// rules): the writer either refuses it for a line break or an answer line equal to its own block's closing
// line, or writes a file that reads back as the same examination and is written again byte for byte. The
// bytes are also read as a file: what the reader accepts is written, and reads back the same.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "marking/exam_file.h"
#include "marking/mark_entry.h"
#include "personal/code_name.h"

namespace {

using fkt::Answers;
using fkt::kPictureCount;
namespace MarkColumn = fkt::MarkColumn;
using fkt::MarkingGrid;
using fkt::PersonalData;

MarkingGrid GridOf(const fkt::ExaminationFile& file) {
    MarkingGrid grid;
    for (int p = 1; p <= kPictureCount; ++p)
        for (int c = 0; c < 4; ++c) grid.setCell(MarkColumn::OD + c, p, file.marks[p - 1][c]);
    return grid;
}

bool HasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

// Whether the writer had a reason to refuse.
bool Unwritable(const PersonalData& personal, const Answers& answers) {
    for (const std::string* text :
         {&personal.name, &personal.birthDate, &personal.schooling, &personal.examDate, &personal.examiner})
        if (HasLineBreak(*text)) return true;
    for (int p = 1; p <= kPictureCount; ++p)
        for (const std::string& line : answers[p - 1])
            if (HasLineBreak(line) || line == fkt::AnswerClosingLine(p)) return true;
    return false;
}

// Writes the examination and reads it back: the same examination, and the same bytes when written again.
void CheckReadsBack(const PersonalData& personal, const MarkingGrid& grid, const Answers& answers,
                    const std::string& bytes) {
    const std::optional<fkt::ExaminationFile> read = fkt::ParseExaminationFile(bytes);
    FUZZ_CHECK(read.has_value());
    FUZZ_CHECK(read->personal == personal);
    for (int p = 1; p <= kPictureCount; ++p)
        for (int c = 0; c < 4; ++c) FUZZ_CHECK(read->marks[p - 1][c] == grid.cell(MarkColumn::OD + c, p));
    FUZZ_CHECK(read->answers == answers);
    FUZZ_CHECK(fkt::FormatExaminationFile(read->personal, GridOf(*read), read->answers) == bytes);
}

void RoundTripOfAnExamination(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    PersonalData personal;
    for (std::string* text :
         {&personal.name, &personal.birthDate, &personal.schooling, &personal.examDate, &personal.examiner})
        *text = fkt::SingleLineText(in.ConsumeRandomLengthString(40));  // as the form's fields hold them
    personal.sex = in.ConsumeBool() ? fkt::Sex::Male : fkt::Sex::Female;
    MarkingGrid grid;
    for (int p = 1; p <= kPictureCount; ++p)
        for (int k = in.ConsumeIntegralInRange(0, 4); k > 0; --k)
            fkt::EnterMark(grid, p, fkt::MarkCodeOf(in.ConsumeIntegralInRange(1, 11)), in.ConsumeBool(),
                           [] {});
    // Answer lines: any text, or a tag of some block, so that tags inside answers come often.
    Answers answers;
    for (int p = 1; p <= kPictureCount; ++p)
        for (int l = in.ConsumeIntegralInRange(0, 3); l > 0; --l) {
            const int kind = in.ConsumeIntegralInRange(0, 3);
            const std::string number = std::to_string(in.ConsumeIntegralInRange(1, kPictureCount));
            answers[p - 1].push_back(kind == 0   ? "[" + number + "]"
                                     : kind == 1 ? "[/" + number + "]"
                                                 : in.ConsumeRandomLengthString(30));
        }

    std::string bytes;
    try {
        bytes = fkt::FormatExaminationFile(personal, grid, answers);
    } catch (const fkt::UnwritableExaminationLine&) {
        FUZZ_CHECK(Unwritable(personal, answers));
        return;
    }
    CheckReadsBack(personal, grid, answers, bytes);
}

void RoundTripOfAFile(std::string_view bytes) {
    const std::optional<fkt::ExaminationFile> file = fkt::ParseExaminationFile(bytes);
    if (!file) return;
    const MarkingGrid grid = GridOf(*file);
    CheckReadsBack(file->personal, grid, file->answers,
                   fkt::FormatExaminationFile(file->personal, grid, file->answers));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RoundTripOfAnExamination(data, size);
    RoundTripOfAFile(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
