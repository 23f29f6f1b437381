#pragma once
// The short information window: one figure of the results sheet with its T-score, band, qualifier and
// interpretation text. It hides itself as soon as another window of the program becomes active.

#include "ui/form.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace fkt {

class WindowSet;
struct ShortInfo;

class TRovid_inf : public ui::Form {
    Q_OBJECT
public:
    explicit TRovid_inf(WindowSet& ws);

    // Sets HelpFile, the caption and the four fields, loads the text into Memo1 and shows the window.
    // A text that cannot be read throws FileError with the fields already set and the memo unchanged.
    void ShowShortInfo(const ShortInfo& info);

    void BitBtn1Click();      // "Bezár": hides the window
    void Notesz_GombClick();  // "Noteszbe": the selection into the notepad

    QLineEdit *mutato, *Tertek, *mertek, *kieg;  // the figure, its T-score, its band, the qualifier
    QPlainTextEdit* Memo1;                       // the interpretation text
    // "Noteszbe" (into the notepad), "Bezár" (close), "Ment" (save, disabled: the texts are not edited here).
    QPushButton *Notesz_Gomb, *BitBtn1, *BitBtn2;

protected:
    void FormDeactivate() override;

private:
    WindowSet& ws_;
};

}  // namespace fkt
