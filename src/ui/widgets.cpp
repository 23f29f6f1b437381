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

namespace {

// A shortcut of the whole window that presses the button; while the button is hidden or disabled it is
// not in force, so another button of the window may take the same key.
void PressedBy(QPushButton& button, std::initializer_list<int> keys) {
    for (int key : keys) {
        auto* shortcut = new QShortcut(QKeySequence(key), &button);
        shortcut->setContext(Qt::WindowShortcut);
        shortcut->setAutoRepeat(false);
        QObject::connect(shortcut, &QShortcut::activated, &button, [b = &button] {
            if (b->isEnabled() && b->isVisible()) b->click();
        });
    }
}

}  // namespace

void PressedByReturn(QPushButton& button) {
    button.setDefault(true);
    PressedBy(button, {Qt::Key_Return, Qt::Key_Enter});
}

void PressedByEscape(QPushButton& button) {
    PressedBy(button, {Qt::Key_Escape});
}

void ClosedByEscape(QWidget& window) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    shortcut->setContext(Qt::WindowShortcut);
    shortcut->setAutoRepeat(false);
    QObject::connect(shortcut, &QShortcut::activated, &window, [w = &window] { w->close(); });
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
