#pragma once
// The text protocol window: the written record of the examination, composed anew into doc\jkv.txt at every
// activation, editable, saved as a text document and printed.

#include <string>
#include <vector>

#include "ui/form.h"

class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace fkt {

class WindowSet;

class TFKTjkv : public ui::Form {
    Q_OBJECT
public:
    explicit TFKTjkv(WindowSet& ws);

    void Notesz_GombClick();   // "Notesz": the whole notepad inserted at the cursor, through the clipboard
    void Button2Click();       // "Ment": saves the protocol as a text file
    void SpeedButton1Click();  // "Nyomtat": prints it
    void Bezar_gombClick();    // "Bezár": hides the window

    // The memo's lines as it displays them, a wrapped line as its pieces.
    std::vector<std::string> DisplayedLines() const;

    QWidget* Panel1;            // holds the memo
    QPlainTextEdit* Memo1;      // the protocol's text
    QPushButton* Notesz_Gomb;   // "Notesz" (the notepad)
    QPushButton* Ment_gomb;     // "Ment" (save), runs Button2Click
    QPushButton* SpeedButton1;  // "Nyomtat" (print)
    QPushButton* Bezar_gomb;    // "Bezár" (close)

protected:
    void FormActivate() override;

private:
    WindowSet& ws_;
};

}  // namespace fkt
