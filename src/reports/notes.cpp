#include "reports/notes.h"

#include <QPlainTextEdit>
#include <QTextDocumentFragment>
#include <stdexcept>

#include "model/paths.h"
#include "platform/cp1250.h"
#include "platform/text_file.h"
#include "shell/window_set.h"
#include "ui/input_filter.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace fkt {

TNotesz::TNotesz(WindowSet& ws)
    : ui::Form(ws.platform, ws.owner(), "Notesz", hu("Notesz"),
               ui::FormStyle{ui::FormKind::StaysOnTop, {460, 332}, false, ui::TitleButtons::CloseOnly}),
      ws_(ws) {
    Memo1 = ui::FillingMemo(*this, "Memo1", hu("jegyzetek"));
    ui::FilterFileText(*Memo1, ws.platform);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // An unreadable notepad is reported and the notepad starts empty; the program does without it.
    ui::runGuarded(platform(), [this] { LoadNotes(); });
}

void TNotesz::LoadNotes() {
    holdsFile_ = false;
    platform::Lines lines;
    if (platform::fileExists(ws_.drive, paths::NotepadFile))
        lines = platform::readLines(ws_.drive, paths::NotepadFile, platform::kLongTextLimit);
    Memo1->setPlainText(ui::linesToQt(lines));
    holdsFile_ = true;
}

void TNotesz::FormActivate() {
    LoadNotes();
}

void TNotesz::AppendToNotepad(QPlainTextEdit& source) {
    const QString selected = source.textCursor().selection().toPlainText();
    if (selected.isEmpty()) return;
    ws_.platform.setClipboardText(ui::fromQt(selected));

    // The append saves the whole memo over the file: only a memo that holds the file may do so. One that
    // could not be loaded (too large, unreadable) would wipe the notes.
    const std::string kept =
        hu("\nA kijelölt rész nem került a noteszbe, a notesz fájlja nem változott; a "
           "kijelölt rész a vágólapon van.");
    if (!holdsFile_) {
        try {
            LoadNotes();
        } catch (const std::exception& e) {
            throw std::runtime_error(e.what() + kept);
        }
    }
    platform::Lines lines = ui::linesFromQt(Memo1->toPlainText());
    const platform::Lines passage = ui::linesFromQt(selected);
    lines.insert(lines.end(), passage.begin(), passage.end());
    lines.push_back({});
    const std::string text = platform::joinLines(lines);
    if (text.size() > platform::kLongTextLimit)
        throw std::runtime_error(hu("A notesz (") + paths::NotepadFile + hu(") ezzel nagyobb lenne ") +
                                 std::to_string(platform::kLongTextLimit >> 20) +
                                 hu(" MiB-nál, és többé nem lehetne betölteni.") + kept);
    platform::writeFile(ws_.drive, paths::NotepadFile, text);
    Memo1->setPlainText(ui::linesToQt(lines));
}

}  // namespace fkt
