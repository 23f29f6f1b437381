/*
 * Builds the small window that explains one figure of the results sheet, and fills it on request.
 * The constructor makes the controls once; each later request goes through ShowShortInfo, which
 * overwrites the fields and the memo and brings the same window to the front. The path of the text
 * file passes through the shared state in ws_, from which both the caption and the reading take
 * it. The close button and the loss of activation only hide the window, so its controls live on
 * for the next request.
 */
#include "reports/r_inf.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/cp1250.h"
#include "platform/text_file.h"
#include "reports/notes.h"
#include "results/lookups.h"
#include "shell/window_set.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace fkt {
namespace {

// hu() gives code page 1250 and toQt() turns that into a QString, so literals take the same route
// as the texts setText() receives.
QString q(const char* utf8) {
    return ui::toQt(hu(utf8));
}

// Read-only instead of disabled, so the text can still be selected and copied.
QLineEdit* field(QWidget* parent, const char* objectName, const char* accessibleName, int width) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(objectName);
    e->setAccessibleName(q(accessibleName));
    e->setReadOnly(true);
    e->setFixedWidth(width);
    return e;
}

QPushButton* button(QWidget* parent, const char* objectName, const char* caption) {
    auto* b = new QPushButton(q(caption), parent);
    b->setObjectName(objectName);
    return b;
}

void setText(QLineEdit* e, const std::string& cp1250) {
    e->setText(ui::toQt(cp1250));
}

}  // namespace

TRovid_inf::TRovid_inf(WindowSet& ws)
    : ui::Form(ws.platform, ws.owner(), "Rovid_inf", hu("Rövid információ az eredménylap objektumairól"),
               ui::FormStyle{ui::FormKind::StaysOnTop, {413, 228}}),
      ws_(ws) {
    ui::SetBackground(*this, Qt::green);  // lime

    mutato = field(this, "mutato", "mutató", 80);
    Tertek = field(this, "Tertek", "T", 40);
    mertek = field(this, "mertek", "mérték", 84);
    auto* mutatoLabel = new QLabel(q("mutató:"), this);
    mutatoLabel->setBuddy(mutato);
    auto* tLabel = new QLabel(q("T = "), this);
    tLabel->setBuddy(Tertek);
    auto* top = new QHBoxLayout;
    top->addWidget(mutatoLabel);
    top->addWidget(mutato);
    top->addSpacing(12);
    top->addWidget(tLabel);
    top->addWidget(Tertek);
    top->addSpacing(8);
    top->addWidget(mertek);
    top->addStretch();

    // The yellow strip reads as one sentence with the qualifier in its middle.
    auto* strip = new QFrame(this);
    strip->setObjectName("Panel1");
    ui::SetBackground(*strip, Qt::yellow);
    kieg = field(strip, "kieg", "A jelben megfogalmazott tulajdonság mértéke", 72);
    auto* sentence = new QHBoxLayout(strip);
    sentence->setContentsMargins(4, 2, 4, 2);
    sentence->addWidget(new QLabel(q("A jelben megfogalmazott tulajdonság"), strip));
    sentence->addWidget(kieg);
    sentence->addWidget(new QLabel(q("mértékét jelzi."), strip));
    sentence->addStretch();

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setAccessibleName(q("értelmezés"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Notesz_Gomb = button(this, "Notesz_Gomb", "Noteszbe");
    BitBtn2 = button(this, "BitBtn2", "Ment");
    BitBtn2->setEnabled(false);  // the interpretation texts are not edited here
    BitBtn1 = button(this, "BitBtn1", "Bezár");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Notesz_Gomb);
    buttons->addWidget(BitBtn2);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);

    // top and buttons were created without a parent; addLayout() gives them one. Only the memo has
    // a stretch factor, so it takes the spare height.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addLayout(top);
    layout->addWidget(strip);
    layout->addWidget(Memo1, 1);
    layout->addLayout(buttons);

    on(Notesz_Gomb, &QPushButton::clicked, [this] { Notesz_GombClick(); });
    on(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
}

void TRovid_inf::ShowShortInfo(const ShortInfo& info) {
    // Stored before the file is read, so HelpFile already names the new text even when reading it
    // fails.
    ws_.state.HelpFile = info.HelpFile;
    setCaption(ws_.state.HelpFile);
    setText(mutato, info.mutato);
    setText(Tertek, info.Tertek);
    setText(mertek, info.mertek);
    setText(kieg, info.kieg);
    // The file is read before setPlainText() and show() run, so when reading throws, a hidden
    // window stays hidden.
    Memo1->setPlainText(ui::linesToQt(platform::readLines(ws_.drive, ws_.state.HelpFile)));
    show();
    raise();
    activateWindow();
}

void TRovid_inf::BitBtn1Click() {
    hide();
}

// Notesz is looked up at the click, so that window need not exist yet when this one is
// constructed.
void TRovid_inf::Notesz_GombClick() {
    ws_.Notesz->AppendToNotepad(*Memo1);
}

void TRovid_inf::FormDeactivate() {
    // A message box over the window (an error of "Noteszbe") does not take the user elsewhere.
    if (QApplication::activeModalWidget()) return;
    hide();
}

}  // namespace fkt
