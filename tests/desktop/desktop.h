#pragma once
// The desktop tier: the real program (start-up, QtPlatform) on a private X server with openbox, started by
// tests/desktop/xsession. Input goes through the X server (XTest, by xdotool), so the window manager sees
// and handles it as it would a user's; what the user sees is read back from the X server and the program.

#include <gtest/gtest.h>

#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "support/temp_drive.h"
#include "ui/qt_platform.h"

class QAction;
class QMenu;
class QProcess;
class QWidget;

namespace fkt {
class WindowSet;
}

namespace fkt::test {

// Runs a program to its end while the event loop goes on (the program may wait for this process to
// answer the X server); returns its standard output.
QString run(const QString& program, const QStringList& args);
// xdotool with the given arguments.
void xdotool(const QStringList& args);
// Moves the pointer to a point in screen pixels and waits until the X server has moved it; "mousemove
// --sync" alone would wait for ever when the pointer stands there already.
void pointerTo(QPoint screen);

// Handles events until the condition holds or the time is up; returns the condition.
bool waitUntil(const std::function<bool()>& condition, int ms = 5000);
// Handles events for a while (lets the window manager and the program settle).
void settle(int ms = 150);

// The outer rectangle of a top-level window as the window manager framed it, in screen pixels.
QRect wmFrame(const QWidget& window);
// The client area of a top-level window on the screen, as the X server holds it.
QRect wmClient(const QWidget& window);
// The actions that the window manager offers for the window (_NET_WM_ALLOWED_ACTIONS), without the
// "_NET_WM_ACTION_" prefix.
QStringList allowedActions(const QWidget& window);
// Whether the window manager shows the window (mapped and not iconified).
bool mappedByWm(const QWidget& window);

// Keys pressed one after another, by xdotool's names ("Tab", "ctrl+Next"), and text typed, as a user does.
void keys(const QStringList& names);
void typeText(const QString& text);

// Waits until the program's idea of where the widget's window stands agrees with the X server's: a window
// manager frames and moves a window after it is shown, and a point reckoned before the program hears of
// that lands on whatever stood there before.
void waitForPlacement(const QWidget& widget);
// A press and release of the left button at a point of a widget (widget coordinates), once the widget's
// window is placed.
void click(const QWidget& widget, QPoint at);
void click(const QWidget& widget);  // at its centre
// A double click on a drop-down list's text, given again (a few times) until the condition holds.
void doubleClick(const QWidget& list, const std::function<bool()>& done);

// Runs the steps once the window is shown, then hides it: for a window run modally, whose own event loop the
// steps then run in, so that the test can go on while the dialog is open.
void onceShown(QWidget& window, const std::function<void()>& steps);

// Another X program, with a window of its own, for as long as the object lives.
class OtherProgram {
public:
    OtherProgram();
    ~OtherProgram();
    // Gives the other program's window the keyboard, as a click on it would.
    void activate();

private:
    std::unique_ptr<QProcess> process_;
    QString window_;
};

// Gives a window of the program the keyboard through the window manager, as coming back to it does.
void activateByWm(const QWidget& window);

class DesktopTest : public ::testing::Test {
protected:
    DesktopTest();
    ~DesktopTest() override;

    // Starts the program on the drive and types the password, as a user does.
    void startAndUnlock();
    // Chooses a menu item by the mouse: the menu on the main window's menu bar, then the item.
    void chooseMenu(const char* menuObject, const char* itemObject);
    // Chooses it by the keyboard: Alt and the menu's access key, the arrow down to the item, Return.
    void chooseByKeys(const char* menuObject, const char* itemObject);

    TempDrive drive;
    std::unique_ptr<ui::QtPlatform> platform;
    std::unique_ptr<WindowSet> ws;

private:
    // The menu and its item by their object names; a failure of the test when either is missing.
    void findMenuItem(const char* menuObject, const char* itemObject, QMenu*& menu, QAction*& item);
};

}  // namespace fkt::test
