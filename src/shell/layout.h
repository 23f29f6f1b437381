#pragma once
// Window layouts: felvetel.cfg and jeloles.cfg hold where eight windows stand, one line a window,
// "Key=left,top,height,width;", then "vege".

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_file.h"

namespace fkt {

struct WindowBounds {
    int left = 0, top = 0, height = 0, width = 0;
    bool operator==(const WindowBounds&) const = default;
};

// The keys in the order SaveLayout writes them: the eight windows of the arrangements, then the archive
// window. A program that knows fewer keys skips the lines of the others.
inline constexpr std::array<std::string_view, 9> kLayoutKeys = {
    "Fomenu", "HelpAblak", "InfoKeret", "Jeloles", "Kepek", "Peldatar", "Valasz", "Instrukcio", "Archivum"};
// After the windows' lines, whether the marking window shows the similar answers: "HasonloValaszok=1;" or
// "HasonloValaszok=0;".
inline constexpr std::string_view kSimilarAnswersKey = "HasonloValaszok";

// c:\kelmar\fkt\felvetel.cfg for "felvetel", jeloles.cfg for "jeloles"; empty for any other mode.
std::string LayoutFile(std::string_view mode);

// The lines of the windows in key order, the similar answers' line, then "vege".
platform::Lines FormatLayout(const std::array<WindowBounds, kLayoutKeys.size()>& bounds,
                             bool similarAnswersShown);

struct LayoutLine {
    std::size_t window;  // index into kLayoutKeys
    WindowBounds bounds;
    bool operator==(const LayoutLine&) const = default;
};

// The lines to apply, in file order, up to "vege" or the end. Lines with another key (compared exactly) are
// skipped, and so is a line whose four numbers are missing, malformed or beyond what a screen can hold (a
// position outside -32767..32767, a size outside 1..16384): its window stays where it is.
std::vector<LayoutLine> ParseLayout(const platform::Lines& lines);
// Whether the similar answers are to be shown, by the last well-formed line of their key before "vege";
// empty when the file has none (a file written before there were any): they stay as they are.
std::optional<bool> ParseSimilarAnswersShown(const platform::Lines& lines);

}  // namespace fkt
