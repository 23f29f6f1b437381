/*
 * Packs one text per picture into a single string and finds one again by walking the length
 * prefixes from the start. Position alone tells the picture, so empty texts are stored too.
 */
#include "archive/stored_examination.h"

#include <charconv>

namespace fkt::archive {

namespace {

void AppendText(std::string& out, std::string_view text) {
    out += std::to_string(text.size()) + ":";
    out += text;
}

// For "2:ab0:" and picture 2, the first round reads length 2 and drops four bytes; the second
// reads length 0 and returns an empty text. That differs from nullopt, which means a malformed
// blob or a picture out of range.
std::optional<std::string> TextOf(std::string_view packed, int picture) {
    for (int p = 1; p <= kPictureCount; ++p) {
        std::size_t length = 0;
        const auto [end, ec] = std::from_chars(packed.data(), packed.data() + packed.size(), length);
        const std::size_t digits = std::size_t(end - packed.data());
        // Subtracting from the size, once digits is known to be smaller, keeps a huge length from
        // overflowing the check.
        if (ec != std::errc() || digits >= packed.size() || packed[digits] != ':' ||
            length > packed.size() - digits - 1)
            return std::nullopt;
        if (p == picture) return std::string(packed.substr(digits + 1, length));
        packed.remove_prefix(digits + 1 + length);
    }
    return std::nullopt;
}

}  // namespace

std::string PackMarks(const std::array<MarkRow, kPictureCount>& marks) {
    std::string out;
    // A field read from a file may hold a ";" of its own (the reader takes every field as it stands).
    for (const MarkRow& row : marks) AppendText(out, FormatMarkLine(row));
    return out;
}

std::optional<MarkRow> MarksOf(std::string_view packed, int picture) {
    const std::optional<std::string> line = TextOf(packed, picture);
    return line ? ParseMarkLine(*line) : std::nullopt;
}

std::string JoinAnswer(const platform::Lines& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out += "\r\n";
        out += lines[i];
    }
    return out;
}

std::string PackAnswers(const Answers& answers) {
    std::string out;
    for (const platform::Lines& lines : answers) AppendText(out, JoinAnswer(lines));
    return out;
}

std::optional<std::string> AnswerOf(std::string_view packed, int picture) {
    return TextOf(packed, picture);
}

}  // namespace fkt::archive
