/*
 * Converts text between code page 1250 and UTF-8 with a Unicode scalar as the step between, and
 * lowers the case of single bytes. Both directions share kUpperHalf: it is indexed by byte on the
 * way to Unicode and searched on the way back. Bytes below 0x80 are ASCII and bypass it.
 */
#include "platform/cp1250.h"

#include <array>

namespace fkt::platform {
namespace {

// Unicode scalars of bytes 0x80 to 0xFF.
constexpr std::array<char16_t, 128> kUpperHalf = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // F8
};

// The position in the table gives the byte: U+0151 stands at index 0x75, so the result is 0xF5.
char unicodeToCp1250(char32_t c) {
    if (c < 0x80) return static_cast<char>(c);
    for (std::size_t i = 0; i < kUpperHalf.size(); ++i)
        if (kUpperHalf[i] == c) return static_cast<char>(0x80 + i);
    return '?';
}

// Three bytes are enough because the scalars come from cp1250ToUnicode, whose largest is 0x2122; a
// scalar above 0xFFFF would come out wrong. 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

char32_t cp1250ToUnicode(unsigned char byte) {
    return byte < 0x80 ? byte : kUpperHalf[byte - 0x80];
}

unsigned char cp1250Lower(unsigned char b) {
    if (b >= 'A' && b <= 'Z') return b + 0x20;
    // 0xD7 is the multiplication sign and has no lower case; 0xDF, just past the range, is a small
    // letter already.
    if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return b + 0x20;
    // The capitals between 0x80 and 0xBF do not keep the distance of 0x20, so they are mapped one
    // by one.
    switch (b) {
        case 0x8A:
        case 0x8C:
        case 0x8D:
        case 0x8E:
        case 0x8F:
            return b + 0x10;
        case 0xA3:
            return 0xB3;
        case 0xA5:
            return 0xB9;
        case 0xAA:
            return 0xBA;
        case 0xAF:
            return 0xBF;
        case 0xBC:
            return 0xBE;
        default:
            return b;
    }
}

std::string cp1250ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (unsigned char b : text) appendUtf8(out, cp1250ToUnicode(b));
    return out;
}

std::string utf8ToCp1250(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        // Only the shortest form of a scalar is UTF-8: C0 AF is not "/", and E0 80 AE is not ".".
        const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
        constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        // extra is -1 for a continuation byte with no lead before it; lead bytes from F5 up could
        // only give scalars past U+10FFFF.
        bool ok = extra > 0 && b < 0xF5;
        // The mask keeps the lead byte's payload bits. For C5 91 it is 0x1F: C5 leaves 5, and the
        // loop makes (5 << 6) | 0x11 = 0x151.
        char32_t c = ok ? b & (0x3F >> extra) : 0;
        for (int k = 1; ok && k <= extra; ++k) {
            const std::size_t at = i + std::size_t(k);
            ok = at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80;
            if (ok) c = (c << 6) | (static_cast<unsigned char>(s[at]) & 0x3F);
        }
        // ok has to be tested first, since extra may be -1 here and would index before kLeast.
        ok = ok && c >= kLeast[extra] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
        if (!ok) {
            out += '?';
            // Only one byte is skipped, so that a good character after a broken sequence is kept:
            // E2 41 gives "?A".
            ++i;
            continue;
        }
        out += unicodeToCp1250(c);
        i += std::size_t(extra) + 1;
    }
    return out;
}

}  // namespace fkt::platform
