#include "ui/widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <vector>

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

// Return and Enter in an open drop-down list only pick its item. The list picks it and hides itself as it
// hears the key's shortcut check; the check then went on to the window's Return, which pressed the window's
// button. The shortcut of a key that began in an open list is therefore dropped.
class PopupTakesReturn : public QObject {
public:
    static void install() {
        if (!qApp->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly))
            qApp->installEventFilter(new PopupTakesReturn);
    }

private:
    static constexpr QLatin1StringView kName{"PopupTakesReturn"};
    PopupTakesReturn() : QObject(qApp) { setObjectName(kName); }

    bool eventFilter(QObject* watched, QEvent* e) override {
        switch (e->type()) {
            case QEvent::ShortcutOverride: {
                const int key = static_cast<QKeyEvent*>(e)->key();
                if ((key == Qt::Key_Return || key == Qt::Key_Enter) && QApplication::activePopupWidget())
                    inPopup_ = true;
                break;
            }
            case QEvent::Shortcut:
                if (inPopup_) {
                    inPopup_ = false;
                    return true;
                }
                break;
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
                inPopup_ = false;
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, e);
    }

    bool inPopup_ = false;  // the key being handled was pressed in an open list
};

// A key of a window (Return): pressed anywhere in it, it presses the first of the window's buttons for
// that key that is shown and enabled. It follows the window's own keyboard focus, not that of a
// window it owns (the personal-data form's Return is not the calendar's).
class WindowKey : public QObject {
public:
    static void add(QPushButton& button, const char* name, const QList<QKeySequence>& keys) {
        QWidget* window = button.window();
        auto* key = window->findChild<WindowKey*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
        if (!key) key = new WindowKey(*window, name, keys);
        key->buttons_.push_back(&button);
    }

private:
    WindowKey(QWidget& window, const char* name, const QList<QKeySequence>& keys) : QObject(&window) {
        setObjectName(QLatin1String(name));
        auto* shortcut = new QShortcut(&window);
        shortcut->setKeys(keys);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        shortcut->setAutoRepeat(false);
        connect(shortcut, &QShortcut::activated, this, [this] {
            for (const QPointer<QPushButton>& b : buttons_)
                if (b && b->isEnabled() && b->isVisible()) {
                    b->click();
                    return;
                }
        });
    }

    std::vector<QPointer<QPushButton>> buttons_;
};

}  // namespace

void PressedByReturn(QPushButton& button) {
    PopupTakesReturn::install();
    button.setDefault(true);
    WindowKey::add(button, "ReturnKey", {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
}

void TabEntersCheckedButton(const QList<QAbstractButton*>& group) {
    // Qt moves the Tab stop only when the focus enters a button; a button checked by the program takes it
    // here.
    const auto takeTabStop = [group](const QAbstractButton* checked) {
        for (QAbstractButton* b : group) {
            const int policy =
                b == checked ? b->focusPolicy() | Qt::TabFocus : b->focusPolicy() & ~Qt::TabFocus;
            b->setFocusPolicy(static_cast<Qt::FocusPolicy>(policy));
        }
    };
    for (QAbstractButton* b : group) {
        QObject::connect(b, &QAbstractButton::toggled, b, [takeTabStop, b](bool checked) {
            if (checked) takeTabStop(b);
        });
        if (b->isChecked()) takeTabStop(b);
    }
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
