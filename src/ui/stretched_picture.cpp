#include "ui/stretched_picture.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>

#include "platform/bitmap.h"
#include "platform/text_file.h"

namespace fkt::ui {
namespace {

constexpr int kBand = 64;  // below the 96 rows from which QPainter shares a copy out to its thread pool

// The picture's row or column nearest to the centre of position i of n.
int Nearest(int i, int n, int pictureSize) {
    return int((2 * std::int64_t(i) + 1) * pictureSize / (2 * std::int64_t(n)));
}

}  // namespace

void StretchedPicture::load(const platform::Drive& drive, std::string_view logical) {
    picture_ = {};
    std::string bytes;
    try {
        bytes = platform::readFile(drive, logical, platform::kPictureLimit);
    } catch (const std::exception&) {
        return;
    }
    if (const std::optional<platform::IndexedBitmap> bitmap = platform::ReadIndexedBitmap(bytes)) {
        picture_ = QImage(bitmap->width, bitmap->height, QImage::Format_Indexed8);
        if (picture_.isNull()) return;
        for (int y = 0; y < bitmap->height; ++y)
            std::memcpy(picture_.scanLine(y),
                        bitmap->pixels.data() + std::size_t(y) * std::size_t(bitmap->width),
                        std::size_t(bitmap->width));
        std::copy(bitmap->palette.begin(), bitmap->palette.end(), palette_.begin());
    } else if (picture_.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()))) {
        picture_ = picture_.convertToFormat(QImage::Format_RGB32);
    }
    columns_.clear();
    update();
}

void StretchedPicture::stretchRow(int y, int from, int to, int row) {
    const int source = Nearest(y, height(), picture_.height());
    QRgb* const out = reinterpret_cast<QRgb*>(band_.scanLine(row));
    const int* const column = columns_.data();
    if (picture_.format() == QImage::Format_Indexed8) {
        const uchar* const in = picture_.constScanLine(source);
        const QRgb* const colours = palette_.data();
        for (int x = from; x <= to; ++x) out[x] = colours[in[column[x]]];
    } else {
        const auto* const in = reinterpret_cast<const QRgb*>(picture_.constScanLine(source));
        for (int x = from; x <= to; ++x) out[x] = in[column[x]];
    }
}

void StretchedPicture::paintEvent(QPaintEvent* e) {
    if (picture_.isNull()) return;
    if (band_.width() != width()) band_ = QImage(width(), kBand, QImage::Format_RGB32);
    if (int(columns_.size()) != width()) {
        columns_.resize(std::size_t(width()));
        for (int x = 0; x < width(); ++x) columns_[std::size_t(x)] = Nearest(x, width(), picture_.width());
    }
    QPainter p(this);
    for (const QRect& r : e->region())
        for (int top = r.top(); top <= r.bottom(); top += kBand) {
            const int rows = std::min(kBand, r.bottom() + 1 - top);
            for (int i = 0; i < rows; ++i) {
                const int y = top + i;
                if (i > 0 &&
                    Nearest(y, height(), picture_.height()) == Nearest(y - 1, height(), picture_.height()))
                    std::memcpy(band_.scanLine(i) + 4 * r.left(), band_.constScanLine(i - 1) + 4 * r.left(),
                                4 * std::size_t(r.width()));  // the row above came from the same row
                else
                    stretchRow(y, r.left(), r.right(), i);
            }
            p.drawImage(QPoint(r.left(), top), band_, QRect(r.left(), 0, r.width(), rows));
        }
}

}  // namespace fkt::ui
