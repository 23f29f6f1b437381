#pragma once

#include "ui/form.h"

class QPlainTextEdit;

namespace fkt {

class WindowSet;

class TNotesz : public ui::Form {
    Q_OBJECT
public:
    explicit TNotesz(WindowSet& ws);

    // Adds the text selected in source at the end of the notepad, then a line of a single CR as a
    // separator, and saves the notepad file. Nothing happens when nothing is selected.
    void AppendToNotepad(QPlainTextEdit& source);

private:
    WindowSet& ws_;
};

}  // namespace fkt
