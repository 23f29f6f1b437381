#pragma once
// A picture stretched over the whole widget, each pixel the nearest of the picture. Nothing is scaled ahead:
// each paint stretches the rows it needs into a band of 16 rows and copies the band (QPainter would scale a
// picture this large in its thread pool, whose threads cost a first paint more than the drawing). An 8-bit
// bitmap is kept as the file's bytes, its rows of palette indices read in place; a small band keeps the
// memory that a start touches for the first time small too.

#include <QImage>
#include <QWidget>
#include <string_view>
#include <vector>

#include "platform/bitmap.h"
#include "platform/drive.h"

namespace fkt::ui {

class StretchedPicture : public QWidget {
public:
    explicit StretchedPicture(QWidget* parent) : QWidget(parent) {}

    // An 8-bit bitmap is read directly (ReadIndexedBitmap), any other picture through Qt's readers; a file
    // that is missing or no picture leaves the widget empty (the window's background shows).
    void load(const platform::Drive& drive, std::string_view logical);
    bool isEmpty() const { return indexed_.width == 0 && picture_.isNull(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    // Row y of the widget, columns from..to, into row `row` of the band.
    void stretchRow(int y, int from, int to, int row);

    QSize pictureSize() const;

    platform::IndexedBitmap indexed_;  // an 8-bit bitmap (width 0 for any other picture)
    QImage picture_;                   // any other picture, Format_RGB32
    QImage band_;                      // the rows being drawn, at the widget's width
    std::vector<int> columns_;         // for each column of the widget, the picture's
};

}  // namespace fkt::ui
