// The reader of 8-bit bitmaps: rows bottom-up or top-down, padded to four bytes, colours from the palette,
// and every header or size it does not read refused.

#include "platform/bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace fkt::platform {
namespace {

void Put32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = char((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& b, std::size_t at, std::uint16_t v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

// A bitmap of the given rows (indices, the top row first), written bottom-up unless topDown, with a palette
// of `colours` entries (0: 256), colour i being 0x00RRGGBB = i * 0x010203.
std::string Bmp(const std::vector<std::vector<int>>& rows, std::uint32_t colours, bool topDown = false) {
    const int width = int(rows[0].size()), height = int(rows.size());
    const std::size_t stride = (std::size_t(width) + 3) & ~std::size_t(3);
    const std::size_t palette = colours == 0 ? 256 : colours, pixelsAt = 54 + 4 * palette;
    std::string b(pixelsAt + stride * std::size_t(height), '\0');
    b[0] = 'B', b[1] = 'M';
    Put32(b, 2, std::uint32_t(b.size()));
    Put32(b, 10, std::uint32_t(pixelsAt));
    Put32(b, 14, 40);
    Put32(b, 18, std::uint32_t(width));
    Put32(b, 22, std::uint32_t(topDown ? -height : height));
    Put16(b, 26, 1);
    Put16(b, 28, 8);
    Put32(b, 46, colours);
    for (std::size_t i = 0; i < palette; ++i) Put32(b, 54 + 4 * i, std::uint32_t(i * 0x010203u));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b[pixelsAt + stride * std::size_t(topDown ? y : height - 1 - y) + std::size_t(x)] =
                char(rows[y][x]);
    return b;
}

// The palette indices of every row, the top row first.
std::vector<std::uint8_t> Pixels(const IndexedBitmap& bitmap) {
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < bitmap.height; ++y)
        pixels.insert(pixels.end(), bitmap.row(y), bitmap.row(y) + bitmap.width);
    return pixels;
}

TEST(IndexedBitmap, ReadsRowsInTheirOrderWithThePalette) {
    const std::vector<std::vector<int>> rows{{1, 2, 3}, {4, 5, 255}};
    for (const bool topDown : {false, true}) {
        const std::optional<IndexedBitmap> bitmap = ReadIndexedBitmap(Bmp(rows, 0, topDown));
        ASSERT_TRUE(bitmap) << topDown;
        EXPECT_EQ(bitmap->width, 3);
        EXPECT_EQ(bitmap->height, 2);
        EXPECT_EQ(Pixels(*bitmap), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 255})) << topDown;
        EXPECT_EQ(bitmap->palette[1], 0xFF010203u);
        EXPECT_EQ(bitmap->palette[255], 0xFF000000u | ((255u * 0x010203u) & 0xFFFFFFu));
    }
    // A short palette: the indices it has, and black beyond it.
    const std::optional<IndexedBitmap> two = ReadIndexedBitmap(Bmp({{0, 1}}, 2));
    ASSERT_TRUE(two);
    EXPECT_EQ(two->palette[1], 0xFF010203u);
    EXPECT_EQ(two->palette[2], 0xFF000000u);
}

TEST(IndexedBitmap, RefusesWhatItDoesNotRead) {
    const std::string good = Bmp({{0, 1}, {1, 0}}, 2);
    ASSERT_TRUE(ReadIndexedBitmap(good));
    auto with = [&](std::size_t at, std::uint32_t value, bool sixteen = false) {
        std::string b = good;
        if (sixteen)
            Put16(b, at, std::uint16_t(value));
        else
            Put32(b, at, value);
        return b;
    };
    const std::pair<const char*, std::string> cases[] = {
        {"an index beyond the palette", Bmp({{0, 2}}, 2)},
        {"24 bits a pixel", with(28, 24, true)},
        {"two planes", with(26, 2, true)},
        {"compressed (RLE8)", with(30, 1)},
        {"more than 256 colours", with(46, 257)},
        {"no width", with(18, 0)},
        {"no height", with(22, 0)},
        {"wider than 16384", with(18, 16385)},
        {"a short header", with(14, 12)},
        {"a palette beyond the end", with(14, 0xFFFFFF00u)},
        {"rows beyond the end", good.substr(0, good.size() - 1)},
        {"pixels beyond the end", with(10, 0xFFFFFFF0u)},
        {"not a bitmap", "GIF89a" + good.substr(6)},
        {"nothing", ""},
    };
    for (const auto& [what, bytes] : cases) EXPECT_FALSE(ReadIndexedBitmap(bytes)) << what;
}

}  // namespace
}  // namespace fkt::platform
