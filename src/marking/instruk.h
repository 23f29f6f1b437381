#pragma once
// The instruction window: the text the examiner reads to the subject, kept in help\instruk.txt.

#include "ui/form.h"

class QPlainTextEdit;

namespace fkt {

class WindowSet;

class Tvv_instr : public ui::Form {
    Q_OBJECT
public:
    // Loads the instruction; a missing file is reported and the field stays empty.
    explicit Tvv_instr(WindowSet& ws);

    // Saves the field to the instruction file, edited or not.
    void FormClose();

    QPlainTextEdit* Memo1;  // the instruction read to the subject

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    WindowSet& ws_;
};

}  // namespace fkt
