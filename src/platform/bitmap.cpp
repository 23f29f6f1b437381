#include "platform/bitmap.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace fkt::platform {
namespace {

constexpr std::size_t kFileHeader = 14, kInfoHeader = 40;
constexpr int kMaxSide = 16384;

std::uint32_t U32(std::string_view b, std::size_t at) {
    return std::uint32_t(static_cast<unsigned char>(b[at])) |
           std::uint32_t(static_cast<unsigned char>(b[at + 1])) << 8 |
           std::uint32_t(static_cast<unsigned char>(b[at + 2])) << 16 |
           std::uint32_t(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t U16(std::string_view b, std::size_t at) {
    return std::uint16_t(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

}  // namespace

bool ReadIndexedBitmap(std::string_view b, const std::function<std::uint32_t*(int width, int height)>& into) {
    if (b.size() < kFileHeader + kInfoHeader || b.substr(0, 2) != "BM") return false;
    const std::size_t pixelsAt = U32(b, 10), headerSize = U32(b, 14);
    const auto width = std::int32_t(U32(b, 18)), rawHeight = std::int32_t(U32(b, 22));
    const std::uint32_t colours = U32(b, 46);
    if (headerSize < kInfoHeader || U16(b, 26) != 1 || U16(b, 28) != 8 || U32(b, 30) != 0 || colours > 256)
        return false;
    if (width <= 0 || width > kMaxSide || rawHeight == 0 || rawHeight < -kMaxSide || rawHeight > kMaxSide)
        return false;
    const int height = std::abs(rawHeight);
    const std::size_t paletteAt = kFileHeader + headerSize, paletteSize = colours == 0 ? 256 : colours;
    const std::size_t stride = (std::size_t(width) + 3) & ~std::size_t(3);
    if (paletteAt > b.size() || (b.size() - paletteAt) / 4 < paletteSize || pixelsAt > b.size() ||
        (b.size() - pixelsAt) / stride < std::size_t(height))
        return false;

    std::array<std::uint32_t, 256> palette{};
    for (std::size_t i = 0; i < paletteSize; ++i)
        palette[i] = 0xFF000000u | (U32(b, paletteAt + 4 * i) & 0xFFFFFFu);
    std::uint32_t* const pixels = into(width, height);
    if (!pixels) return false;
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const unsigned char*>(b.data()) + pixelsAt +
                         stride * std::size_t(rawHeight > 0 ? height - 1 - y : y);
        // A full palette has a colour for every index; a shorter one is checked first, so the copy below
        // stays a plain look-up.
        if (paletteSize < 256 &&
            std::any_of(in, in + width, [&](unsigned char i) { return i >= paletteSize; }))
            return false;
        std::uint32_t* out = pixels + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x) out[x] = palette[in[x]];
    }
    return true;
}

std::optional<Bitmap> ReadIndexedBitmap(std::string_view bytes) {
    Bitmap bitmap;
    const bool read = ReadIndexedBitmap(bytes, [&bitmap](int width, int height) {
        bitmap.width = width;
        bitmap.height = height;
        bitmap.pixels.resize(std::size_t(width) * std::size_t(height));
        return bitmap.pixels.data();
    });
    if (!read) return std::nullopt;
    return bitmap;
}

}  // namespace fkt::platform
