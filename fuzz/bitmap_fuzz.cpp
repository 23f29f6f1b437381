// The 8-bit bitmap reader on any bytes: it never reads or writes outside what it is given, and a bitmap it
// accepts has every row inside the file and an opaque palette.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<fkt::platform::IndexedBitmap> bitmap =
        fkt::platform::ReadIndexedBitmap(std::string(reinterpret_cast<const char*>(data), size));
    if (!bitmap) return 0;
    FUZZ_CHECK(bitmap->width > 0 && bitmap->height > 0 && bitmap->bytes.size() == size);
    // Every row lies inside the file's bytes.
    const auto* const begin = reinterpret_cast<const std::uint8_t*>(bitmap->bytes.data());
    for (int y = 0; y < bitmap->height; ++y)
        FUZZ_CHECK(bitmap->row(y) >= begin && bitmap->row(y) + bitmap->width <= begin + size);
    for (const std::uint32_t colour : bitmap->palette) FUZZ_CHECK((colour >> 24) == 0xFF);
    return 0;
}
