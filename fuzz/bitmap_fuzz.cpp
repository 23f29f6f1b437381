// The 8-bit bitmap reader on any bytes: it never reads or writes outside what it is given, and a bitmap it
// accepts has the pixels of its size and an opaque palette.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "platform/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<fkt::platform::IndexedBitmap> bitmap = fkt::platform::ReadIndexedBitmap(bytes);
    if (!bitmap) return 0;
    FUZZ_CHECK(bitmap->width > 0 && bitmap->height > 0);
    FUZZ_CHECK(bitmap->pixels.size() == std::size_t(bitmap->width) * std::size_t(bitmap->height));
    // Every row of the file was there to be read.
    FUZZ_CHECK(bitmap->pixels.size() <= size);
    for (const std::uint32_t colour : bitmap->palette) FUZZ_CHECK((colour >> 24) == 0xFF);
    return 0;
}
