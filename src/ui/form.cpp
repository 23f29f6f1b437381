#include "ui/form.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHideEvent>
#include <QScreen>
#include <QShowEvent>

#include "ui/text.h"

namespace fkt::ui {
namespace {

// How long after a message box closes its owner's reactivation is still taken as the return from it.
constexpr qint64 kReactivationWindowMs = 1500;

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

}  // namespace

Form::Form(Platform& platform, QWidget* owner, const char* objectName, const std::string& caption,
           const FormStyle& style)
    : QWidget(owner, flagsFor(style)), platform_(platform), style_(style) {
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
            ignoreActivationSince_.isValid() && ignoreActivationSince_.elapsed() < kReactivationWindowMs;
        ignoreActivationSince_.invalidate();
        if (!returning) activate();
    } else if (e->type() == QEvent::WindowDeactivate) {
        runGuarded(platform_, [this] { FormDeactivate(); });
    }
    return QWidget::event(e);
}

void Form::showEvent(QShowEvent* e) {
    if (style_.centred && !e->spontaneous()) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect area = screen->availableGeometry();
            QRect frame = frameGeometry();
            move(area.center() - QPoint(frame.width() / 2, frame.height() / 2));
        }
    }
    QWidget::showEvent(e);
}

void Form::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    if (!e->spontaneous()) emit hidden();
}

}  // namespace fkt::ui
