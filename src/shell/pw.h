#pragma once
// The password dialog: the old password, the new one and its confirmation; one attempt per opening.

#include "platform/text_file.h"
#include "ui/form.h"

class QFrame;
class QLineEdit;
class QPushButton;

namespace fkt {

class WindowSet;

class TPwForm : public ui::Form {
    Q_OBJECT
public:
    explicit TPwForm(WindowSet& ws);

    void Edit1Change();   // the old password typed: "kész" is enabled once it is not empty
    void Button1Click();  // "kész": changes the password, then the success or the failure panel
    void Button2Click();  // "rendben" on the success panel
    void Button3Click();  // "rendben" on the failure panel

    QFrame *Panel1, *Panel2, *Panel3;          // the three fields; success; failure
    QLineEdit *Edit1, *Edit2, *Edit3;          // the old password, the new one, its confirmation
    QPushButton *Button1, *Button2, *Button3;  // "kész" and the two panels' "rendben"

protected:
    void FormActivate() override;

private:
    bool ChangeIsValid() const;

    WindowSet& ws_;
    platform::Lines storeLines_;  // standard.dat as read at this opening
};

}  // namespace fkt
