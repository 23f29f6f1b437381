#pragma once
// A picture stretched over the whole widget, each pixel the nearest of the picture. The first paint at a size
// draws it scaled; the picture at that size is then made once, when the event loop is idle, and later paints
// copy from it.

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
    QImage stretched_;  // image_ at the widget's size, once made
    bool stretchPending_ = false;
};

}  // namespace fkt::ui
