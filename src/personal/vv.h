#pragma once
// The list editor: vv.txt (examiners) or isk.txt (schooling levels) as plain text, one entry a line. The
// personal-data form chooses the list by its ListKind; the editor reloads the list at every activation.

#include <string>

#include "ui/form.h"

class QPlainTextEdit;
class QPushButton;

namespace fkt {

class WindowSet;

class TVV_lista : public ui::Form {
    Q_OBJECT
public:
    explicit TVV_lista(WindowSet& ws);

    // "Kész": writes the lines of the text area over the chosen list, then hides the editor.
    void keszClick();

    QPlainTextEdit* Memo1;  // the list's lines
    QPushButton* kesz;      // "Kész" (done)

protected:
    void FormActivate() override;

private:
    // The list file of the personal-data form's ListKind, or empty for no list.
    std::string ListFile() const;

    WindowSet& ws_;
};

}  // namespace fkt
