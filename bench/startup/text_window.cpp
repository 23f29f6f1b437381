// The second yardstick of start-up, the fair one: a window with text as any window pays for it (the font
// system's first use), a menu bar with four menus, a label and a line edit with the keyboard, shown
// maximized; prints when its first frame was on the screen (first_frame.h).
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QWidget>

#include "first_frame.h"

int main(int argc, char** argv) {
    FirstFrameApplication app(argc, argv);
    app.watch([](QWidget* w) { return w->objectName() == "text"; }, true);
    QWidget window;
    window.setObjectName("text");
    window.setWindowTitle("text");
    auto* layout = new QVBoxLayout(&window);
    auto* bar = new QMenuBar(&window);
    bar->setNativeMenuBar(false);
    for (const char* menu : {"&File", "&Vizsgálat", "Beállítások", "&Súgó"})
        bar->addMenu(QString::fromUtf8(menu))->addAction(QStringLiteral("Új vizsgálat"));
    layout->setMenuBar(bar);
    layout->addWidget(new QLabel(QString::fromUtf8("jelszó:")));
    auto* edit = new QLineEdit;
    edit->setEchoMode(QLineEdit::Password);
    layout->addWidget(edit);
    layout->addStretch();
    edit->setFocus();
    window.showMaximized();
    return QApplication::exec();
}
