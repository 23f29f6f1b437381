/*
 * Turns the headers of an 8-bit bitmap held in memory into the sizes and offsets that
 * IndexedBitmap::row uses. Each header field is checked before it serves as a size or offset. The
 * palette is copied out, while the pixels stay in the moved file bytes.
 */
#include "platform/bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace fkt::platform {
namespace {

constexpr std::size_t kFileHeader = 14, kInfoHeader = 40;
constexpr int kMaxSide = 16384;

// Little-endian. The casts keep a byte from 0x80 up from being sign-extended over the others; the
// caller makes sure that four bytes follow at.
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

std::optional<IndexedBitmap> ReadIndexedBitmap(std::string bytes) {
    const std::string_view b = bytes;
    if (b.size() < kFileHeader + kInfoHeader || b.substr(0, 2) != "BM") return std::nullopt;
    const std::size_t pixelsAt = U32(b, 10), headerSize = U32(b, 14);
    const auto width = std::int32_t(U32(b, 18)), rawHeight = std::int32_t(U32(b, 22));
    const std::uint32_t colours = U32(b, 46);
    if (headerSize < kInfoHeader || U16(b, 26) != 1 || U16(b, 28) != 8 || U32(b, 30) != 0 || colours > 256)
        return std::nullopt;
    if (width <= 0 || width > kMaxSide || rawHeight == 0 || rawHeight < -kMaxSide || rawHeight > kMaxSide)
        return std::nullopt;
    // The range test above has refused -2^31, which abs cannot negate.
    const int height = std::abs(rawHeight);
    const std::size_t paletteAt = kFileHeader + headerSize, paletteSize = colours == 0 ? 256 : colours;
    // Rounds up to a multiple of four: width 5 gives (5 + 3) & ~3 = 8.
    const std::size_t stride = (std::size_t(width) + 3) & ~std::size_t(3);
    // Each offset is compared with the size before it is subtracted, so the unsigned difference
    // cannot wrap.
    if (paletteAt > b.size() || (b.size() - paletteAt) / 4 < paletteSize || pixelsAt > b.size() ||
        (b.size() - pixelsAt) / stride < std::size_t(height))
        return std::nullopt;

    IndexedBitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    for (std::size_t i = 0; i < paletteSize; ++i)
        bitmap.palette[i] = 0xFF000000u | (U32(b, paletteAt + 4 * i) & 0xFFFFFFu);
    for (std::size_t i = paletteSize; i < 256; ++i) bitmap.palette[i] = 0xFF000000u;
    bitmap.pixelsAt = pixelsAt;
    bitmap.stride = stride;
    bitmap.bottomUp = rawHeight > 0;
    // b looks into bytes, so it must not be read after this move.
    bitmap.bytes = std::move(bytes);
    // With 256 entries each byte value is a valid index, so only a shorter palette needs the scan.
    if (paletteSize < 256)
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* const row = bitmap.row(y);
            if (std::any_of(row, row + width, [&](std::uint8_t i) { return i >= paletteSize; }))
                return std::nullopt;
        }
    return bitmap;
}

}  // namespace fkt::platform
