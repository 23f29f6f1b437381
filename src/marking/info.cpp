/*
 * Shows the help text for one mark code at a time, with a line on the marking keys below it, and
 * can write the edited text back. ShowMarkingHelp builds the file's path from the code number and
 * remembers it in markingHelpFile_. That path decides both whether a repeated call has work to do
 * and where Button1Click saves.
 */
#include "marking/info.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "marking/marking_keys.h"
#include "model/paths.h"
#include "platform/cp1250.h"
#include "platform/text_file.h"
#include "shell/window_set.h"
#include "ui/input_filter.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace fkt {

TInfoKeret::TInfoKeret(WindowSet& ws)
    : ui::Form(ws.platform, ws.owner(), "InfoKeret", hu("Segítség a jelölések használatához"),
               ui::FormStyle{ui::FormKind::StaysOnTop, {330, 200}, false, ui::TitleButtons::None}),
      ws_(ws) {
    InfoAblak = ui::FillingMemo(*this, "InfoAblak", hu("segítség"));
    ui::FilterFileText(*InfoAblak, ws.platform);
    QFont font("Arial");
    font.setPixelSize(15);
    InfoAblak->setFont(font);
    // The tooltip colours are copied from the memo's own palette into its base and text roles, so
    // the memo looks like a tooltip under whatever colours are in force.
    QPalette pal = InfoAblak->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::ToolTipBase));
    pal.setColor(QPalette::Text, pal.color(QPalette::ToolTipText));
    InfoAblak->setPalette(pal);
    // The text for 0 stands here until ShowMarkingHelp replaces it with that of a real code.
    Billentyuk = new QLabel(ui::toQt(MarkingKeysHelp(0)), this);
    Billentyuk->setObjectName("Billentyuk");
    Billentyuk->setWordWrap(true);
    Billentyuk->setContentsMargins(4, 2, 4, 2);
    ui::EdgeToEdgeLayout(*this)->addWidget(Billentyuk);
    Button1 = new QPushButton(ui::toQt(hu("mentés")), this);
    Button1->setObjectName("Button1");
    Button1->setToolTip(ui::toQt(hu("Elmenti a helpfile változásait.")));
    Button1->hide();
    on(Button1, &QPushButton::clicked, [this] { Button1Click(); });
}

void TInfoKeret::ShowMarkingHelp(int codeNumber) {
    const std::string path = paths::HelpFolder + "help" + std::to_string(codeNumber) + ".txt";
    // The pointer's every move over a mark button leads here, so a repeated code must return
    // before any file is touched. Code 5, for instance, gives help5.txt.
    if (path == markingHelpFile_) return;
    Billentyuk->setText(ui::toQt(MarkingKeysHelp(codeNumber)));
    markingHelpFile_ = path;  // also when missing: the message comes once until another code is pointed at
    if (!platform::fileExists(ws_.drive, path)) {
        platform().message(hu("Hiányzik egy információs fájl, telepítse újra a programot"));
        return;
    }
    InfoAblak->setPlainText(ui::linesToQt(platform::readLines(ws_.drive, path)));
}

void TInfoKeret::Button1Click() {
    if (markingHelpFile_.empty()) return;  // nothing was shown yet
    platform::writeLines(ws_.drive, markingHelpFile_, ui::linesFromQt(InfoAblak->toPlainText()));
}

}  // namespace fkt
