#include "shell/window_layout.h"

#include <QWidget>
#include <array>

#include "archive/archivum.h"
#include "marking/info.h"
#include "marking/instruk.h"
#include "marking/jelol.h"
#include "marking/kep.h"
#include "marking/peldak.h"
#include "marking/valaszok.h"
#include "platform/text_file.h"
#include "reports/help.h"
#include "shell/fo_menu.h"
#include "shell/layout.h"
#include "shell/window_set.h"
#include "ui/form.h"

namespace fkt {
namespace {

// The windows in the order of the layout keys.
std::array<ui::Form*, kLayoutKeys.size()> arrangedWindows(WindowSet& ws) {
    return {ws.fomenu,   ws.HelpAblak, ws.InfoKeret, ws.Jeloles, ws.KepForm,
            ws.Peldatar, ws.valasz,    ws.vv_instr,  ws.Archivum};
}

}  // namespace

void ApplyLayout(WindowSet& ws, std::string_view mode) {
    const auto windows = arrangedWindows(ws);
    const platform::Lines lines = platform::readLines(ws.drive, LayoutFile(mode));
    for (const LayoutLine& line : ParseLayout(lines)) {
        ui::Form* w = windows[line.window];
        if (w->isMaximized()) continue;
        // Left and top are where the window's frame stands, as the user sees it; height and width are
        // those of its client area. A window that would stand (partly) off the screen is kept inside it.
        const WindowBounds& b = line.bounds;
        w->place({b.left, b.top}, {b.width, b.height});
    }
    // The marking window's height follows its similar answers, whatever the line of the window says.
    ws.Jeloles->ShowSimilarAnswers(
        ParseSimilarAnswersShown(lines).value_or(ws.Jeloles->SimilarAnswersShown()));
}

void SaveLayout(WindowSet& ws, std::string_view mode) {
    std::array<WindowBounds, kLayoutKeys.size()> bounds;
    const auto windows = arrangedWindows(ws);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const QPoint corner = windows[i]->framePosition();
        bounds[i] = {corner.x(), corner.y(), windows[i]->height(), windows[i]->width()};
    }
    platform::writeLines(ws.drive, LayoutFile(mode), FormatLayout(bounds, ws.Jeloles->SimilarAnswersShown()));
}

}  // namespace fkt
