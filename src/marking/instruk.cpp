/*
 * Loads the instruction text into a memo when the window is built and writes it back when the
 * window closes. Both ends use the same file, and a save that fails keeps the window open.
 */
#include "marking/instruk.h"

#include <QCloseEvent>
#include <QPlainTextEdit>

#include "model/paths.h"
#include "platform/cp1250.h"
#include "platform/text_file.h"
#include "shell/window_set.h"
#include "ui/input_filter.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace fkt {

Tvv_instr::Tvv_instr(WindowSet& ws)
    : ui::Form(ws.platform, ws.owner(), "vv_instr", hu("Instrukció a vizsgált személynek"),
               ui::FormStyle{ui::FormKind::StaysOnTop, {400, 200}, false, ui::TitleButtons::None}),
      ws_(ws) {
    Memo1 = ui::FillingMemo(*this, "Memo1", hu("instrukció"));
    ui::FilterFileText(*Memo1, ws.platform);
    // Reading may throw; under the guard, the window is still constructed if it does.
    ui::runGuarded(ws.platform, [this] {
        if (!platform::fileExists(ws_.drive, paths::InstructionFile)) {
            platform().message(hu("Egy fájl hiányzik, telepítse újra a programot!"));
            return;
        }
        Memo1->setPlainText(ui::linesToQt(platform::readLines(ws_.drive, paths::InstructionFile)));
    });
}

void Tvv_instr::FormClose() {
    platform::writeLines(ws_.drive, paths::InstructionFile, ui::linesFromQt(Memo1->toPlainText()));
}

void Tvv_instr::closeEvent(QCloseEvent* e) {
    // Becomes true only after FormClose has returned, so an exception while writing leaves it
    // false. A close event arrives accepted, hence nothing needs doing on success.
    bool saved = false;
    ui::runGuarded(platform(), [&] {
        FormClose();
        saved = true;
    });
    if (!saved) e->ignore();  // the window stays, and so does the text that could not be saved
}

}  // namespace fkt
