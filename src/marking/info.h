#pragma once
// The marking-help window: the help text on the code under the pointer.

#include <string>

#include "ui/form.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace fkt {

class WindowSet;

class TInfoKeret : public ui::Form {
    Q_OBJECT
public:
    explicit TInfoKeret(WindowSet& ws);

    // Shows help\help<k>.txt unless it was the last one shown or tried; a missing file is reported once.
    void ShowMarkingHelp(int codeNumber);
    // The hidden save button: writes the field to MarkingHelpFile.
    void Button1Click();

    const std::string& MarkingHelpFile() const { return markingHelpFile_; }

    QPlainTextEdit* InfoAblak;  // the marking help text of the code shown
    QLabel* Billentyuk;         // the keys of marking, for the code shown
    QPushButton* Button1;       // "mentés" (save), hidden

private:
    WindowSet& ws_;
    std::string markingHelpFile_;
};

}  // namespace fkt
