// The layout files on any bytes: every line applied holds numbers a screen can hold, and the bounds applied
// are written and read back unchanged.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "shell/layout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<fkt::LayoutLine> lines = fkt::ParseLayout(fkt::platform::splitLines(bytes));
    std::array<fkt::WindowBounds, fkt::kLayoutKeys.size()> bounds;
    // Windows that no input line names keep these bounds, which lie within the ranges checked
    // below, so the read-back can cover every window.
    bounds.fill({0, 0, 100, 100});
    for (const fkt::LayoutLine& line : lines) {
        FUZZ_CHECK(line.window < fkt::kLayoutKeys.size());
        const fkt::WindowBounds& b = line.bounds;
        FUZZ_CHECK(b.left >= -32767 && b.left <= 32767 && b.top >= -32767 && b.top <= 32767);
        FUZZ_CHECK(b.height >= 1 && b.height <= 16384 && b.width >= 1 && b.width <= 16384);
        // When several lines name one window, the last one wins, and only its bounds are written
        // and compared.
        bounds[line.window] = b;
    }
    const bool shown = fkt::ParseSimilarAnswersShown(fkt::platform::splitLines(bytes)).value_or(false);
    const fkt::platform::Lines written = fkt::FormatLayout(bounds, shown);
    // The parsed optional is compared with a bool, so a written layout that lacks the setting
    // fails here even when shown is false.
    FUZZ_CHECK(fkt::ParseSimilarAnswersShown(written) == shown);
    const std::vector<fkt::LayoutLine> again = fkt::ParseLayout(written);
    FUZZ_CHECK(again.size() == bounds.size());
    // Line i read back must be window i, so this also checks that the windows are written in index
    // order.
    for (std::size_t i = 0; i < again.size(); ++i) FUZZ_CHECK(again[i] == (fkt::LayoutLine{i, bounds[i]}));
    return 0;
}
