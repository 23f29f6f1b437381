/*
 * Builds a modest dialog of two red text lines and one button. The constructor leaves the first
 * line empty, so the caller fills it through setFirstLine before showing the form. The button only
 * hides the form, which keeps its text.
 */
#include "shell/keves.h"

#include <QLabel>
#include <QPalette>
#include <QPushButton>

#include "platform/cp1250.h"
#include "shell/window_set.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace fkt {

TKevesValasz::TKevesValasz(WindowSet& ws)
    : ui::Form(ws.platform, ws.owner(), "KevesValasz", hu("Kevés a lejelölt válasz!!!"),
               ui::FormStyle{ui::FormKind::Dialog, {320, 112}, true, ui::TitleButtons::CloseOnly, true}) {
    // Set on the form, not on the labels: child widgets inherit the palette, so Label1 and Label2
    // both turn red.
    QPalette red = palette();
    red.setColor(QPalette::WindowText, Qt::red);
    setPalette(red);
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(16, 12, 290, 20);
    Label2 = new QLabel(ui::toQt(hu("Legalább 18 lejelölt válasz szükséges!")), this);
    Label2->setObjectName("Label2");
    Label2->setGeometry(16, 36, 290, 20);
    BitBtn1 = new QPushButton(ui::toQt(hu("Rendben")), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setGeometry(110, 72, 100, 28);
    ui::PressedByReturn(*BitBtn1);
    ui::ClosedByEscape(*this);
    on(BitBtn1, &QPushButton::clicked, [this] { hide(); });
}

void TKevesValasz::setFirstLine(const std::string& text) {
    Label1->setText(ui::toQt(text));
}

std::string TKevesValasz::firstLine() const {
    return ui::fromQt(Label1->text());
}

}  // namespace fkt
