#include "shell/layout.h"

#include <charconv>

#include "model/paths.h"

namespace fkt {
namespace {

// Reads a decimal integer that fills text exactly ("-12" yes; "", "+3", " 3", "3x" no).
std::optional<int> wholeNumber(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// What a screen can hold. Window systems address positions with 16-bit signed coordinates, so a frame stands
// within +-32767 whatever the monitors; the largest screens today are 7680 pixels wide, and two of them side
// by side 15360, so no window is larger than 16384 either way. Within these bounds position plus size never
// overflows an int, and the largest window image is a gigabyte at most instead of the tens a wild number
// asks.
constexpr int kMaxPosition = 32767;
constexpr int kMaxSize = 16384;

bool onScreen(const WindowBounds& b) {
    auto position = [](int v) { return v >= -kMaxPosition && v <= kMaxPosition; };
    auto size = [](int v) { return v >= 1 && v <= kMaxSize; };
    return position(b.left) && position(b.top) && size(b.height) && size(b.width);
}

// "left,top,height,width;" after the "=", within what a screen can hold.
std::optional<WindowBounds> parseNumbers(std::string_view text) {
    int values[4];
    for (int i = 0; i < 4; ++i) {
        const char separator = i < 3 ? ',' : ';';
        std::size_t end = text.find(separator);
        if (end == std::string_view::npos) return std::nullopt;
        auto v = wholeNumber(text.substr(0, end));
        if (!v) return std::nullopt;
        values[i] = *v;
        text.remove_prefix(end + 1);
    }
    const WindowBounds bounds{values[0], values[1], values[2], values[3]};
    if (!onScreen(bounds)) return std::nullopt;
    return bounds;
}

}  // namespace

std::string LayoutFile(std::string_view mode) {
    if (mode == "felvetel") return paths::InstallRoot + "felvetel.cfg";
    if (mode == "jeloles") return paths::InstallRoot + "jeloles.cfg";
    return {};
}

platform::Lines FormatLayout(const std::array<WindowBounds, kLayoutKeys.size()>& bounds,
                             bool similarAnswersShown) {
    platform::Lines lines;
    for (std::size_t i = 0; i < kLayoutKeys.size(); ++i) {
        const WindowBounds& b = bounds[i];
        lines.push_back(std::string(kLayoutKeys[i]) + "=" + std::to_string(b.left) + "," +
                        std::to_string(b.top) + "," + std::to_string(b.height) + "," +
                        std::to_string(b.width) + ";");
    }
    lines.push_back(std::string(kSimilarAnswersKey) + (similarAnswersShown ? "=1;" : "=0;"));
    lines.emplace_back("vege");
    return lines;
}

std::vector<LayoutLine> ParseLayout(const platform::Lines& lines) {
    std::vector<LayoutLine> out;
    for (const std::string& line : lines) {
        if (line == "vege") break;
        std::size_t eq = line.find('=');
        std::string_view key =
            eq == std::string::npos ? std::string_view() : std::string_view(line).substr(0, eq);
        for (std::size_t w = 0; w < kLayoutKeys.size(); ++w) {
            if (key != kLayoutKeys[w]) continue;
            if (auto bounds = parseNumbers(std::string_view(line).substr(eq + 1)))
                out.push_back({w, *bounds});
        }
    }
    return out;
}

std::optional<bool> ParseSimilarAnswersShown(const platform::Lines& lines) {
    std::optional<bool> shown;
    const std::string on = std::string(kSimilarAnswersKey) + "=1;",
                      off = std::string(kSimilarAnswersKey) + "=0;";
    for (const std::string& line : lines) {
        if (line == "vege") break;
        if (line == on) shown = true;
        if (line == off) shown = false;
    }
    return shown;
}

}  // namespace fkt
