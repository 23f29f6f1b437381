// The examination file reader on any bytes: it never reads past its input; what it accepts has all 24
// pictures, each row's MarkLine reads back as that row, and the unusual pictures are exactly the rows that
// mark entry never writes, in order; the lighter readings accept and refuse the same bytes and count the
// same and note the same.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "marking/exam_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (auto file = fkt::ParseExaminationFile(bytes)) {
        FUZZ_CHECK(file->marks.size() == fkt::kPictureCount);
        std::size_t unusual = 0;
        for (int p = 1; p <= fkt::kPictureCount; ++p) {
            const fkt::MarkRow& row = file->marks[p - 1];
            FUZZ_CHECK(fkt::ParseMarkLine(fkt::FormatMarkLine(row)) == row);
            if (fkt::IsUsualMarkRow(row)) continue;
            FUZZ_CHECK(unusual < file->unusualPictures.size() && file->unusualPictures[unusual] == p);
            ++unusual;
        }
        FUZZ_CHECK(unusual == file->unusualPictures.size());
        const auto without = fkt::ParseExaminationFile(bytes, nullptr, fkt::Reading::WithoutAnswers);
        FUZZ_CHECK(without && without->marks == file->marks && without->personal == file->personal);
        const auto counts = fkt::ParseExaminationFile(bytes, nullptr, fkt::Reading::Counts);
        FUZZ_CHECK(
            counts && counts->counted == file->counted && counts->unusualPictures == file->unusualPictures &&
            counts->personal.name == file->personal.name && counts->personal.sex == file->personal.sex &&
            fkt::ReadingNotes(*counts) == fkt::ReadingNotes(*file) &&
            fkt::OpeningMessage(*without) == fkt::OpeningMessage(*file));
        for (const fkt::SkippedLines& run : file->skipped)
            FUZZ_CHECK(run.first >= 31 && run.first <= run.last && run.picture >= 1 && run.picture <= 24);
        for (int p = 1; p <= fkt::kPictureCount; ++p)
            FUZZ_CHECK(file->counted[p - 1] == fkt::CountRow(file->marks[p - 1]));
    } else {
        FUZZ_CHECK(!fkt::ParseExaminationFile(bytes, nullptr, fkt::Reading::Counts));
    }
    fkt::CodeFromFileName(bytes);
    return 0;
}
