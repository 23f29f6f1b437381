#pragma once
// The program's own background picture is an uncompressed 8-bit Windows bitmap. It is read here without an
// image library, which at start-up would first look for its plugins: the main window shows it at once.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace fkt::platform {

struct IndexedBitmap {
    int width = 0;
    int height = 0;
    std::array<std::uint32_t, 256> palette{};  // 0xFFRRGGBB; entries beyond the file's palette are black

    // The palette indices of row y (0 is the top row), width of them: read in place from the file's bytes,
    // so that the picture takes no memory beyond the file.
    const std::uint8_t* row(int y) const {
        const std::size_t fileRow = std::size_t(bottomUp ? height - 1 - y : y);
        return reinterpret_cast<const std::uint8_t*>(bytes.data() + pixelsAt + fileRow * stride);
    }

    std::string bytes;         // the whole file
    std::size_t pixelsAt = 0;  // where the file's first row begins
    std::size_t stride = 0;    // the length of a row in the file, padded to four bytes
    bool bottomUp = true;      // the file's first row is the bottom one
};

// A bitmap with a BITMAPINFOHEADER (or a later, longer header), 8 bits a pixel, BI_RGB, a palette of at most
// 256 colours, bottom-up or top-down, at most 16384 pixels wide and high. Empty for anything else, including
// a file too short for its rows or a pixel whose index lies beyond the palette.
std::optional<IndexedBitmap> ReadIndexedBitmap(std::string bytes);

}  // namespace fkt::platform
