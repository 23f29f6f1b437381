// The GCR key reader on any bytes, and the scoring of a complete examination against the keys it gives: every
// picture earns 0, 0.5 or 1 point, so the total stays within 0..24.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "marking/exam_file.h"
#include "marking/gcr.h"

namespace {

const fkt::MarkingGrid& markedGrid() {
    static const fkt::MarkingGrid grid = [] {
        fkt::MarkingGrid g;
        auto file = fkt::ParseExaminationFile(fkt::fuzz::fixture("exam_complete.fkt"));
        FUZZ_CHECK(file);
        for (int p = 1; p <= fkt::kPictureCount; ++p)
            for (int c = 0; c < 4; ++c) g.setCell(c + 1, p, file->marks[p - 1][c]);
        return g;
    }();
    return grid;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const fkt::GcrKeys keys = fkt::ParseGcrKeys(fkt::platform::splitLines(bytes));
    fkt::MarkingGrid grid = markedGrid();
    fkt::LabelGcrKeys(grid, keys);
    for (fkt::Sex sex : {fkt::Sex::Male, fkt::Sex::Female}) {
        const fkt::GcrFigures figures = fkt::RecomputeGcr(grid, keys, sex);
        FUZZ_CHECK(figures.GcrTotal >= 0 && figures.GcrTotal <= fkt::kPictureCount);
        fkt::GcrTotalText(figures);
        fkt::GcrTScoreText(figures);
    }
    for (const fkt::GcrKey& key : keys) fkt::KeyFormOf(key);
    return 0;
}
