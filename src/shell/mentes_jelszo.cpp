/*
 * Asks for a passphrase in one of two modes, which the constructor fixes and Button1Click reads
 * again to choose its checks. FormActivate empties the result, and Button1Click fills it only
 * after the checks pass. Cancelling therefore leaves no passphrase for the caller to read once the
 * form is hidden.
 */
#include "shell/mentes_jelszo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <utility>

#include "platform/cp1250.h"
#include "shell/window_set.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace fkt {
namespace {

QLineEdit* secretField(QWidget* parent, const char* name, const char* label, int y, QLabel*& caption) {
    caption = new QLabel(ui::toQt(hu(label)), parent);
    caption->setGeometry(16, y + 2, 150, 20);
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    // The "&" marks the caption's shortcut letter, which setBuddy directs to this field; it is no
    // part of the name a screen reader should speak.
    e->setAccessibleName(ui::toQt(hu(label)).remove(QLatin1Char('&')));
    e->setGeometry(170, y, 200, 22);
    e->setEchoMode(QLineEdit::Password);
    caption->setBuddy(e);
    return e;
}

}  // namespace

TMentesJelszo::TMentesJelszo(WindowSet& ws, Purpose purpose, std::string refusal)
    : ui::Form(ws.platform, ws.owner(), "MentesJelszo",
               hu(purpose == Purpose::Backup ? "Biztonsági mentés jelszava" : "Visszaállítás jelszava"),
               ui::FormStyle{ui::FormKind::Dialog, {390, 170}, true, ui::TitleButtons::CloseOnly, true}),
      purpose_(purpose),
      refusal_(std::move(refusal)) {
    Label1 = new QLabel(ui::toQt(hu(purpose == Purpose::Backup
                                        ? "Ha jelszót ad meg, a mentés titkosítva készül; ha üresen hagyja, "
                                          "titkosítás nélkül.\n"
                                          "Elfelejtett jelszóval a mentés nem állítható vissza."
                                        : "A biztonsági mentés jelszóval védett.\nÍrja be a jelszavát:")),
                        this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(16, 10, 360, 36);
    QLabel* caption = nullptr;
    Edit1 = secretField(this, "Edit1", "A mentés &jelszava:", 56, caption);
    Edit2 = secretField(this, "Edit2", "Jelszó &még egyszer:", 86, Label2);
    // The repetition exists in both modes, so FormActivate can clear it without looking at the
    // purpose; a restore merely hides it and never compares it.
    if (purpose == Purpose::Restore) {
        Edit2->hide();
        Label2->hide();
    }
    Label3 = new QLabel(this);
    Label3->setObjectName("Label3");
    Label3->setGeometry(16, 114, 360, 18);
    QPalette red = Label3->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label3->setPalette(red);
    Button1 = new QPushButton(ui::toQt(hu("Rendben")), this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(170, 134, 95, 28);
    Button2 = new QPushButton(ui::toQt(hu("Mégse")), this);
    Button2->setObjectName("Button2");
    Button2->setGeometry(275, 134, 95, 28);
    ui::PressedByReturn(*Button1);
    on(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    on(Button2, &QPushButton::clicked, [this] { Button2Click(); });
}

// A refusal given to the constructor reappears here at each activation, until Button1Click puts
// its own message in Label3.
void TMentesJelszo::FormActivate() {
    accepted_ = false;
    passphrase_.reset();
    Edit1->clear();
    Edit2->clear();
    Label3->setText(ui::toQt(refusal_));
    Edit1->setFocus();
}

void TMentesJelszo::Button1Click() {
    // One letter can be typed as different code points: "é" as U+00E9, or as "e" followed by
    // U+0301. Composing both gives the same UTF-8 bytes, C3 A9, so the passphrase does not depend
    // on the keyboard that typed it.
    const QString typed = Edit1->text().normalized(QString::NormalizationForm_C);
    // Two empty fields compare equal and go through: that is how a backup without a passphrase is
    // accepted, with passphrase_ holding an empty string, not nothing.
    if (purpose_ == Purpose::Backup && typed != Edit2->text().normalized(QString::NormalizationForm_C)) {
        Label3->setText(ui::toQt(hu("A két jelszó nem egyezik; írja be újra.")));
        Edit1->clear();
        Edit2->clear();
        Edit1->setFocus();
        return;
    }
    if (purpose_ == Purpose::Restore && typed.isEmpty()) {
        Label3->setText(ui::toQt(hu("Írja be a mentés jelszavát.")));
        return;
    }
    const QByteArray bytes = typed.toUtf8();
    passphrase_ = std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    accepted_ = true;
    hide();
}

void TMentesJelszo::Button2Click() {
    hide();
}

}  // namespace fkt
