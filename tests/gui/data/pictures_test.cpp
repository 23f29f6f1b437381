// Every picture of the shipped tree loads: the bitmaps with the reader the windows use (LoadBitmap, by their
// logical paths), the GIFs that only the browser shows as valid pictures of the same size.

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>

#include "marking/kep.h"
#include "model/paths.h"
#include "platform/drive.h"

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

}  // namespace
}  // namespace fkt
