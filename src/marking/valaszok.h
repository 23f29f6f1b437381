#pragma once
// The answer window: the subject's answer to the current picture, typed by the examiner, and the change of
// the current picture that saves one answer and loads the next.

#include "platform/text_file.h"
#include "ui/form.h"

class QPlainTextEdit;

namespace fkt {

class TKepForm;
class WindowSet;

// Where the keyboard goes after a change of picture: into the visible answer window, or nowhere new (a key
// of the marking window changed the picture there, and the next marks are typed there).
enum class KeyboardAfterPictureChange { ToAnswer, Stays };

// Saves a pending answer, makes the picture current in every window and loads its answer. A failed save
// stops the change before anything moved. A picture file that cannot be loaded does not: the change
// completes with an empty picture area, and the error is thrown at its end.
void GoToPicture(WindowSet& ws, int picture,
                 KeyboardAfterPictureChange keyboard = KeyboardAfterPictureChange::ToAnswer);
// The same with the picture viewer named: its creation runs it before the window set holds it.
void GoToPicture(WindowSet& ws, TKepForm& viewer, int picture,
                 KeyboardAfterPictureChange keyboard = KeyboardAfterPictureChange::ToAnswer);

class Tvalasz : public ui::Form {
    Q_OBJECT
public:
    explicit Tvalasz(WindowSet& ws);

    // Writes the text to CurrentAnswerFile when it was edited since it was last loaded, and clears the mark.
    // Everything that reads the answer files calls it first; it costs nothing when there is no edit.
    void SavePendingEdit();
    // Loads CurrentAnswerFile as it now is (empty when missing) and clears the edited mark.
    void ReloadAnswer();
    bool IsEdited() const { return edited_; }

    QPlainTextEdit* Memo1;  // the subject's answer to the current picture

private:
    void ShowAnswer(const platform::Lines& lines);

    WindowSet& ws_;
    bool edited_ = false;
    bool loading_ = false;
};

}  // namespace fkt
