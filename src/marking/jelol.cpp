#include "marking/jelol.h"

#include "marking/gcr.h"
#include "platform/cp1250.h"
#include "shell/window_set.h"

namespace fkt {

TJeloles::TJeloles(WindowSet& ws)
    : ui::Form(ws.platform, ws.owner(), "Jeloles", hu("A felvett vizsgálat jelölése"),
               ui::FormStyle{ui::FormKind::StaysOnTop, {376, 242}, true, ui::TitleButtons::None}),
      ws_(ws) {
    ws.state.gcrKeys = ReadGcrKeys(ws.drive);
    MarkingGrid& g = ws.state.marks;
    const char* headers[] = {"Kép", "O-D", "E-D", "N-P", "  ( )", "GCR", "pont"};
    for (int c = 0; c < 7; ++c) g.setCell(c, 0, hu(headers[c]));
    for (int p = 1; p <= kPictureCount; ++p) g.setCell(0, p, std::to_string(p) + ".");
    LabelGcrKeys(g, ws.state.gcrKeys);
}

void TJeloles::RecomputeGcr() {
    ws_.state.gcr = fkt::RecomputeGcr(ws_.state.marks, ws_.state.gcrKeys, ws_.state.personal.sex);
}

void TJeloles::RefreshGrid() {}

}  // namespace fkt
