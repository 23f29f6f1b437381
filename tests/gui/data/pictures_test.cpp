// Every picture of the shipped tree loads: the bitmaps with the reader the windows use (LoadBitmap, by their
// logical paths), the GIFs that only the browser shows as valid pictures of the same size.

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>

#include "marking/kep.h"
#include "model/paths.h"
#include "platform/bitmap.h"
#include "platform/drive.h"
#include "platform/text_file.h"

namespace fs = std::filesystem;

namespace fkt {
namespace {

const platform::Drive kShipped{fs::path(FKT_SHIPPED_TREE)};

TEST(ShippedPictures, EveryPictureLoads) {
    for (int n = 1; n <= 24; ++n) {
        const std::string bmp = paths::PictureFile(n);
        const QPixmap picture = LoadBitmap(kShipped, bmp);
        EXPECT_EQ(picture.size(), QSize(320, 403)) << bmp;

        const std::string gif = paths::PicturesFolder + std::to_string(n) + ".gif";
        const QImage browserPicture(QString::fromStdString(kShipped.hostPath(gif).string()));
        ASSERT_FALSE(browserPicture.isNull()) << gif;
        EXPECT_EQ(browserPicture.size(), QSize(320, 403)) << gif;
    }
    for (const char* name : {"LedOn.bmp", "LedOff.bmp", "hatter.bmp"})
        EXPECT_FALSE(LoadBitmap(kShipped, paths::PicturesFolder + name).isNull()) << name;
}

// The main window's background, read by the 8-bit reader, is the picture Qt's own reader sees.
TEST(ShippedPictures, TheBackgroundReadsAsQtReadsIt) {
    const std::string bytes = platform::readFile(kShipped, paths::Background, platform::kPictureLimit);
    const std::optional<platform::IndexedBitmap> bitmap = platform::ReadIndexedBitmap(bytes);
    ASSERT_TRUE(bitmap);
    QImage qt;
    ASSERT_TRUE(qt.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size())));
    qt = qt.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(QSize(bitmap->width, bitmap->height), qt.size());
    for (int y = 0; y < qt.height(); ++y)
        for (int x = 0; x < qt.width(); ++x)
            ASSERT_EQ(bitmap->palette[bitmap->row(y)[x]], qt.pixel(x, y)) << x << "," << y;
}

}  // namespace
}  // namespace fkt
