#include "ui/form.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHideEvent>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

#include "ui/text.h"

namespace fkt::ui {
namespace {

// How long after a message box closes its owner's reactivation is still taken as the return from it.
constexpr qint64 kReactivationWindowMs = 1500;

// The form that was last the active window of the program, while it stays shown: its activation coming back
// (from a message box, a menu or another program) is no new activation.
QPointer<Form> lastActive;
// The frame margins last seen on a framed window, for windows not yet framed themselves.
QMargins seenMargins;
bool seenMarginsKnown = false;
// Space left between the main menu bar and a floating window first placed below it.
constexpr int kBelowMenuBar = 8;
// How often and how long a window just shown is looked at until its frame is known.
constexpr int kPlacementChecks = 50, kPlacementCheckMs = 20;

Qt::WindowFlags flagsFor(const FormStyle& s) {
    Qt::WindowFlags f;
    switch (s.kind) {
        case FormKind::Main:
        case FormKind::Ordinary:
            f = Qt::Window;
            break;
        case FormKind::StaysOnTop:
            f = Qt::Tool;
            break;
        case FormKind::Dialog:
            f = Qt::Dialog;
            break;
    }
    switch (s.buttons) {
        case TitleButtons::All:
            break;
        case TitleButtons::CloseOnly:
            f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
            break;
        case TitleButtons::None:
            f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
            break;
    }
    return f;
}

// Screen readers see each form as a window (a frame) or a dialog, named by its caption.
QAccessibleInterface* formAccessible(const QString& className, QObject* object) {
    auto* form = qobject_cast<Form*>(object);
    if (!form || className.isEmpty()) return nullptr;
    const bool dialog = form->style().kind == FormKind::Dialog || form->style().centred;
    return new QAccessibleWidget(form, dialog ? QAccessible::Dialog : QAccessible::Window);
}

}  // namespace

Form::Form(Platform& platform, QWidget* owner, const char* objectName, const std::string& caption,
           const FormStyle& style)
    : QWidget(owner, flagsFor(style)), platform_(platform), style_(style) {
    static const bool accessibleForms = (QAccessible::installFactory(formAccessible), true);
    (void)accessibleForms;
    setObjectName(QString::fromLatin1(objectName));
    setCaption(caption);
    if (style.clientSize.isValid()) {
        if (style.fixedSize)
            setFixedSize(style.clientSize);
        else
            resize(style.clientSize);
    }
}

void Form::setCaption(const std::string& text) {
    const QString q = toQt(text);
    if (windowTitle() != q) setWindowTitle(q);
}

std::string Form::caption() const {
    return fromQt(windowTitle());
}

void Form::ignoreReactivation() {
    ignoreActivationSince_.start();
}

void Form::activate() {
    runGuarded(platform_, [this] { FormActivate(); });
}

bool Form::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        const bool returning =
            lastActive == this ||
            (ignoreActivationSince_.isValid() && ignoreActivationSince_.elapsed() < kReactivationWindowMs);
        ignoreActivationSince_.invalidate();
        lastActive = this;
        if (!returning) activate();
    } else if (e->type() == QEvent::Paint && target_ && placementChecks_ == 0) {
        checkPlacement();
    } else if (e->type() == QEvent::WindowDeactivate) {
        // Only another window of the program takes the activation away; leaving for another program
        // leaves the window as it is.
        if (QApplication::activeWindow()) runGuarded(platform_, [this] { FormDeactivate(); });
    }
    return QWidget::event(e);
}

QMargins Form::frameMargins() const {
    if (marginsKnown_) return margins_;
    if (seenMarginsKnown && style_.kind != FormKind::Main) return seenMargins;
    return {};
}

Form::Placement Form::keptInside(QPoint p, QSize client) const {
    const QMargins m = frameMargins();
    QScreen* screen = QGuiApplication::screenAt(QRect(p, client.grownBy(m)).center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return {p, client};
    QRect area = screen->availableGeometry();
    // A floating window leaves the main window's menu bar free for the mouse.
    if (auto* main = qobject_cast<Form*>(parentWidget()); main && main->isVisible()) {
        if (auto* bar = main->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
            bar && bar->isVisible()) {
            const int below = bar->mapToGlobal(QPoint(0, bar->height())).y();
            if (below > area.top() && below < area.bottom()) area.setTop(below);
        }
    }
    // A window larger than the area is made as large as the area (the results sheet scrolls).
    client = client.boundedTo(area.size().shrunkBy(m));
    const QSize frame = client.grownBy(m);
    p.setX(std::max(area.left(), std::min(p.x(), area.right() + 1 - frame.width())));
    p.setY(std::max(area.top(), std::min(p.y(), area.bottom() + 1 - frame.height())));
    return {p, client};
}

void Form::setClientSize(QSize client) {
    if (client == size()) return;
    if (minimumSize() == maximumSize())
        setFixedSize(client);  // a fixed border: sized by program only
    else
        resize(client);
}

void Form::moveFrameTo(QPoint p) {
    const QMargins m = frameMargins();
    // By the client area, whose place the window manager keeps whether or not it frames the window yet.
    setGeometry(QRect(p + QPoint(m.left(), m.top()), size()));
}

void Form::place(QPoint frameTopLeft, QSize client) {
    const Placement kept = keptInside(frameTopLeft, client);
    setClientSize(kept.client);
    placed_ = true;
    target_ = kept.frameTopLeft;
    placementChecks_ = 0;
    moveFrameTo(*target_);
    if (isVisible() && marginsKnown_) target_.reset();  // else checked once the window is framed and painted
}

QPoint Form::framePosition() const {
    if (target_) return *target_;
    if (!placed_ && !isVisible()) return geometry().topLeft();
    if (isVisible() && (marginsKnown_ || isMaximized())) return frameGeometry().topLeft();
    const QMargins m = frameMargins();
    return geometry().topLeft() - QPoint(m.left(), m.top());
}

void Form::showWithoutActivating() {
    const bool before = testAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_ShowWithoutActivating);
    show();
    setAttribute(Qt::WA_ShowWithoutActivating, before);
}

void Form::learnMargins() {
    if (!isVisible() || isMaximized() || !windowHandle()) return;
    const QMargins m = windowHandle()->frameMargins();
    if (m.isNull()) return;
    margins_ = m;
    marginsKnown_ = true;
    if (style_.kind != FormKind::Main) seenMargins = m, seenMarginsKnown = true;
}

void Form::checkPlacement() {
    if (!target_) return;
    learnMargins();
    if (!marginsKnown_) {
        // Not framed yet: looked at again shortly, for a while; a desktop without frames never answers.
        if (++placementChecks_ < kPlacementChecks)
            QTimer::singleShot(kPlacementCheckMs, this, [this] { checkPlacement(); });
        else
            target_.reset();
        return;
    }
    // The window manager framed the window otherwise than foreseen: the frame goes where it was asked.
    const Placement kept = keptInside(*target_, size());  // now with the frame's true size
    target_.reset();
    setClientSize(kept.client);
    if (geometry().topLeft() - QPoint(margins_.left(), margins_.top()) != kept.frameTopLeft)
        moveFrameTo(kept.frameTopLeft);
}

void Form::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    learnMargins();
}

QPoint Form::besideOwner(const Form& owner) const {
    // To the right of the owner, or to its left when the screen has no room on the right.
    const QRect o = owner.frameGeometry();
    const int width = size().grownBy(frameMargins()).width();
    const QPoint right = o.topRight() + QPoint(1 + kBelowMenuBar, 0);
    QScreen* screen = owner.screen();
    if (!screen || right.x() + width - 1 <= screen->availableGeometry().right()) return right;
    const QPoint left(o.left() - kBelowMenuBar - width, o.top());
    return left.x() >= screen->availableGeometry().left() ? left : right;
}

void Form::showEvent(QShowEvent* e) {
    if (!e->spontaneous()) {
        auto* owner = qobject_cast<Form*>(parentWidget());
        const bool ownedByForm = owner && owner->style().kind != FormKind::Main && owner->isVisible();
        if (style_.centred && !ownedByForm) {
            if (QScreen* screen = QGuiApplication::primaryScreen()) {
                const QRect area = screen->availableGeometry();
                const QSize frame = size().grownBy(frameMargins());
                place(area.center() - QPoint(frame.width() / 2, frame.height() / 2), size());
            }
        } else if (!placed_ && style_.kind != FormKind::Main) {
            // First shown before any layout placed it: below the main menu bar, or beside the form that owns
            // it, so that the owner's controls stay in reach; inside the screen.
            QPoint corner = geometry().topLeft();
            if (ownedByForm)
                corner = besideOwner(*owner);
            else if (owner && owner->isVisible())
                corner = owner->geometry().topLeft() + QPoint(kBelowMenuBar, kBelowMenuBar);
            place(corner, size());
        } else if (placed_ && !target_) {
            // Kept inside the screen as it is now (the screen may have changed while the window was hidden).
            const QPoint at = framePosition();
            const Placement kept = keptInside(at, size());
            if (kept.frameTopLeft != at || kept.client != size()) place(at, size());
        }
    }
    QWidget::showEvent(e);
}

void Form::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange || !isMinimized() || windowModality() == Qt::NonModal) return;
    // A modal form has no minimise button, but a window manager may offer one anyway and iconify the whole
    // program with it, leaving the form unreachable: the form and the main window come back at once.
    QTimer::singleShot(0, this, [this] {
        if (QWidget* main = parentWidget(); main && main->isMinimized())
            main->setWindowState(main->windowState() & ~Qt::WindowMinimized);
        setWindowState(windowState() & ~Qt::WindowMinimized);
        raise();
        activateWindow();
    });
}

void Form::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    if (lastActive == this) lastActive = nullptr;
    if (!e->spontaneous()) emit hidden();
}

}  // namespace fkt::ui
