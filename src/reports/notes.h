#pragma once
// The notepad: one free text kept in notesz.txt, into which other windows copy passages. Its memo holds the
// file's text from program start, so a passage added before the window is first opened joins the notes.

#include "ui/form.h"

class QPlainTextEdit;

namespace fkt {

class WindowSet;

class TNotesz : public ui::Form {
    Q_OBJECT
public:
    explicit TNotesz(WindowSet& ws);

    // Adds the text selected in source at the end of the notepad, then a line of a single CR as a
    // separator, and saves the notepad file. Nothing happens when nothing is selected. A notepad that
    // cannot be loaded, or that the passage would make larger than it may be read, is refused with a
    // message and stays as it was.
    // The separator is held in the memo and in the file as one empty line: a lone CR would read back as a
    // line end of its own and double the empty line at every load.
    void AppendToNotepad(QPlainTextEdit& source);

    QPlainTextEdit* Memo1;  // the notes

protected:
    // Reloads the notes from the file; text typed since the last append is replaced.
    void FormActivate() override;

private:
    void LoadNotes();

    WindowSet& ws_;
    bool holdsFile_ = false;  // the memo was filled from the file (or the file is missing)
};

}  // namespace fkt
