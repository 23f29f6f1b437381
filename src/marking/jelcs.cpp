#include "marking/jelcs.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "platform/cp1250.h"
#include "shell/window_set.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace fkt {

TJelCsere::TJelCsere(WindowSet& ws)
    : ui::Form(ws.platform, ws.owner(), "JelCsere", hu("Törlés"),
               ui::FormStyle{ui::FormKind::Dialog, {383, 145}, true, ui::TitleButtons::None}),
      ws_(ws) {
    Label1 = new QLabel(ui::toQt(hu("Melyiket töröljem?")), this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(8, 4, 367, 16);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label2 = new QLabel(ui::toQt(hu("A gombok benyomásával jelölje ki a törlendőket!")), this);
    Label2->setObjectName("Label2");
    Label2->setGeometry(8, 21, 367, 16);

    auto* frame = new QFrame(this);
    frame->setObjectName("Panel1");
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setGeometry(8, 40, 367, 64);
    const char* titles[] = {"O - D", "E - D", "N - P", "(  )"};
    for (int g = 0; g < 4; ++g) {
        auto* box = new QGroupBox(ui::toQt(hu(titles[g])), frame);
        box->setObjectName(QString("GroupBox%1").arg(g + 1));
        box->setGeometry(4 + 98 * g, 4, g < 3 ? 94 : 65, 56);
        for (int i = 0; i < (g < 3 ? 2 : 1); ++i) {
            const int n = 2 * g + i;
            auto* b = new QPushButton(box);
            b->setObjectName(QString("Button%1").arg(n + 1));
            b->setCheckable(true);
            b->setGeometry(6 + 44 * i, 22, g < 3 ? 40 : 52, 26);
            Buttons[n] = b;
        }
    }

    OKBtn = new QPushButton("OK", this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setGeometry(150, 110, 83, 28);
    ui::PressedByReturn(*OKBtn);
    on(OKBtn, &QPushButton::clicked, [this] { OKBtnClick(); });
}

void TJelCsere::FormActivate() {
    ShowMarks();
}

// Also at showing, so that the buttons never offer the marks of an earlier opening, even if the desktop
// does not activate the dialog.
void TJelCsere::showEvent(QShowEvent* e) {
    ui::Form::showEvent(e);
    ui::runGuarded(platform(), [this] { ShowMarks(); });
}

void TJelCsere::ShowMarks() {
    captions_ = DeletionCaptions(ws_.exam.marks(), ws_.state.CurrentPicture);
    for (std::size_t i = 0; i < Buttons.size(); ++i) {
        // A mark read from a file may hold any character; "&" would otherwise become an access key.
        Buttons[i]->setText(ui::toQt(captions_[i]).replace('&', "&&"));
        Buttons[i]->setEnabled(!captions_[i].empty());
    }
    OKBtn->setFocus();
}

void TJelCsere::OKBtnClick() {
    DeletionMarks kept;
    for (std::size_t i = 0; i < Buttons.size(); ++i)
        if (!Buttons[i]->isChecked()) kept[i] = captions_[i];
    RebuildMarkRow(ws_.exam.marks(), ws_.state.CurrentPicture, kept);
    ws_.exam.changed();
    for (QPushButton* b : Buttons) b->setChecked(false);
    hide();
}

void TJelCsere::closeEvent(QCloseEvent* e) {
    // OK is the only way out, so that the caller always finds the row rebuilt.
    if (e->spontaneous()) e->ignore();
}

}  // namespace fkt
