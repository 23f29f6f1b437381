#pragma once
// The base of every window of the program. A window is created once at start-up and only shown and hidden
// afterwards. Its activation and deactivation run FormActivate and FormDeactivate under the general error
// handler; the reactivation that follows a message box or a common dialog is not a new activation.

#include <QElapsedTimer>
#include <QSize>
#include <QWidget>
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
    bool centred = false;  // on the screen, each time the form is shown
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

private:
    Platform& platform_;
    FormStyle style_;
    QElapsedTimer ignoreActivationSince_;
};

}  // namespace fkt::ui
