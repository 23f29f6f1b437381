#include "reports/notes.h"

#include "platform/cp1250.h"
#include "shell/window_set.h"

namespace fkt {

TNotesz::TNotesz(WindowSet& ws)
    : ui::Form(ws.platform, ws.owner(), "Notesz", hu("Notesz"), ui::FormStyle{ui::FormKind::StaysOnTop, {460, 332}, false, ui::TitleButtons::CloseOnly}), ws_(ws) {}

void TNotesz::AppendToNotepad(QPlainTextEdit&) {}

}  // namespace fkt
