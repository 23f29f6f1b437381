#pragma once
// The base of every window of the program. A window is created once at start-up and only shown and hidden
// afterwards. Its activation and deactivation run FormActivate and FormDeactivate under the general error
// handler. Activation runs when the window becomes the active window of the program: when it is opened, or
// reached from another window of the program; regaining activation from a message box, a common dialog or
// another program is not a new activation.
//
// Placement is by the window's outer frame, as a user sees it: where the frame's corner stands and how large
// the client area is. A window is kept inside the screen's available area and, floating above the main
// window, off the main window's menu bar.

#include <QElapsedTimer>
#include <QMargins>
#include <QPoint>
#include <QSize>
#include <QWidget>
#include <optional>
#include <string>

#include "ui/guarded.h"
#include "ui/platform.h"

namespace fkt::ui {

enum class FormKind {
    Main,        // the main window; closing it ends the program
    StaysOnTop,  // floats above the program's own windows
    Ordinary,    // an ordinary window that other windows may cover
    Dialog,      // a dialog, run modally
};

enum class TitleButtons { All, CloseOnly, None };

struct FormStyle {
    FormKind kind = FormKind::StaysOnTop;
    QSize clientSize;
    bool fixedSize = false;
    TitleButtons buttons = TitleButtons::All;
    bool centred = false;  // on the screen, each time the form is shown; beside the form that owns it
};

class Form : public QWidget {
    Q_OBJECT
public:
    // owner: the main window (nullptr for the main window itself and for ordinary windows).
    Form(Platform& platform, QWidget* owner, const char* objectName, const std::string& caption,
         const FormStyle& style);

    Platform& platform() const { return platform_; }

    void setCaption(const std::string& cp1250);
    std::string caption() const;

    // Called by the platform after a message box or a common dialog that this form was the active window
    // for, so that regaining activation from it does not run FormActivate again.
    void ignoreReactivation();

    // Runs the activation handler as an activation event would (for callers that activate by program).
    void activate();

    // Puts the frame's corner at the point and sizes the client area, now or, for a hidden window, when it
    // is next shown; kept inside the screen as above.
    void place(QPoint frameTopLeft, QSize clientSize);
    // Where the frame's corner stands, or will stand when the window is shown.
    QPoint framePosition() const;
    // Shows the window without taking the keyboard from the active window.
    void showWithoutActivating();

    const FormStyle& style() const { return style_; }

signals:
    void hidden();

protected:
    virtual void FormActivate() {}
    virtual void FormDeactivate() {}

    // Connects a signal to a handler that runs under the general error handler.
    template <class Sender, class Signal, class F>
    void on(Sender* sender, Signal signal, F handler) {
        connect(sender, signal, this, guarded(platform_, std::move(handler)));
    }

    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;

    void moveEvent(QMoveEvent* e) override;

private:
    // The frame margins that the window manager gives this window (or, before it was ever framed, another
    // window of the program).
    QMargins frameMargins() const;
    struct Placement {
        QPoint frameTopLeft;
        QSize client;
    };
    // The place kept inside the available area (and below the main menu bar), the size no larger than it.
    Placement keptInside(QPoint frameTopLeft, QSize clientSize) const;
    void setClientSize(QSize client);
    void moveFrameTo(QPoint frameTopLeft);
    // Where the frame's corner goes to stand beside the form that owns the window.
    QPoint besideOwner(const Form& owner) const;
    // Takes the frame margins from the window manager once it has framed the window.
    void learnMargins();
    // Once the window is framed, moves it where it was asked to stand if the frame came out elsewhere.
    void checkPlacement();

    Platform& platform_;
    FormStyle style_;
    QElapsedTimer ignoreActivationSince_;
    std::optional<QPoint> target_;  // the frame's corner asked for and not yet seen on the screen
    bool placed_ = false;           // by a layout or by the first placement
    QMargins margins_;
    bool marginsKnown_ = false;
    int placementChecks_ = 0;
};

}  // namespace fkt::ui
