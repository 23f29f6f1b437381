/*
 * Drives the program under test from outside through xdotool, and reads its windows back through
 * xprop and xwininfo. Short-lived tools go through run; waiting goes through waitUntil or settle,
 * which keep handling Qt events so that the program can answer the X server meanwhile. A click
 * builds on these: wait for the window's placement, map the point to screen pixels, move the
 * pointer, press. DesktopTest owns the drive, the platform and the window set, and startAndUnlock
 * has to come before the menu methods, which reach the menus through ws.
 */
#include "desktop/desktop.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>
#include <array>

#include "shell/fo_menu.h"
#include "shell/startup.h"
#include "shell/window_set.h"

namespace fkt::test {

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // Recorded without returning: a program that could not be started is in the NotRunning state,
    // so the wait below ends at once and the output is empty.
    if (!p.waitForStarted(5000)) ADD_FAILURE() << "cannot start " << program.toStdString();
    if (!waitUntil([&p] { return p.state() == QProcess::NotRunning; }, 10000)) {
        ADD_FAILURE() << program.toStdString() << " " << args.join(' ').toStdString() << " did not end";
        p.kill();
        p.waitForFinished();
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

void xdotool(const QStringList& args) {
    run("xdotool", args);
}

void pointerTo(QPoint screen) {
    const QString at = run("xdotool", {"getmouselocation"});  // "x:640 y:512 screen:0 window:..."
    const QRegularExpressionMatch m = QRegularExpression(R"(x:(-?\d+) y:(-?\d+))").match(at);
    if (m.hasMatch() && QPoint(m.captured(1).toInt(), m.captured(2).toInt()) == screen) return;
    xdotool({"mousemove", "--sync", QString::number(screen.x()), QString::number(screen.y())});
}

bool waitUntil(const std::function<bool()>& condition, int ms) {
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        // The time is looked at only after the condition has failed, so one that already holds
        // returns true without any event being handled, and one that runs a program can overrun
        // the limit.
        if (t.elapsed() > ms) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void settle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

namespace {

QString wid(const QWidget& w) {
    return QString::number(w.winId());
}

int field(const QString& text, const char* name) {
    const QRegularExpression re(QString(name) + ":\\s+(-?\\d+)");
    // Without a match captured(1) is null and toInt makes it 0. The minus sign is allowed because
    // a window can stand partly left of or above the screen.
    return re.match(text).captured(1).toInt();
}

// left, right, top, bottom
std::array<int, 4> frameExtents(const QWidget& w) {
    const QString out = run("xprop", {"-id", wid(w), "_NET_FRAME_EXTENTS"});
    const QRegularExpression re("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)");
    const auto m = re.match(out);
    // With no extents to read, wmFrame comes out equal to the client area.
    if (!m.hasMatch()) return {0, 0, 0, 0};
    return {m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt()};
}

}  // namespace

QRect wmClient(const QWidget& w) {
    const QString out = run("xwininfo", {"-id", wid(w)});
    return {field(out, "Absolute upper-left X"), field(out, "Absolute upper-left Y"), field(out, "Width"),
            field(out, "Height")};
}

QRect wmFrame(const QWidget& w) {
    const QRect c = wmClient(w);
    const auto e = frameExtents(w);
    // A client area at (100,120) of 400x300 with extents 1, 1, 20, 5 gives a frame at (99,100) of
    // 402x325.
    return c.adjusted(-e[0], -e[2], e[1], e[3]);
}

QStringList allowedActions(const QWidget& w) {
    const QString out = run("xprop", {"-id", wid(w), "_NET_WM_ALLOWED_ACTIONS"});
    QStringList actions;
    auto it = QRegularExpression("_NET_WM_ACTION_(\\w+)").globalMatch(out);
    while (it.hasNext()) actions << it.next().captured(1);
    return actions;
}

bool mappedByWm(const QWidget& w) {
    const QString info = run("xwininfo", {"-id", wid(w)});
    const QString state = run("xprop", {"-id", wid(w), "_NET_WM_STATE"});
    return info.contains("IsViewable") && !state.contains("_NET_WM_STATE_HIDDEN");
}

void keys(const QStringList& names) {
    for (const QString& name : names) {
        // One xdotool run per key, with a pause after it, lets a key that moves the focus or opens
        // a window take effect before the next is sent.
        xdotool({"key", "--delay", "40", name});
        settle(60);
    }
}

void typeText(const QString& text) {
    xdotool({"type", "--delay", "40", text});
    settle(60);
}

void waitForPlacement(const QWidget& widget) {
    const QWidget& window = *widget.window();
    waitUntil(
        [&window] {
            // geometry() leaves out the frame, so it is compared with the client area, after
            // scaling to screen pixels: x = 101 at a scale of 1.25 becomes 126. Only the position
            // has to agree, not the size.
            const QRect qt = window.geometry();
            const qreal scale = window.devicePixelRatioF();
            return wmClient(window).topLeft() == QPoint(qRound(qt.x() * scale), qRound(qt.y() * scale));
        },
        2000);
}

void click(const QWidget& widget, QPoint at) {
    waitForPlacement(widget);
    // Mapped only after the wait above, since mapToGlobal relies on the window position that Qt
    // knows at that moment.
    const QPoint p = widget.mapToGlobal(at) * widget.devicePixelRatioF();  // in screen pixels
    pointerTo(p);
    settle(50);
    xdotool({"click", "1"});
    settle(100);
}

void click(const QWidget& widget) {
    click(widget, widget.rect().center());
}

void doubleClick(const QWidget& list, const std::function<bool()>& done) {
    // The condition is tested before each attempt, so no further clicks follow once it holds.
    // After three attempts the function returns without reporting a failure; the caller has to
    // check.
    for (int attempt = 0; attempt < 3 && !done(); ++attempt) {
        waitForPlacement(list);
        pointerTo(list.mapToGlobal(QPoint(20, list.height() / 2)) * list.devicePixelRatioF());
        xdotool({"click", "--repeat", "2", "--delay", "60", "1"});
        waitUntil(done, 1000);
    }
}

void onceShown(QWidget& window, const std::function<void()>& steps) {
    auto* poll = new QTimer(&window);
    QObject::connect(poll, &QTimer::timeout, &window, [poll, &window, steps] {
        if (!window.isVisible()) return;
        // Stopped before the steps run, because they handle events themselves and a further
        // timeout would start them a second time.
        poll->stop();
        poll->deleteLater();
        steps();
        window.hide();  // also when a step failed, so that the modal run ends
    });
    poll->start(50);
}

OtherProgram::OtherProgram() : process_(std::make_unique<QProcess>()) {
    process_->start("xmessage", {"-geometry", "+900+900", "-title", "other-program", "another program"});
    process_->waitForStarted(5000);
    waitUntil([this] {
        // The search prints one window id per line; the first is kept, and the result stays empty
        // until the window exists.
        window_ = run("xdotool", {"search", "--name", "^other-program$"}).trimmed().section('\n', 0, 0);
        return !window_.isEmpty();
    });
    EXPECT_FALSE(window_.isEmpty()) << "xmessage did not open its window";
}

OtherProgram::~OtherProgram() {
    process_->kill();
    process_->waitForFinished(3000);
}

void OtherProgram::activate() {
    xdotool({"windowactivate", "--sync", window_});
    EXPECT_TRUE(waitUntil([] { return QApplication::activeWindow() == nullptr; }))
        << "the program kept the keyboard";
    settle(200);
}

void activateByWm(const QWidget& window) {
    xdotool({"windowactivate", "--sync", QString::number(window.winId())});
    EXPECT_TRUE(waitUntil([&window] { return window.isActiveWindow(); }));
    settle(200);
}

DesktopTest::DesktopTest() {
    drive.installShippedTree();
}

DesktopTest::~DesktopTest() {
    // The window set was started on *platform, so it has to go first.
    ws.reset();
    platform.reset();
    settle(50);
}

// The old platform is destroyed as the new one is assigned, so a second start within a test needs
// ws.reset() beforehand.
void DesktopTest::startAndUnlock() {
    platform = std::make_unique<ui::QtPlatform>(drive.drive());
    ws = StartFkt(*platform, drive.drive(), {});
    ASSERT_TRUE(ws);
    ASSERT_TRUE(waitUntil([this] { return ws->fomenu->Edit1->hasFocus() && mappedByWm(*ws->fomenu); }));
    settle(200);
    xdotool({"type", "--delay", "20", "123456"});
    ASSERT_TRUE(waitUntil([this] { return !ws->fomenu->IsLocked(); })) << "the password did not unlock";
}

void DesktopTest::findMenuItem(const char* menuObject, const char* itemObject, QMenu*& menu, QAction*& item) {
    menu = ws->fomenu->findChild<QMenu*>(menuObject);
    ASSERT_TRUE(menu) << menuObject;
    for (QAction* a : menu->actions())
        if (a->objectName() == itemObject) item = a;
    ASSERT_TRUE(item) << itemObject;
}

void DesktopTest::chooseMenu(const char* menuObject, const char* itemObject) {
    QMenu* menu = nullptr;
    QAction* item = nullptr;
    findMenuItem(menuObject, itemObject, menu, item);
    // A failed ASSERT leaves only findMenuItem, not this method; the item still being null is what
    // shows it.
    if (!item) return;
    click(*ws->fomenu->MainMenu1, ws->fomenu->MainMenu1->actionGeometry(menu->menuAction()).center());
    ASSERT_TRUE(waitUntil([menu] { return menu->isVisible(); }))
        << "the menu " << menuObject << " did not open";
    settle(100);
    click(*menu, menu->actionGeometry(item).center());
    settle(300);
}

void DesktopTest::chooseByKeys(const char* menuObject, const char* itemObject) {
    QMenu* menu = nullptr;
    QAction* item = nullptr;
    findMenuItem(menuObject, itemObject, menu, item);
    if (!item) return;
    const QString title = menu->title();
    const qsizetype amp = title.indexOf('&');
    ASSERT_GE(amp, 0) << menuObject << " has no access key";
    // The letter after "&" is the access key: a title "&Ab" sends "alt+a".
    keys({"alt+" + title.mid(amp + 1, 1).toLower()});
    ASSERT_TRUE(waitUntil([menu] { return menu->isVisible(); }))
        << "the menu " << menuObject << " did not open";
    // Bounded by the number of actions, so an item that the arrow never reaches ends in the
    // assertion below instead of an endless loop.
    for (int i = 0; i < menu->actions().size() && menu->activeAction() != item; ++i) keys({"Down"});
    ASSERT_EQ(menu->activeAction(), item) << itemObject;
    keys({"Return"});
    settle(300);
}

}  // namespace fkt::test
