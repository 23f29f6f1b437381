#pragma once
// The passphrase of a backup: asked twice when a backup is made (empty for a backup without one), once when
// an encrypted backup is restored. Made for each command and run modally.

#include <optional>
#include <string>

#include "ui/form.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace fkt {

class WindowSet;

class TMentesJelszo : public ui::Form {
    Q_OBJECT
public:
    enum class Purpose { Backup, Restore };
    // refusal: why the passphrase typed before was not taken, shown in Label3 when the dialog opens.
    TMentesJelszo(WindowSet& ws, Purpose purpose, std::string refusal = {});

    // After the dialog: the passphrase's bytes (UTF-8, in Unicode's composed form) when "Rendben" accepted
    // it, empty for a backup without one; nothing when the dialog was cancelled.
    const std::optional<std::string>& passphrase() const { return passphrase_; }
    bool accepted() const { return accepted_; }

    void Button1Click();  // "Rendben": accepts the passphrase, or says in Label3 why not
    void Button2Click();  // "Mégse": cancels the command

    QLabel* Label1;        // what the passphrase does
    QLineEdit* Edit1;      // the passphrase
    QLabel* Label2;        // the repetition's caption
    QLineEdit* Edit2;      // the repetition; a backup only
    QLabel* Label3;        // why "Rendben" was refused
    QPushButton* Button1;  // "Rendben" (OK)
    QPushButton* Button2;  // "Mégse" (cancel)

protected:
    void FormActivate() override;

private:
    Purpose purpose_;
    std::string refusal_;
    bool accepted_ = false;
    std::optional<std::string> passphrase_;
};

}  // namespace fkt
