#include "ui/stretched_picture.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <exception>

#include "platform/bitmap.h"
#include "platform/text_file.h"

namespace fkt::ui {

void StretchedPicture::load(const platform::Drive& drive, std::string_view logical) {
    std::string bytes;
    try {
        bytes = platform::readFile(drive, logical, platform::kPictureLimit);
    } catch (const std::exception&) {
        image_ = {};
        return;
    }
    const bool read = platform::ReadIndexedBitmap(bytes, [this](int width, int height) -> std::uint32_t* {
        image_ = QImage(width, height, QImage::Format_RGB32);  // 32-bit rows: no padding between them
        return image_.isNull() ? nullptr : reinterpret_cast<std::uint32_t*>(image_.bits());
    });
    if (!read) {
        image_.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()));
        image_ = image_.convertToFormat(QImage::Format_RGB32);
    }
    update();
}

void StretchedPicture::paintEvent(QPaintEvent* e) {
    if (image_.isNull()) return;
    // In bands of rows fewer than the 96 from which QPainter shares a drawing out to its thread pool:
    // starting those threads would cost the first paint more than the drawing itself.
    constexpr int kBand = 64;
    const double sx = double(image_.width()) / width(), sy = double(image_.height()) / height();
    QPainter p(this);
    for (const QRect& r : e->region())
        for (int y = r.top(); y <= r.bottom(); y += kBand) {
            const QRectF band(r.left(), y, r.width(), std::min(kBand, r.bottom() + 1 - y));
            p.drawImage(band, image_,
                        QRectF(band.x() * sx, band.y() * sy, band.width() * sx, band.height() * sy));
        }
}

}  // namespace fkt::ui
