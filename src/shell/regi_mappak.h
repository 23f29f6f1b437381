#pragma once
// After a restore: the trees set aside by earlier restores (c:\kelmar\fkt-regi-…) are whole copies of client
// data that the program never removes by itself. This dialog offers to remove those older than an age the
// user chooses; the command asks once more before anything goes. Made for each restore and run modally.

#include <optional>
#include <string>

#include "ui/form.h"

class QLabel;
class QPushButton;
class QSpinBox;

namespace fkt {

class WindowSet;

class TRegiMappak : public ui::Form {
    Q_OBJECT
public:
    // count: the set-aside trees there are; oldest: the logical path of the oldest.
    TRegiMappak(WindowSet& ws, std::size_t count, const std::string& oldest);

    // After the dialog: the age in months chosen with "Törlés…", nothing when the user keeps them all.
    const std::optional<int>& months() const { return months_; }

    void Button1Click();  // "Törlés…": the age is chosen
    void Button2Click();  // "Megtartja": nothing is removed

    QLabel* Label1;        // how many there are, and the oldest
    QLabel* Label2;        // the age's caption
    QSpinBox* SpinBox1;    // the age in months
    QPushButton* Button1;  // "Törlés…"
    QPushButton* Button2;  // "Megtartja"

protected:
    void FormActivate() override;

private:
    std::optional<int> months_;
};

}  // namespace fkt
