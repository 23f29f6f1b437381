/*
 * Asks how old set-aside folders must be before they may be removed, and keeps the answer in
 * months_ for the caller to read after the dialog is hidden. A new activation clears the answer
 * and only Button1Click fills it, so an empty value means that nothing is to go. Nothing is
 * deleted here.
 */
#include "shell/regi_mappak.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "platform/cp1250.h"
#include "shell/window_set.h"
#include "ui/text.h"

namespace fkt {

TRegiMappak::TRegiMappak(WindowSet& ws, std::size_t count, const std::string& oldest)
    : ui::Form(ws.platform, ws.owner(), "RegiMappak", hu("Félretett korábbi adatok"),
               ui::FormStyle{ui::FormKind::Dialog, {430, 150}, true, ui::TitleButtons::CloseOnly, true}) {
    Label1 =
        new QLabel(ui::toQt(std::to_string(count) +
                            hu(" félretett mappa van korábbi visszaállításokból (a legrégebbi: ") + oldest +
                            hu(").\nEzek a korábbi adatok teljes másolatai; az FKT magától nem törli őket.")),
                   this);
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);
    Label1->setGeometry(16, 10, 400, 54);
    Label2 = new QLabel(ui::toQt(hu("Törölhetők, amelyek ennél &régebbiek:")), this);
    Label2->setObjectName("Label2");
    Label2->setGeometry(16, 76, 250, 20);
    SpinBox1 = new QSpinBox(this);
    SpinBox1->setObjectName("SpinBox1");
    SpinBox1->setRange(1, 240);
    SpinBox1->setValue(12);
    SpinBox1->setSuffix(ui::toQt(hu(" hónap")));
    SpinBox1->setAccessibleName(ui::toQt(hu("Törölhetők, amelyek ennél régebbiek:")));
    SpinBox1->setGeometry(270, 74, 100, 24);
    // The buddy makes the & in the caption work: Alt+R moves the focus to the age.
    Label2->setBuddy(SpinBox1);
    Button1 = new QPushButton(ui::toQt(hu("Törlés…")), this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(210, 112, 100, 28);
    Button2 = new QPushButton(ui::toQt(hu("Megtartja")), this);
    Button2->setObjectName("Button2");
    Button2->setGeometry(320, 112, 100, 28);
    on(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    on(Button2, &QPushButton::clicked, [this] { Button2Click(); });
}

void TRegiMappak::FormActivate() {
    months_.reset();
    // The focus starts on the button that removes nothing, so a stray key press does not choose
    // deletion.
    Button2->setFocus();
}

void TRegiMappak::Button1Click() {
    // Set before hide(), whose hide event emits hidden(): a listener then already finds the age,
    // 12 if the box was left alone.
    months_ = SpinBox1->value();
    hide();
}

void TRegiMappak::Button2Click() {
    hide();
}

}  // namespace fkt
