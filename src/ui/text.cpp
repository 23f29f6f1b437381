/*
 * Converts between code page 1250 bytes and UTF-16 one character at a time. The upper half of the
 * reverse mapping is built from the same cp1250ToUnicode that toQt uses, so both directions follow
 * one table.
 */
#include "ui/text.h"

#include <array>

#include "platform/cp1250.h"

namespace fkt::ui {
namespace {

// The byte of every character in the code page's upper half, for the reverse mapping.
struct ReverseTable {
    std::array<std::pair<char16_t, char>, 128> entries;
    ReverseTable() {
        // Byte 0x80 goes to entry 0 and byte 0xFF to entry 127.
        for (int b = 0x80; b < 0x100; ++b)
            entries[b - 0x80] = {char16_t(platform::cp1250ToUnicode(static_cast<unsigned char>(b))), char(b)};
    }
    char find(char16_t c) const {
        for (const auto& [u, b] : entries)
            if (u == c) return b;
        return '?';
    }
};

}  // namespace

QString toQt(std::string_view text) {
    QString out(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    // Each byte yields exactly one QChar, so the loop fills the whole uninitialized string.
    QChar* d = out.data();
    for (unsigned char b : text) *d++ = QChar(char16_t(platform::cp1250ToUnicode(b)));
    return out;
}

std::string fromQt(const QString& text) {
    static const ReverseTable reverse;
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text[i].unicode();
        if (c < 0x80)
            out += char(c);
        else if (QChar::isHighSurrogate(c)) {
            // A surrogate pair is one character and gives one "?", so its low half is skipped too.
            out += '?';
            if (i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        } else
            out += reverse.find(c);
    }
    return out;
}

QString linesToQt(const platform::Lines& lines) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(lines.size()));
    for (const auto& l : lines) list << toQt(l);
    return list.join(QChar('\n'));
}

platform::Lines linesFromQt(const QString& text) {
    platform::Lines lines;
    // Splitting an empty text would give one empty line; a single empty line therefore comes back
    // from linesToQt as none.
    if (text.isEmpty()) return lines;
    for (const QString& l : text.split(QChar('\n'))) lines.push_back(fromQt(l));
    return lines;
}

}  // namespace fkt::ui
