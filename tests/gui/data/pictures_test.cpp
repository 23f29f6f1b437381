// Every picture of the shipped tree loads with the reader the windows use.

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

const fs::path kPictures = fs::path(FKT_SHIPPED_TREE) / "kelmar" / "fkt" / "pictures";

QImage load(const std::string& name) {
    return QImage(QString::fromStdString((kPictures / name).string()));
}

TEST(ShippedPictures, EveryPictureLoads) {
    for (int n = 1; n <= 24; ++n) {
        for (const char* ext : {".bmp", ".gif"}) {
            const std::string name = std::to_string(n) + ext;
            const QImage image = load(name);
            ASSERT_FALSE(image.isNull()) << name;
            EXPECT_EQ(image.size(), QSize(320, 403)) << name;
        }
    }
    for (const char* name : {"LedOn.bmp", "LedOff.bmp", "hatter.bmp"})
        EXPECT_FALSE(load(name).isNull()) << name;
}

}  // namespace
