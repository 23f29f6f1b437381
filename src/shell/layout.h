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

// The keys in the order SaveLayout writes them.
inline constexpr std::array<std::string_view, 8> kLayoutKeys = {
    "Fomenu", "HelpAblak", "InfoKeret", "Jeloles", "Kepek", "Peldatar", "Valasz", "Instrukcio"};

// c:\kelmar\fkt\felvetel.cfg for "felvetel", jeloles.cfg for "jeloles"; empty for any other mode.
std::string LayoutFile(std::string_view mode);

// The eight lines of the windows in key order, then "vege".
platform::Lines FormatLayout(const std::array<WindowBounds, kLayoutKeys.size()>& bounds);

struct LayoutLine {
    std::size_t window;  // index into kLayoutKeys
    WindowBounds bounds;
    bool operator==(const LayoutLine&) const = default;
};

// The lines to apply, in file order, up to "vege" or the end. Lines with another key (compared exactly) are
// skipped, and so is a line whose four numbers are missing, malformed or beyond what a screen can hold (a
// position outside -32767..32767, a size outside 1..16384): its window stays where it is.
std::vector<LayoutLine> ParseLayout(const platform::Lines& lines);

}  // namespace fkt
