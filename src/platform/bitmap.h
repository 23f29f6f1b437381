#pragma once
// The program's own background picture is an uncompressed 8-bit Windows bitmap. It is read here without an
// image library, which at start-up would first look for its plugins: the main window shows it at once.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace fkt::platform {

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xFFRRGGBB, width × height, the top row first
};

// A bitmap with a BITMAPINFOHEADER (or a later, longer header), 8 bits a pixel, BI_RGB, a palette of at most
// 256 colours, bottom-up or top-down, at most 16384 pixels wide and high. Empty for anything else, including
// a file too short for its rows or a pixel whose index lies beyond the palette.
std::optional<Bitmap> ReadIndexedBitmap(std::string_view bytes);

// The same into the pixels that `into` hands out for the bitmap's width and height (width × height of them,
// the top row first), so that a picture is written once, where it is kept; false for anything else, and
// then what was handed out may hold part of the picture.
bool ReadIndexedBitmap(std::string_view bytes,
                       const std::function<std::uint32_t*(int width, int height)>& into);

}  // namespace fkt::platform
