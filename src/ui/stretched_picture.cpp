#include "ui/stretched_picture.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <vector>

#include "platform/bitmap.h"
#include "platform/text_file.h"

namespace fkt::ui {
namespace {

// The picture at a new size, each pixel the nearest of the picture (as QPainter draws it without smoothing):
// one pass on this thread, each row of the picture made once and copied where it repeats.
QImage Stretch(const QImage& picture, QSize size) {
    QImage out(size, QImage::Format_RGB32);
    if (out.isNull()) return out;
    std::vector<int> column(std::size_t(size.width()));
    for (int x = 0; x < size.width(); ++x)
        column[std::size_t(x)] =
            int((2 * std::int64_t(x) + 1) * picture.width() / (2 * std::int64_t(size.width())));
    for (int y = 0, last = -1; y < size.height(); ++y) {
        const int row = int((2 * std::int64_t(y) + 1) * picture.height() / (2 * std::int64_t(size.height())));
        auto* to = reinterpret_cast<std::uint32_t*>(out.scanLine(y));
        if (row == last) {
            std::memcpy(to, out.constScanLine(y - 1), std::size_t(out.bytesPerLine()));
            continue;
        }
        last = row;
        const auto* from = reinterpret_cast<const std::uint32_t*>(picture.constScanLine(row));
        for (int x = 0; x < size.width(); ++x) to[x] = from[column[std::size_t(x)]];
    }
    return out;
}

}  // namespace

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
    const bool stretched = stretched_.size() == size();
    const double sx = double(image_.width()) / width(), sy = double(image_.height()) / height();
    QPainter p(this);
    for (const QRect& r : e->region())
        for (int y = r.top(); y <= r.bottom(); y += kBand) {
            const QRect band(r.left(), y, r.width(), std::min(kBand, r.bottom() + 1 - y));
            if (stretched)
                p.drawImage(band.topLeft(), stretched_, band);
            else
                p.drawImage(QRectF(band), image_,
                            QRectF(band.x() * sx, band.y() * sy, band.width() * sx, band.height() * sy));
        }
    // Later paints (a menu closing over the window, say) only copy: the stretched picture is made once the
    // event loop is idle, not while the window first shows.
    if (!stretched && !stretchPending_) {
        stretchPending_ = true;
        QTimer::singleShot(0, this, [this] {
            stretchPending_ = false;
            if (stretched_.size() != size()) stretched_ = Stretch(image_, size());
        });
    }
}

}  // namespace fkt::ui
