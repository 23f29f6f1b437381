#include "ui/stretched_picture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <string>

#include "support/temp_drive.h"

namespace fkt {
namespace {

constexpr std::string_view kPicture = "c:\\kelmar\\fkt\\pictures\\kep.bmp";

// A picture of 3 × 2 pixels, each of its own colour, written by Qt as an 8-bit bitmap or in `format`.
QImage SixColours() {
    QImage image(3, 2, QImage::Format_Indexed8);
    image.setColorCount(6);
    for (int i = 0; i < 6; ++i) {
        image.setColor(i, qRgb(40 * i, 255 - 30 * i, 7 * i));
        image.setPixel(i % 3, i / 3, uint(i));
    }
    return image;
}

std::string Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes.toStdString();
}

// Each pixel of the widget shows the picture's pixel nearest to its centre, across the bands a paint is made
// of, whether the picture is read as an 8-bit bitmap or by Qt's readers.
TEST(StretchedPicture, EachPixelIsTheNearestOfThePicture) {
    const QImage picture = SixColours();
    for (const char* format : {"BMP", "PNG"}) {
        SCOPED_TRACE(format);
        test::TempDrive drive;
        drive.put(kPicture, Encoded(picture, format));
        ui::StretchedPicture widget(nullptr);
        widget.load(drive, kPicture);
        ASSERT_FALSE(widget.isEmpty());
        widget.resize(7, 37);  // wider and taller than the picture, and over two bands
        const QImage shown = widget.grab().toImage();
        ASSERT_EQ(shown.size(), widget.size());
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const int px = (2 * x + 1) * picture.width() / (2 * shown.width());
                const int py = (2 * y + 1) * picture.height() / (2 * shown.height());
                ASSERT_EQ(shown.pixel(x, y) | 0xFF000000u, picture.pixel(px, py)) << x << "," << y;
            }
    }
}

TEST(StretchedPicture, AMissingOrUnreadableFileLeavesItEmpty) {
    test::TempDrive drive;
    ui::StretchedPicture widget(nullptr);
    widget.load(drive, kPicture);
    EXPECT_TRUE(widget.isEmpty());
    drive.put(kPicture, "BM not a picture");
    widget.load(drive, kPicture);
    EXPECT_TRUE(widget.isEmpty());
    drive.put(kPicture, Encoded(SixColours(), "BMP"));
    widget.load(drive, kPicture);
    EXPECT_FALSE(widget.isEmpty());
    drive.put(kPicture, "");
    widget.load(drive, kPicture);
    EXPECT_TRUE(widget.isEmpty()) << "a picture read before is not kept";
}

}  // namespace
}  // namespace fkt
