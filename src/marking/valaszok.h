#pragma once
// The answer window: the subject's answer to the current picture, typed by the examiner.

#include "ui/form.h"

class QPlainTextEdit;

namespace fkt {

class WindowSet;

class Tvalasz : public ui::Form {
    Q_OBJECT
public:
    explicit Tvalasz(WindowSet& ws);

    // Writes the text to CurrentAnswerFile when it was edited since it was last loaded, and clears the mark.
    void SavePendingEdit();
    // Loads CurrentAnswerFile as it now is (empty when missing) and clears the edited mark.
    void ReloadAnswer();
    bool IsEdited() const { return edited_; }

    QPlainTextEdit* Memo1;

private:
    WindowSet& ws_;
    bool edited_ = false;
    bool loading_ = false;
};

}  // namespace fkt
