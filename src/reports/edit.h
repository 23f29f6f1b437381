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

    void Notesz_GombClick();
    void Button2Click();
    void SpeedButton1Click();
    void Bezar_gombClick();

    // The memo's lines as it displays them, a wrapped line as its pieces.
    std::vector<std::string> DisplayedLines() const;

    QWidget* Panel1;
    QPlainTextEdit* Memo1;
    QPushButton* Notesz_Gomb;
    QPushButton* Ment_gomb;
    QPushButton* SpeedButton1;
    QPushButton* Bezar_gomb;

protected:
    void FormActivate() override;

private:
    WindowSet& ws_;
};

}  // namespace fkt
