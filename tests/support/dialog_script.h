#pragma once
// Answers the dialogs that the real platform opens, in the order they open, for tests that run QtPlatform
// offscreen: each step gets the dialog and closes it (a dialog a step leaves open is cancelled). A dialog
// with no step left fails the test and is cancelled, so that no test waits for a user.

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>

class QDialog;

namespace fkt::test {

class DialogScript {
public:
    DialogScript();
    ~DialogScript();
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    DialogScript& then(std::function<void(QDialog&)> step);
    // A message box: its text goes into texts, and it is closed.
    DialogScript& thenMessage(QStringList& texts);
    bool done() const { return steps_.empty(); }

private:
    void tick();

    std::deque<std::function<void(QDialog&)>> steps_;
    std::vector<QPointer<QDialog>> handled_;
    QTimer timer_;
};

// The texts of a dialog's buttons and labels, for looking at the language it speaks.
QStringList VisibleTexts(const QWidget& dialog);

}  // namespace fkt::test
