/*
 * Composes the examination's record on disk, shows it in an editable memo, and sends the memo's
 * text to a chosen file or to the printer. On activation the data goes from the answer files
 * through TextProtocolLines into the protocol file, and from there back into the memo. From then
 * on the memo is the working copy: saving and printing take its text, not the protocol file.
 * Saving writes its paragraphs, while printing uses the rows as they are wrapped on screen.
 */
#include "reports/edit.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

#include "marking/exam_file.h"
#include "marking/valaszok.h"
#include "model/paths.h"
#include "platform/cp1250.h"
#include "platform/text_file.h"
#include "reports/notes.h"
#include "reports/text_protocol.h"
#include "shell/window_set.h"
#include "ui/input_filter.h"
#include "ui/text.h"

namespace fkt {

TFKTjkv::TFKTjkv(WindowSet& ws)
    : ui::Form(ws.platform, nullptr, "FKTjkv", hu("FKT jegyzőkönyv"),
               ui::FormStyle{ui::FormKind::Ordinary, {509, 384}}),
      ws_(ws) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 4, 0);

    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    Memo1 = new QPlainTextEdit(Panel1);
    Memo1->setObjectName("Memo1");
    ui::FilterInput(*Memo1, ws.platform);
    Memo1->setAccessibleName(ui::toQt(hu("jegyzőkönyv")));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Wrapping at the memo's width also decides the printed line breaks, because DisplayedLines
    // returns the wrapped rows.
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QPalette pal = Memo1->palette();
    pal.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(pal);
    panelLayout->addWidget(Memo1);
    layout->addWidget(Panel1, 1);

    auto* buttons = new QVBoxLayout;
    // Builds one button and ties its click to a member function of this window. The buttons stand
    // from top to bottom in the order of the calls.
    auto button = [this, buttons](const char* objectName, const char* caption, void (TFKTjkv::*handler)()) {
        auto* b = new QPushButton(ui::toQt(hu(caption)), this);
        b->setObjectName(objectName);
        buttons->addWidget(b);
        on(b, &QPushButton::clicked, [this, handler] { (this->*handler)(); });
        return b;
    };
    Notesz_Gomb = button("Notesz_Gomb", "Notesz", &TFKTjkv::Notesz_GombClick);
    Ment_gomb = button("Ment_gomb", "Ment", &TFKTjkv::Button2Click);
    SpeedButton1 = button("SpeedButton1", "Nyomtat", &TFKTjkv::SpeedButton1Click);
    QFont bold = SpeedButton1->font();
    bold.setBold(true);
    SpeedButton1->setFont(bold);
    Bezar_gomb = button("Bezar_gomb", "Bezár", &TFKTjkv::Bezar_gombClick);
    buttons->addStretch();
    layout->addLayout(buttons);
}

// The order matters: ReadAnswers takes the answers from their files, so the pending edit has to be
// saved before it runs. The final setPlainText replaces the memo's whole content, including
// changes typed there since the last activation.
void TFKTjkv::FormActivate() {
    ws_.valasz->SavePendingEdit();  // an answer still being typed belongs in the protocol
    const Answers answers = ReadAnswers(ws_.drive);
    platform::writeLines(ws_.drive, paths::ProtocolFile,
                         TextProtocolLines(ws_.exam.personal(), ws_.exam.marks(), answers));
    Memo1->setPlainText(ui::linesToQt(platform::readLines(ws_.drive, paths::ProtocolFile)));
}

// An empty notepad returns before the clipboard is touched, so its content survives. Otherwise the
// notes replace what the clipboard held, and the insertion replaces a selection in the memo if
// there is one.
void TFKTjkv::Notesz_GombClick() {
    const QString notes = ws_.Notesz->Memo1->toPlainText();
    if (notes.isEmpty()) return;
    platform().setClipboardText(ui::fromQt(notes));
    Memo1->insertPlainText(ui::toQt(platform().clipboardText()));
}

// A cancelled dialog gives no path and nothing is written. The text is saved by paragraph:
// toPlainText has no line break where the memo merely wraps.
void TFKTjkv::Button2Click() {
    const ui::FileDialogOptions options{hu("FKT jkv. mentése szövegfájlba"), hu("szövegfájlok|*.txt"), "txt",
                                        "NoName", paths::DocFolder};
    if (auto path = platform().saveFileDialog(options))
        platform::writeLines(ws_.drive, *path, ui::linesFromQt(Memo1->toPlainText()));
}

std::vector<std::string> TFKTjkv::DisplayedLines() const {
    std::vector<std::string> lines;
    // A QTextDocument without text still has one block, which would come out as one empty line;
    // this return lets SpeedButton1Click recognise an empty memo.
    if (Memo1->document()->isEmpty()) return lines;
    QTextDocument* doc = Memo1->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        doc->documentLayout()->blockBoundingRect(block);  // lays the block out at the memo's width if needed
        const QTextLayout* layout = block.layout();
        const QString text = block.text();
        if (!layout || layout->lineCount() == 0) {
            lines.push_back(ui::fromQt(text));
            continue;
        }
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // textStart counts from the start of the block. A block of 50 characters whose second
            // row starts at 30 gives mid(0, 30) and mid(30, 20).
            lines.push_back(ui::fromQt(text.mid(line.textStart(), line.textLength())));
        }
    }
    return lines;
}

void TFKTjkv::SpeedButton1Click() {
    const std::string document = hu("FKT jegyzőkönyv");
    platform().printerSetupDialog(document);  // confirmed or not, printing goes on with the settings in force
    if (!platform().printDialog(document)) return;
    std::vector<std::string> lines = DisplayedLines();
    if (lines.empty()) return;
    // Five spaces form the left margin on paper; they go into the copied lines, so the memo's text
    // does not change.
    for (std::string& l : lines) l.insert(0, "     ");
    platform().printLines(lines);
}

void TFKTjkv::Bezar_gombClick() {
    hide();
}

}  // namespace fkt
