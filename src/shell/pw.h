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

    void Edit1Change();
    void Button1Click();  // "kész"
    void Button2Click();  // "rendben" on the success panel
    void Button3Click();  // "rendben" on the failure panel

    QFrame *Panel1, *Panel2, *Panel3;
    QLineEdit *Edit1, *Edit2, *Edit3;
    QPushButton *Button1, *Button2, *Button3;

protected:
    void FormActivate() override;

private:
    bool ChangeIsValid() const;

    WindowSet& ws_;
    platform::Lines storeLines_;  // standard.dat as read at this opening
};

}  // namespace fkt
