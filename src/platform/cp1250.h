#pragma once
// Code page 1250 is the program's only text encoding: files hold it, the core keeps it in std::string.
// UTF-8 appears only in source literals and at the boundary to the windowing toolkit.

#include <string>
#include <string_view>

namespace fkt::platform {

// A character that code page 1250 lacks, or a malformed UTF-8 sequence, becomes "?". Malformed includes the
// overlong forms (C0 AF is not "/"), surrogates, scalars past U+10FFFF and truncated sequences; each byte
// that starts no valid sequence gives one "?".
std::string utf8ToCp1250(std::string_view utf8);

// The five bytes code page 1250 leaves unassigned (0x81, 0x83, 0x88, 0x90, 0x98) map to the C1 control
// characters of the same value, so every byte survives a round trip.
std::string cp1250ToUtf8(std::string_view cp1250);

// Unicode scalar of one code page 1250 byte.
char32_t cp1250ToUnicode(unsigned char byte);

// Lower case of one code page 1250 byte (ASCII and the accented letters); other bytes unchanged.
unsigned char cp1250Lower(unsigned char byte);

}  // namespace fkt::platform

namespace fkt {

// A Hungarian literal of the source (UTF-8) as the program's text.
inline std::string hu(std::string_view utf8) {
    return platform::utf8ToCp1250(utf8);
}

}  // namespace fkt
