#pragma once
// The one door to the desktop: message boxes, questions, file and printer dialogs (the Dialogs the core
// sees), printing, the clipboard, the beep, handing a file to the desktop, running a form modally and ending
// the program. QtPlatform is the real one; tests use a fake that records every call and answers from a
// script. Texts and paths are code page 1250; paths are logical Windows paths.

#include <optional>
#include <string>
#include <vector>

#include "shell/dialogs.h"

class QWidget;

namespace fkt::ui {

class Form;

using FileDialogOptions = fkt::FileDialogOptions;
using Answer = fkt::Answer;

enum class ShowMode { Normal };

class Platform : public Dialogs {
public:
    // Printing. document names what is printed ("FKT eredménylap"): the job's title and the name proposed for
    // a PDF file. The printer set-up (printer or PDF file, paper, orientation): true when confirmed. The
    // print dialog: false when cancelled. Each job starts afresh from the settings the dialogs left; a job
    // that cannot be printed throws a Hungarian message naming the reason.
    virtual bool printerSetupDialog(const std::string& document) = 0;
    virtual bool printDialog(const std::string& document) = 0;
    // One page holding the widget with the children it shows, drawn onto the printer at its resolution
    // (texts and lines as such, not as a picture of the screen), filling the printable width with its
    // proportions kept (the page's height when that is the narrower bound).
    virtual void printWidget(QWidget& widget) = 0;
    // A plain-text job: the lines down the page, a new page when one is full, each page numbered at its
    // foot ("1 / 3").
    virtual void printLines(const std::vector<std::string>& lines) = 0;

    virtual void setClipboardText(const std::string& text) = 0;
    virtual std::string clipboardText() = 0;
    virtual void beep() = 0;

    // Hands a file to the desktop's default program, without waiting for it: true when the desktop took the
    // file, false when nothing could be started for it.
    virtual bool shellStart(const std::string& file, const std::string& parameters, const std::string& folder,
                            ShowMode mode) = 0;

    // Shows the form modally and returns when it is hidden.
    virtual void runModal(Form& form) = 0;

    // Ends the program's event loop, once the main window has closed: the program then ends.
    virtual void quit() = 0;

    // Ends this run at once and starts the program afresh, with no start command: nothing this run holds in
    // memory is written again (no exit question, no journal). For after a restore, which replaced the whole
    // drive under the running program.
    virtual void restartProgram() = 0;
};

}  // namespace fkt::ui
