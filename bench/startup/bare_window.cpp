// The yardstick of start-up: a bare Qt Widgets window, shown maximized, ending at its first paint.
#include <QApplication>
#include <QWidget>

#include "first_paint.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("bare");
    QuitAtFirstPaint quit(&window);
    window.showMaximized();
    return QApplication::exec();
}
