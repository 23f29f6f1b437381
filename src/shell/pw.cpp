/*
 * Changes the program password through three panels that take turns in one form: the entry fields,
 * the success notice and the failure notice. FormActivate loads the store's lines, and
 * Button1Click later writes them back with the new record in place. Each opening allows one
 * attempt, since both notices lead only to hiding the form.
 */
#include "shell/pw.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "model/paths.h"
#include "platform/cp1250.h"
#include "shell/password.h"
#include "shell/window_set.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace fkt {
namespace {

// Every panel covers the same rectangle, the whole form, so whoever shows one must hide the one
// before it.
QFrame* panel(QWidget* parent, const char* name) {
    auto* p = new QFrame(parent);
    p->setObjectName(name);
    p->setGeometry(0, 0, 400, 162);
    return p;
}

QLabel* label(QWidget* parent, const char* text, int x, int y, int w) {
    auto* l = new QLabel(ui::toQt(hu(text)), parent);
    l->setGeometry(x, y, w, 20);
    return l;
}

QLineEdit* secretField(QWidget* parent, const char* name, const char* label, int y) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    // The captions are separate labels not tied to the fields, so each field carries its own name
    // for screen readers.
    e->setAccessibleName(ui::toQt(hu(label)));
    e->setGeometry(250, y, 130, 22);
    e->setEchoMode(QLineEdit::Password);
    return e;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption, int x, int y) {
    auto* b = new QPushButton(ui::toQt(hu(caption)), parent);
    b->setObjectName(name);
    b->setGeometry(x, y, 90, 28);
    return b;
}

}  // namespace

TPwForm::TPwForm(WindowSet& ws)
    : ui::Form(ws.platform, ws.owner(), "PwForm", hu("program-jelszó változtatás"),
               ui::FormStyle{ui::FormKind::Dialog, {400, 162}, true, ui::TitleButtons::CloseOnly, true}),
      ws_(ws) {
    Panel1 = panel(this, "Panel1");
    label(Panel1, "Csak számokat használhat jelszóként (legalább 6, max. 9 szám)", 16, 8, 370);
    label(Panel1, "írja be a régi jelszót . . .", 16, 38, 220);
    Edit1 = secretField(Panel1, "Edit1", "régi jelszó", 36);
    label(Panel1, ". . . az újat . . .", 16, 66, 220);
    Edit2 = secretField(Panel1, "Edit2", "új jelszó", 64);
    label(Panel1, ". . . majd erősítse meg azt:", 16, 94, 220);
    Edit3 = secretField(Panel1, "Edit3", "új jelszó megerősítése", 92);
    Button1 = button(Panel1, "Button1", "kész", 290, 124);

    Panel2 = panel(this, "Panel2");
    label(Panel2, "A jelszóváltozás érvénybe lépett", 16, 50, 370)->setAlignment(Qt::AlignCenter);
    Button2 = button(Panel2, "Button2", "rendben", 155, 100);

    Panel3 = panel(this, "Panel3");
    label(Panel3, "A jelszóváltozás érvénytelen!!!", 16, 50, 370)->setAlignment(Qt::AlignCenter);
    Button3 = button(Panel3, "Button3", "rendben", 155, 100);

    on(Edit1, &QLineEdit::textChanged, [this] { Edit1Change(); });
    on(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    on(Button2, &QPushButton::clicked, [this] { Button2Click(); });
    on(Button3, &QPushButton::clicked, [this] { Button3Click(); });
    // Needed at the start: clearing an already empty Edit1 emits no textChanged, so Edit1Change
    // would not run to disable the button.
    Button1->setEnabled(false);
    Panel2->hide();
    Panel3->hide();
    // Return presses the button of the panel shown, wherever the focus is; Escape is the close box.
    for (QPushButton* b : {Button1, Button2, Button3}) ui::PressedByReturn(*b);
    ui::ClosedByEscape(*this);
}

void TPwForm::FormActivate() {
    storeLines_.clear();
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    Panel1->show();
    Panel2->hide();
    Panel3->hide();
    Edit1->setFocus();
    // Comes last because an unreadable store throws: by then the old entries are gone and the
    // first panel is back. The lines are kept because saving rewrites the whole file, not just the
    // password's line.
    storeLines_ = platform::readLines(ws_.drive, paths::PasswordStore);
}

void TPwForm::Edit1Change() {
    Button1->setEnabled(!Edit1->text().isEmpty());
}

// The tests run from left to right, so a missing password in force ends them before it is used.
// The new password needs 6 to 9 digits: "12345" fails, "123456" passes if Edit3 repeats it
// exactly.
bool TPwForm::ChangeIsValid() const {
    const std::string old = ui::fromQt(Edit1->text());
    const std::string fresh = ui::fromQt(Edit2->text());
    return ws_.password && ws_.password->Matches(old) && IsValidPassword(fresh) &&
           ui::fromQt(Edit3->text()) == fresh;
}

void TPwForm::Button1Click() {
    // A disabled button emits no click, so this stops direct calls made while the old password's
    // field is empty.
    if (!Button1->isEnabled()) return;
    Panel1->hide();
    if (!ChangeIsValid()) {
        Panel3->show();
        Button3->setFocus();
        return;
    }
    // The new password holds only once the store was replaced: a store that cannot be written (a full or
    // read-only drive, a read-only standard.dat) shows its error and the failure panel, and the old
    // password stays in force.
    ProgramPassword fresh = ProgramPassword::Hash(ui::fromQt(Edit2->text()));
    try {
        platform::writeLines(ws_.drive, paths::PasswordStore,
                             WithPasswordRecord(storeLines_, fresh.Record()));
    } catch (...) {
        Panel3->show();
        Button3->setFocus();
        // Passed on so that the caller learns the cause, which the failure panel does not tell.
        throw;
    }
    ws_.password = std::move(fresh);
    Panel2->show();
    Button2->setFocus();
}

void TPwForm::Button2Click() {
    hide();
}

// Trying again means opening the form anew, where FormActivate brings back the entry panel with
// empty fields.
void TPwForm::Button3Click() {
    hide();
}

}  // namespace fkt
