#include "ui/widgets.h"

#include <QLayout>
#include <QMenuBar>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "ui/text.h"

namespace fkt::ui {

QVBoxLayout* EdgeToEdgeLayout(QWidget& window) {
    if (auto* existing = qobject_cast<QVBoxLayout*>(window.layout())) return existing;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

QPlainTextEdit* FillingMemo(QWidget& window, const char* objectName, const std::string& accessibleName) {
    auto* memo = new QPlainTextEdit(&window);
    memo->setObjectName(objectName);
    memo->setAccessibleName(toQt(accessibleName));
    EdgeToEdgeLayout(window)->addWidget(memo);
    return memo;
}

void PressedByReturn(QPushButton& button) {
    button.setDefault(true);
    for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), &button);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, &button, [b = &button] {
            if (b->isEnabled() && b->isVisible()) b->click();
        });
    }
}

void SetBackground(QWidget& widget, const QColor& colour) {
    QPalette pal = widget.palette();
    pal.setColor(QPalette::Window, colour);
    widget.setPalette(pal);
    widget.setAutoFillBackground(true);
}

QMenuBar* TopMenuBar(QWidget& window) {
    auto* bar = new QMenuBar(&window);
    bar->setObjectName("MainMenu1");
    bar->setNativeMenuBar(false);
    EdgeToEdgeLayout(window)->setMenuBar(bar);
    return bar;
}

}  // namespace fkt::ui
