#pragma once
// The help text window: one of the guide texts of the main menu, editable, with passages copied into the
// notepad. It keeps its own file, which later changes of HelpFile by the results sheet do not move.

#include <string>

#include "ui/form.h"

class QAction;
class QMenuBar;
class QPlainTextEdit;

namespace fkt {

class WindowSet;

class THelpAblak : public ui::Form {
    Q_OBJECT
public:
    explicit THelpAblak(WindowSet& ws);

    // Loads a guide text (or reports it missing) and shows the window.
    void OpenGuide(const std::string& path);

    // The guide text the window holds and "&Mentés" writes; empty until one was loaded.
    const std::string& guideFile() const { return file_; }

    void Memo1Change();       // an edit: "&Mentés" is enabled
    void Ment_gombClick();    // "&Mentés": writes the text over its guide file
    void Notesz_GombClick();  // "&Noteszbe": the selection into the notepad

    QMenuBar* MainMenu1;
    QAction* ments1;        // "&Mentés" (save)
    QAction* Noteszbe1;     // "&Noteszbe" (into the notepad)
    QPlainTextEdit* Memo1;  // the guide text

protected:
    void FormActivate() override;
    void FormMouseUp();  // "&Noteszbe" is enabled while some text is selected
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    WindowSet& ws_;
    std::string file_;
};

}  // namespace fkt
