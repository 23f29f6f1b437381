/*
 * Cleans and upper-cases the texts that become a subject's code, and looks a code up among the
 * archived ones. Two kinds of upper-casing exist side by side: TypedCode also changes accented
 * letters through a table, while ArchiveCode changes a to z alone.
 */
#include "personal/code_name.h"

#include <array>

#include "platform/cp1250.h"

namespace fkt {
namespace {

// The inverse of the code page's lower-case pairs.
struct UpperTable {
    std::array<unsigned char, 256> upper;
    UpperTable() {
        // Each byte starts as its own upper case, so bytes that no pair overwrites below come back
        // unchanged.
        for (int b = 0; b < 256; ++b) upper[b] = static_cast<unsigned char>(b);
        for (int b = 0; b < 256; ++b) {
            const unsigned char lower = platform::cp1250Lower(static_cast<unsigned char>(b));
            if (lower != b) upper[lower] = static_cast<unsigned char>(b);
        }
    }
};

}  // namespace

bool IsForbiddenInCode(unsigned char c) {
    return c < 0x20 || c == 0x7F ||
           std::string_view("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos;
}

unsigned char Cp1250Upper(unsigned char c) {
    static const UpperTable table;
    return table.upper[c];
}

std::string CleanCode(std::string_view text) {
    std::string code;
    code.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // The test is on what has been kept so far, so leading points go even after a dropped
        // character: "/.A.1" gives "A.1".
        if (IsForbiddenInCode(c) || (code.empty() && (c == '.' || c == ' '))) continue;
        code += ch;
    }
    return code;
}

std::string TypedCode(std::string_view text) {
    std::string code(text);
    for (char& c : code) c = static_cast<char>(Cp1250Upper(static_cast<unsigned char>(c)));
    return code;
}

std::string SingleLineText(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r' || c == '\n' || c == '\t') {
            // Skips the LF of a CR LF pair, so that the pair leaves one space and not two.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            line += ' ';
        } else if (c >= 0x20 && c != 0x7F && (c < 0x80 || platform::cp1250ToUnicode(c) > 0x9F)) {
            // Bytes from 0x80 up are judged by their Unicode value, which drops those that map to
            // control characters up to U+009F.
            line += text[i];
        }
    }
    return line;
}

std::string UpperAtoZ(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

std::string ArchiveCode(std::string_view fileName) {
    // "ab.c.fkt" gives "AB"; without a point, find returns npos and substr takes the whole name.
    return UpperAtoZ(fileName.substr(0, fileName.find('.')));
}

std::optional<std::size_t> FindArchivedCode(const std::vector<std::string>& archiveCodes,
                                            std::string_view code) {
    for (std::size_t i = 0; i < archiveCodes.size(); ++i)
        if (archiveCodes[i] == code) return i;
    return std::nullopt;
}

}  // namespace fkt
