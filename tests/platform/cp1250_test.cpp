#include "platform/cp1250.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace fkt::platform {
namespace {

// glibc's own converter for one byte; empty when it rejects the byte.
std::string iconvByte(unsigned char byte) {
    iconv_t cd = iconv_open("UTF-8", "CP1250");
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* inp = in;
    char* outp = out;
    std::size_t inLeft = 1, outLeft = sizeof out;
    std::size_t rc = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1)) return {};
    return std::string(out, outp);
}

TEST(Cp1250, EveryByteMatchesGlibcAndRoundTrips) {
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string utf8 = cp1250ToUtf8(byte);
        const std::string expected = iconvByte(static_cast<unsigned char>(b));
        if (expected.empty()) {
            // Unassigned in the code page: kept as the C1 control of the same value.
            EXPECT_EQ(cp1250ToUnicode(static_cast<unsigned char>(b)), char32_t(b)) << "byte " << b;
        } else {
            EXPECT_EQ(utf8, expected) << "byte " << b;
        }
        EXPECT_EQ(utf8ToCp1250(utf8), byte) << "byte " << b;
    }
}

TEST(Cp1250, HungarianLettersAndUnmappableCharacters) {
    EXPECT_EQ(hu("őűŐŰáé"), "\xF5\xFB\xD5\xDB\xE1\xE9");
    EXPECT_EQ(hu("Kép"), "K\xE9p");
    EXPECT_EQ(hu("a€b"),
              "a\x80"
              "b");
    EXPECT_EQ(hu("日本"), "??");             // not in the code page
    EXPECT_EQ(utf8ToCp1250("a\xC3"), "a?");  // truncated sequence
    EXPECT_EQ(utf8ToCp1250("\xE9t"), "?t");  // a lone continuation-less lead byte
}

// Only the shortest form of each scalar is UTF-8; anything else would let a host path spell "/" or "." in
// disguise. Every byte that starts no valid sequence gives one "?".
TEST(Cp1250, MalformedAndOverlongUtf8BecomesQuestionMarks) {
    struct Case {
        const char* utf8;
        const char* cp1250;
    } cases[] = {
        {"a\xC0\xAF"
         "b",
         "a??b"},                              // overlong "/"
        {"\xC0\xAE\xC0\xAE", "????"},          // overlong ".."
        {"\xE0\x80\xAF", "???"},               // three-byte overlong "/"
        {"\xF0\x80\x80\xAF", "????"},          // four-byte overlong "/"
        {"\xC1\xBF", "??"},                    // overlong U+007F
        {"\xE0\x9F\xBF", "???"},               // overlong U+07FF
        {"\xED\xA0\x80", "???"},               // a surrogate
        {"\xF4\x90\x80\x80", "????"},          // past U+10FFFF
        {"\xF8\x88\x80\x80\x80", "?????"},     // five-byte form
        {"\xC3\xA1\xE2\x82\xAC", "\xE1\x80"},  // á and the euro sign stay as they are
        {"\xF0\x9F\x98\x80", "?"},             // a valid scalar the code page lacks: one "?"
        {"\xC2\xA0", "\xA0"},
    };
    for (const auto& c : cases) EXPECT_EQ(utf8ToCp1250(c.utf8), c.cp1250) << c.utf8;
}

TEST(Cp1250, LowerCase) {
    EXPECT_EQ(cp1250Lower('A'), 'a');
    EXPECT_EQ(cp1250Lower(0xC1), 0xE1);  // Á
    EXPECT_EQ(cp1250Lower(0xD5), 0xF5);  // Ő
    EXPECT_EQ(cp1250Lower(0x8A), 0x9A);  // Š
    EXPECT_EQ(cp1250Lower(0xD7), 0xD7);  // ×
    EXPECT_EQ(cp1250Lower('1'), '1');
}

}  // namespace
}  // namespace fkt::platform
