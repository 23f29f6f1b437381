#include "results/eredmeny.h"

#include "platform/cp1250.h"
#include "shell/window_set.h"

namespace fkt {

TEredm::TEredm(WindowSet& ws)
    : ui::Form(ws.platform, ws.owner(), "Eredm", hu("FKT eredmények"), ui::FormStyle{ui::FormKind::StaysOnTop, {642, 488}, true, ui::TitleButtons::CloseOnly}), ws_(ws) {
    WriteSheetHeaders(sheet_);
}

void TEredm::ComputeResults() {
    const auto& s = ws_.state;
    fkt::ComputeResults(sheet_, s.marks, s.personal.name, s.personal.sex, s.gcr, ws_.state.profile);
}

void TEredm::ClearMarkCopy() { ClearMarks(sheet_.StringGrid1); }

}  // namespace fkt
