#include "marking/peldak.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include "model/paths.h"
#include "platform/cp1250.h"
#include "platform/text_file.h"
#include "shell/window_set.h"
#include "ui/input_filter.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace fkt {

TPeldatar::TPeldatar(WindowSet& ws)
    : ui::Form(ws.platform, ws.owner(), "Peldatar", hu("Példa az aktuális képhez és jelhez"),
               ui::FormStyle{ui::FormKind::StaysOnTop, {330, 160}, false, ui::TitleButtons::None}),
      ws_(ws) {
    const QString hint = ui::toQt(hu("Ha van példa, itt láthatja."));
    setToolTip(hint);
    Memo1 = ui::FillingMemo(*this, "Memo1", hu("példa"));
    ui::FilterFileText(*Memo1, ws.platform);
    Memo1->setToolTip(hint);
    QFont font("Arial");
    font.setPixelSize(15);
    Memo1->setFont(font);
    QPalette pal = Memo1->palette();
    pal.setColor(QPalette::Base, QColor(201, 227, 250));
    Memo1->setPalette(pal);
    Button1 = new QPushButton(ui::toQt(hu("mentés")), this);
    Button1->setObjectName("Button1");
    Button1->setToolTip(ui::toQt(hu("Elmenti a példa változásait.")));
    Button1->hide();
    on(Button1, &QPushButton::clicked, [this] { Button1Click(); });
}

void TPeldatar::ShowExample(int codeNumber, int picture) {
    const std::string path =
        paths::ExamplesFolder + std::to_string(codeNumber) + "_" + std::to_string(picture) + ".txt";
    if (path == exampleFile_) return;
    // Remembered before reading, so that a file that cannot be read is reported once, not at every movement.
    exampleFile_ = path;
    // An empty field says that there is no example, also when the file cannot be read.
    Memo1->clear();
    Memo1->setPlaceholderText(ui::toQt(hu("Ehhez a jelhez ennél a képnél nincs példa.")));
    if (!platform::fileExists(ws_.drive, path)) return;
    Memo1->setPlainText(ui::linesToQt(platform::readLines(ws_.drive, path)));
}

void TPeldatar::Button1Click() {
    if (exampleFile_.empty()) return;  // nothing was shown yet
    platform::writeLines(ws_.drive, exampleFile_, ui::linesFromQt(Memo1->toPlainText()));
}

}  // namespace fkt
