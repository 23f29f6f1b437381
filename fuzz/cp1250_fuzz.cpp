// The code page on any bytes: every code page 1250 text survives the way to UTF-8 and back, the UTF-8 it
// makes is well formed (shortest forms, no surrogates), and UTF-8 of any kind gives at most one character per
// byte and never an ASCII character that was not written as one.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "platform/cp1250.h"

namespace {

bool wellFormedUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : -1;
        if (extra < 0 || i + extra >= s.size()) return false;
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80) return false;
            c = (c << 6) | (t & 0x3F);
        }
        if ((extra == 1 && c < 0x80) || (extra == 2 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))))
            return false;
        i += extra + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string utf8 = fkt::platform::cp1250ToUtf8(bytes);
    FUZZ_CHECK(wellFormedUtf8(utf8));
    FUZZ_CHECK(fkt::platform::utf8ToCp1250(utf8) == bytes);
    const std::string cp = fkt::platform::utf8ToCp1250(bytes);
    FUZZ_CHECK(cp.size() <= bytes.size());
    // ASCII is kept, and nothing decodes to an ASCII character it was not written as.
    std::size_t asciiIn = 0, asciiOut = 0;
    for (unsigned char b : bytes) asciiIn += b < 0x80 && b != '?';
    for (unsigned char b : cp) asciiOut += b < 0x80 && b != '?';
    FUZZ_CHECK(asciiIn == asciiOut);
    for (unsigned char b : bytes) fkt::platform::cp1250Lower(b);
    return 0;
}
