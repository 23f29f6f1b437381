// The examination file reader on any bytes: it never reads past its input, and what it accepts has all 24
// pictures.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "marking/exam_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (auto file = fkt::ParseExaminationFile(bytes)) {
        FUZZ_CHECK(file->marks.size() == fkt::kPictureCount);
        for (const fkt::MarkRow& row : file->marks) fkt::FormatMarkLine(row);
    }
    fkt::CodeFromFileName(bytes);
    return 0;
}
