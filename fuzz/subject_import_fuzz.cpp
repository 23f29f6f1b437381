// The sibling program's subject file on any bytes: each value comes from the line it names.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "personal/subject_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const fkt::platform::Lines lines = fkt::platform::splitLines(bytes);
    const fkt::SubjectImport subject = fkt::ParseSubjectImport(lines);
    FUZZ_CHECK(subject.code.size() <= size && subject.name.size() <= size &&
               subject.birthDate.size() <= size);
    return 0;
}
