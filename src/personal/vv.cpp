#include "personal/vv.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include "model/paths.h"
#include "personal/code_name.h"
#include "personal/szem_ad.h"
#include "platform/cp1250.h"
#include "platform/text_file.h"
#include "shell/window_set.h"
#include "ui/input_filter.h"
#include "ui/text.h"

namespace fkt {

TVV_lista::TVV_lista(WindowSet& ws)
    : ui::Form(ws.platform, ws.SzemAd, "VV_lista",  // not blocked while the form is modal
               hu("Vizsgálatvezetők listájának módosítása"),
               // 33 pixels wider than designed, so that a decorated title bar shows the caption whole.
               ui::FormStyle{ui::FormKind::StaysOnTop, {384, 244}}),
      ws_(ws) {
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    ui::FilterFileText(*Memo1, ws.platform);
    Memo1->setAccessibleName(ui::toQt(hu("a lista sorai")));
    Memo1->setGeometry(8, 8, 253, 185);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    kesz = new QPushButton(ui::toQt(hu("Kész")), this);
    kesz->setObjectName("kesz");
    kesz->setGeometry(268, 164, 61, 29);
    on(kesz, &QPushButton::clicked, [this] { keszClick(); });
}

std::string TVV_lista::ListFile() const {
    const std::string& kind = ws_.SzemAd->ListKind;
    if (kind == "vv") return paths::ExaminerList;
    if (kind == "isk") return paths::SchoolingList;
    return {};
}

void TVV_lista::FormActivate() {
    const std::string file = ListFile();
    if (file.empty()) return;
    // Read before touching the text area, so that a missing file leaves it as it was.
    const platform::Lines lines = platform::readLines(ws_.drive, file);
    platform::Lines entries;
    for (const std::string& line : lines) entries.push_back(SingleLineText(line));  // as the lists show them
    Memo1->setPlainText(ui::linesToQt(entries));
}

void TVV_lista::keszClick() {
    const std::string file = ListFile();
    if (!file.empty()) platform::writeLines(ws_.drive, file, ui::linesFromQt(Memo1->toPlainText()));
    hide();
}

}  // namespace fkt
