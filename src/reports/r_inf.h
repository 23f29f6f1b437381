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

    void BitBtn1Click();
    void Notesz_GombClick();

    QLineEdit *mutato, *Tertek, *mertek, *kieg;
    QPlainTextEdit* Memo1;
    QPushButton *Notesz_Gomb, *BitBtn1, *BitBtn2;

protected:
    void FormDeactivate() override;

private:
    WindowSet& ws_;
};

}  // namespace fkt
