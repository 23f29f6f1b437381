#include "ui/stretched_picture.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "platform/bitmap.h"
#include "platform/text_file.h"

namespace fkt::ui {
namespace {

constexpr int kBand = 16;  // well below the 96 rows from which QPainter shares a copy out to its thread pool

// The picture's row or column nearest to the centre of position i of n.
int Nearest(int i, int n, int pictureSize) {
    return int((2 * std::int64_t(i) + 1) * pictureSize / (2 * std::int64_t(n)));
}

}  // namespace

void StretchedPicture::load(const platform::Drive& drive, std::string_view logical) {
    indexed_ = {};
    picture_ = {};
    columns_.clear();
    update();
    const auto read = [&drive, logical]() -> std::optional<std::string> {
        try {
            return platform::readFile(drive, logical, platform::kPictureLimit);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    };
    std::optional<std::string> bytes = read();
    if (!bytes) return;
    if (std::optional<platform::IndexedBitmap> bitmap = platform::ReadIndexedBitmap(std::move(*bytes))) {
        indexed_ = std::move(*bitmap);  // the file's bytes are the picture's now
        return;
    }
    // Any other picture goes through Qt's readers; the bytes went to the bitmap reader, so they are read
    // again (never for the program's own background, an 8-bit bitmap).
    bytes = read();
    if (bytes && picture_.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), int(bytes->size())))
        picture_ = picture_.convertToFormat(QImage::Format_RGB32);
}

QSize StretchedPicture::pictureSize() const {
    return indexed_.width == 0 ? picture_.size() : QSize(indexed_.width, indexed_.height);
}

void StretchedPicture::stretchRow(int y, int from, int to, int row) {
    const int source = Nearest(y, height(), pictureSize().height());
    QRgb* const out = reinterpret_cast<QRgb*>(band_.scanLine(row));
    const int* const column = columns_.data();
    if (indexed_.width != 0) {
        const std::uint8_t* const in = indexed_.row(source);
        const std::uint32_t* const colours = indexed_.palette.data();  // 0xFFRRGGBB, as a QRgb
        for (int x = from; x <= to; ++x) out[x] = colours[in[column[x]]];
    } else {
        const auto* const in = reinterpret_cast<const QRgb*>(picture_.constScanLine(source));
        for (int x = from; x <= to; ++x) out[x] = in[column[x]];
    }
}

void StretchedPicture::paintEvent(QPaintEvent* e) {
    if (isEmpty()) return;
    const QSize picture = pictureSize();
    if (band_.width() != width()) band_ = QImage(width(), kBand, QImage::Format_RGB32);
    if (int(columns_.size()) != width()) {
        columns_.resize(std::size_t(width()));
        for (int x = 0; x < width(); ++x) columns_[std::size_t(x)] = Nearest(x, width(), picture.width());
    }
    QPainter p(this);
    for (const QRect& r : e->region())
        for (int top = r.top(); top <= r.bottom(); top += kBand) {
            const int rows = std::min(kBand, r.bottom() + 1 - top);
            for (int i = 0; i < rows; ++i) {
                const int y = top + i;
                if (i > 0 &&
                    Nearest(y, height(), picture.height()) == Nearest(y - 1, height(), picture.height()))
                    std::memcpy(band_.scanLine(i) + 4 * r.left(), band_.constScanLine(i - 1) + 4 * r.left(),
                                4 * std::size_t(r.width()));  // the row above came from the same row
                else
                    stretchRow(y, r.left(), r.right(), i);
            }
            p.drawImage(QPoint(r.left(), top), band_, QRect(r.left(), 0, r.width(), rows));
        }
}

}  // namespace fkt::ui
