/*
 * Polls for the active modal dialog with a timer, which keeps firing inside the dialog's own event
 * loop while the test's call is blocked there. Each newly seen dialog takes the next step from the
 * queue, and the step runs from a separate single-shot timer. Steps must therefore be queued
 * before the code that opens the dialogs is called.
 */
#include "support/dialog_script.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>

namespace fkt::test {

DialogScript::DialogScript() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    timer_.start();
}

DialogScript::~DialogScript() {
    timer_.stop();
    // Steps left over mean that a dialog the test counted on did not appear.
    EXPECT_TRUE(steps_.empty()) << steps_.size() << " dialog(s) expected but never opened";
}

DialogScript& DialogScript::then(std::function<void(QDialog&)> step) {
    steps_.push_back(std::move(step));
    return *this;
}

DialogScript& DialogScript::thenMessage(QStringList& texts) {
    // texts is captured by reference, so the list must live until the step has run.
    return then([&texts](QDialog& d) {
        auto* box = qobject_cast<QMessageBox*>(&d);
        if (!box) {
            ADD_FAILURE() << "a message box was expected, not " << d.metaObject()->className();
            // The dialog stays open here; tick rejects it after the step.
            return;
        }
        texts << box->text();
        box->accept();
    });
}

void DialogScript::tick() {
    QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    // The list holds QPointers, which turn null when a dialog is deleted, so a new dialog at the
    // same address is not mistaken for an old one.
    for (const auto& h : handled_)
        if (h == dialog) return;  // being answered further down the stack
    handled_.push_back(dialog);
    std::function<void(QDialog&)> step;
    if (steps_.empty()) {
        ADD_FAILURE() << "unexpected dialog " << dialog->metaObject()->className() << ": "
                      << dialog->windowTitle().toStdString();
    } else {
        step = std::move(steps_.front());
        // Removed before it runs, so that a dialog opened by this step gets the following one.
        steps_.pop_front();
    }
    // Run from a timer of its own: a step that opens a dialog waits in that dialog's loop, where this
    // timer must go on ticking to answer it.
    QTimer::singleShot(0, dialog, [dialog, step = std::move(step)] {
        if (step) step(*dialog);
        // The step may have closed or even deleted the dialog, hence the second look at the
        // pointer.
        if (dialog && dialog->isVisible()) dialog->reject();
    });
}

QStringList VisibleTexts(const QWidget& dialog) {
    QStringList texts{dialog.windowTitle()};
    for (const auto* b : dialog.findChildren<QAbstractButton*>())
        if (b->isVisibleTo(&dialog)) texts << b->text();
    for (const auto* l : dialog.findChildren<QLabel*>())
        if (l->isVisibleTo(&dialog)) texts << l->text();
    return texts;
}

}  // namespace fkt::test
