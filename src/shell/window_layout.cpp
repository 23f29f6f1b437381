#include "shell/window_layout.h"

#include <QWidget>
#include <array>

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

namespace fkt {
namespace {

// The windows in the order of the layout keys.
std::array<QWidget*, kLayoutKeys.size()> arrangedWindows(WindowSet& ws) {
    return {ws.fomenu.get(),  ws.HelpAblak.get(), ws.InfoKeret.get(), ws.Jeloles.get(),
            ws.KepForm.get(), ws.Peldatar.get(),  ws.valasz.get(),    ws.vv_instr.get()};
}

void setSize(QWidget* w, int width, int height) {
    if (w->minimumSize() == w->maximumSize())
        w->setFixedSize(width, height);  // a fixed border: sized by program only
    else
        w->resize(width, height);
}

}  // namespace

void ApplyLayout(WindowSet& ws, std::string_view mode) {
    const auto windows = arrangedWindows(ws);
    for (const LayoutLine& line : ParseLayout(platform::readLines(ws.drive, LayoutFile(mode)))) {
        QWidget* w = windows[line.window];
        if (w->isMaximized()) continue;
        const WindowBounds& b = line.bounds;
        w->move(b.left, w->y());
        w->move(w->x(), b.top);
        setSize(w, w->width(), b.height);
        setSize(w, b.width, w->height());
    }
}

void SaveLayout(WindowSet& ws, std::string_view mode) {
    std::array<WindowBounds, kLayoutKeys.size()> bounds;
    const auto windows = arrangedWindows(ws);
    for (std::size_t i = 0; i < windows.size(); ++i)
        bounds[i] = {windows[i]->x(), windows[i]->y(), windows[i]->height(), windows[i]->width()};
    platform::writeLines(ws.drive, LayoutFile(mode), FormatLayout(bounds));
}

}  // namespace fkt
