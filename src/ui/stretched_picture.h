#pragma once
// A picture stretched over the whole widget, each pixel the nearest of the picture: drawn so at every paint,
// nothing scaled ahead.

#include <QImage>
#include <QWidget>
#include <string_view>

#include "platform/drive.h"

namespace fkt::ui {

class StretchedPicture : public QWidget {
public:
    explicit StretchedPicture(QWidget* parent) : QWidget(parent) {}

    // An 8-bit bitmap is read directly (ReadIndexedBitmap), any other picture through Qt's readers; a file
    // that is missing or no picture leaves the widget empty (the window's background shows).
    void load(const platform::Drive& drive, std::string_view logical);
    const QImage& image() const { return image_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QImage image_;
};

}  // namespace fkt::ui
