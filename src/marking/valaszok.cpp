#include "marking/valaszok.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "model/paths.h"
#include "platform/cp1250.h"
#include "platform/text_file.h"
#include "shell/window_set.h"
#include "ui/text.h"

namespace fkt {

Tvalasz::Tvalasz(WindowSet& ws)
    : ui::Form(ws.platform, ws.owner(), "valasz", hu("A VSZ. válasza az aktuális képre"),
               ui::FormStyle{ui::FormKind::StaysOnTop, {400, 150}, false, ui::TitleButtons::None}),
      ws_(ws) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setAccessibleName(ui::toQt(hu("válasz")));
    layout->addWidget(Memo1);
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        if (!loading_) edited_ = true;
    });
    ws.state.CurrentAnswerFile = paths::AnswerFile(1);
}

void Tvalasz::SavePendingEdit() {
    if (!edited_) return;
    platform::writeLines(ws_.drive, ws_.state.CurrentAnswerFile, ui::linesFromQt(Memo1->toPlainText()));
    edited_ = false;
}

void Tvalasz::ReloadAnswer() {
    const std::string& file = ws_.state.CurrentAnswerFile;
    platform::Lines lines;
    if (platform::fileExists(ws_.drive, file)) lines = platform::readLines(ws_.drive, file);
    loading_ = true;
    Memo1->setPlainText(ui::linesToQt(lines));
    loading_ = false;
    edited_ = false;
}

}  // namespace fkt
