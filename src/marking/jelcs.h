#pragma once
// The mark deletion dialog: the marks of the current picture on toggle buttons; OK deletes the pressed ones.

#include <array>

#include "marking/mark_entry.h"
#include "ui/form.h"

class QLabel;
class QPushButton;

namespace fkt {

class WindowSet;

class TJelCsere : public ui::Form {
    Q_OBJECT
public:
    explicit TJelCsere(WindowSet& ws);

    // Rebuilds the row of CurrentPicture from the buttons that are not pressed, releases all of them and
    // closes the dialog.
    void OKBtnClick();

    QLabel* Label1;                       // "Melyiket töröljem?" (which one to delete)
    QLabel* Label2;                       // how to choose: press the buttons of the marks to delete
    std::array<QPushButton*, 7> Buttons;  // Button1..Button7: the marks of the picture's row
    QPushButton* OKBtn;                   // OK: deletes the marks pressed

protected:
    void FormActivate() override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // Takes the captions from the row and enables the buttons that have one.
    void ShowMarks();

    WindowSet& ws_;
    DeletionMarks captions_;
};

}  // namespace fkt
