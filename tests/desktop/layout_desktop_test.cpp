// Arrangements under a decorating window manager: what is saved is what the user saw, and applying it puts
// every window back exactly there, however often the arrangements are chosen and saved.
#include <QWidget>

#include "archive/archivum.h"
#include "desktop/desktop.h"
#include "marking/info.h"
#include "marking/instruk.h"
#include "marking/jelol.h"
#include "marking/kep.h"
#include "marking/peldak.h"
#include "marking/valaszok.h"
#include "platform/text_file.h"
#include "shell/layout.h"
#include "shell/window_layout.h"
#include "shell/window_set.h"

namespace fkt {

// A failed comparison shows a layout's four numbers; beside WindowBounds, where GoogleTest looks for it.
void PrintTo(const WindowBounds& b, std::ostream* os) {
    *os << b.left << "," << b.top << "," << b.height << "," << b.width;
}

namespace test {
namespace {

const char* kSaveLayout = "Ablakkonfigurcimentse1";

struct Arrangement {
    const char* item;
    const char* file;
};

class LayoutDesktopTest : public DesktopTest, public ::testing::WithParamInterface<Arrangement> {};

// Where the window manager shows a window, in the numbers of a layout line: the frame's corner and the
// client's size.
WindowBounds shownBounds(const QWidget& w) {
    const QRect frame = wmFrame(w), client = wmClient(w);
    return {frame.x(), frame.y(), client.height(), client.width()};
}

TEST_P(LayoutDesktopTest, SaveApplySaveKeepsEveryNumberAndEveryWindowWhereTheFileSays) {
    startAndUnlock();
    const std::string file = GetParam().file;
    // The main window stays maximized; its line holds what it is at that moment.
    auto floating = [&] { return drive.get(file).substr(drive.get(file).find('\n')); };
    const std::string shipped = floating();
    chooseMenu("Vizsglat1", GetParam().item);
    for (int cycle = 1; cycle <= 3; ++cycle) {
        chooseMenu("nn1", kSaveLayout);
        ASSERT_EQ(floating(), shipped) << "cycle " << cycle;
        chooseMenu("Vizsglat1", GetParam().item == std::string("Felvtel1") ? "Jells1" : "Felvtel1");
        chooseMenu("Vizsglat1", GetParam().item);
    }
    const auto lines = ParseLayout(platform::readLines(drive.drive(), file));
    const QWidget* windows[kLayoutKeys.size()] = {nullptr,     nullptr,      ws->InfoKeret,
                                                  ws->Jeloles, ws->KepForm,  ws->Peldatar,
                                                  ws->valasz,  ws->vv_instr, ws->Archivum};
    for (const LayoutLine& line : lines) {
        const QWidget* w = windows[line.window];
        if (!w || !w->isVisible()) continue;
        // The window manager frames and moves asynchronously: a window still on its way is given time.
        waitUntil([&] { return shownBounds(*w) == line.bounds; }, 2000);
        EXPECT_EQ(shownBounds(*w), line.bounds) << kLayoutKeys[line.window];
    }
}

INSTANTIATE_TEST_SUITE_P(Arrangements, LayoutDesktopTest,
                         ::testing::Values(Arrangement{"Felvtel1", "c:\\kelmar\\fkt\\felvetel.cfg"},
                                           Arrangement{"Jells1", "c:\\kelmar\\fkt\\jeloles.cfg"}),
                         [](const auto& tested) { return std::string(tested.param.item); });

TEST_F(DesktopTest, AWindowMovedByHandAndSavedComesBackExactlyThere) {
    startAndUnlock();
    chooseMenu("Vizsglat1", "Jells1");
    const QRect before = wmFrame(*ws->Jeloles);
    // Dragged by its title bar, as a user moves a window.
    const QPoint grip = before.topLeft() + QPoint(before.width() / 2, 8);
    pointerTo(grip);
    xdotool({"mousedown", "1"});
    for (int step = 1; step <= 10; ++step) {
        pointerTo(grip + QPoint(24 * step, 53 * step));
        settle(20);
    }
    xdotool({"mouseup", "1"});
    settle(300);
    const WindowBounds moved = shownBounds(*ws->Jeloles);
    ASSERT_NE(moved.left, before.x());

    chooseMenu("nn1", kSaveLayout);
    chooseMenu("Vizsglat1", "Felvtel1");
    chooseMenu("Vizsglat1", "Jells1");
    EXPECT_EQ(shownBounds(*ws->Jeloles), moved);
    const auto lines = ParseLayout(platform::readLines(drive.drive(), "c:\\kelmar\\fkt\\jeloles.cfg"));
    EXPECT_EQ(lines[3].bounds, moved);
}

}  // namespace
}  // namespace test
}  // namespace fkt
