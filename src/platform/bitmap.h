#pragma once
// The program's own background picture is an uncompressed 8-bit Windows bitmap. It is read here without an
// image library, which at start-up would first look for its plugins: the main window shows it at once.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace fkt::platform {

struct IndexedBitmap {
    int width = 0;
    int height = 0;
    std::array<std::uint32_t, 256> palette{};  // 0xFFRRGGBB; entries beyond the file's palette are black
    std::vector<std::uint8_t> pixels;          // palette indices, width × height, the top row first
};

// A bitmap with a BITMAPINFOHEADER (or a later, longer header), 8 bits a pixel, BI_RGB, a palette of at most
// 256 colours, bottom-up or top-down, at most 16384 pixels wide and high. Empty for anything else, including
// a file too short for its rows or a pixel whose index lies beyond the palette.
std::optional<IndexedBitmap> ReadIndexedBitmap(std::string_view bytes);

}  // namespace fkt::platform
