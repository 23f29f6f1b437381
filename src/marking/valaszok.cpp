#include "marking/valaszok.h"

#include <QPlainTextEdit>
#include <exception>

#include "marking/exam_file.h"
#include "marking/jelol.h"
#include "marking/kep.h"
#include "marking/marking_keys.h"
#include "model/paths.h"
#include "platform/cp1250.h"
#include "platform/file_error.h"
#include "shell/window_set.h"
#include "ui/input_filter.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace fkt {
namespace {

// The picture whose AnswerFile this is, 0 for none.
int AnswerPicture(const std::string& answerFile) {
    for (int p = 1; p <= kPictureCount; ++p)
        if (answerFile == paths::AnswerFile(p)) return p;
    return 0;
}

}  // namespace

void GoToPicture(WindowSet& ws, int picture, KeyboardAfterPictureChange keyboard) {
    GoToPicture(ws, *ws.KepForm, picture, keyboard);
}

void GoToPicture(WindowSet& ws, TKepForm& viewer, int picture, KeyboardAfterPictureChange keyboard) {
    ws.valasz->SavePendingEdit();
    ws.state.CurrentPicture = picture;
    ws.Jeloles->ShowCurrentPicture();
    ws.valasz->setCaption(hu("A(z) ") + std::to_string(picture) + hu(". képre adott válasz"));
    ws.state.CurrentAnswerFile = paths::AnswerFile(picture);
    // The examiner can go on recording without the picture; only the answer of this picture may ever be
    // saved to its file, so the answer is loaded before the error is reported.
    std::exception_ptr pictureError;
    try {
        viewer.ShowPicture(picture);
    } catch (const platform::FileError&) {
        pictureError = std::current_exception();
    }
    ws.valasz->ReloadAnswer();
    ws.exam.changed();  // the journal keeps the picture, so that a restore returns to it
    if (keyboard == KeyboardAfterPictureChange::ToAnswer && ws.valasz->isVisible()) {
        ws.valasz->activateWindow();
        ws.valasz->Memo1->setFocus();
    }
    if (pictureError) std::rethrow_exception(pictureError);
}

Tvalasz::Tvalasz(WindowSet& ws)
    : ui::Form(ws.platform, ws.owner(), "valasz", hu("A VSZ. válasza az aktuális képre"),
               ui::FormStyle{ui::FormKind::StaysOnTop, {400, 150}, false, ui::TitleButtons::None}),
      ws_(ws) {
    Memo1 = ui::FillingMemo(*this, "Memo1", hu("válasz"));
    // The answer goes into its picture's block of the examination file, which its closing line ends.
    ui::FilterFileText(*Memo1, ws.platform, [this]() -> ui::ForbiddenLine {
        const int picture = AnswerPicture(ws_.state.CurrentAnswerFile);
        if (loading_ || picture == 0) return {};
        const std::string line = AnswerClosingLine(picture);
        return {ui::toQt(line), ui::toQt(hu("Nem írható be a(z) „") + line +
                                         hu("” sor: a vizsgálati fájlban ez zárja a(z) ") +
                                         std::to_string(picture) + hu(". kép válaszát."))};
    });
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        if (!loading_) edited_ = true;
    });
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        if (!loading_) ws_.exam.changed();
    });
    ws.state.CurrentAnswerFile = paths::AnswerFile(1);
    AddPictureKeys(*this, ws, PictureKeyboard::ToAnswer);
}

void Tvalasz::SavePendingEdit() {
    if (!edited_) return;
    platform::writeLines(ws_.drive, ws_.state.CurrentAnswerFile, ui::linesFromQt(Memo1->toPlainText()));
    edited_ = false;
}

void Tvalasz::ReloadAnswer() {
    const std::string& file = ws_.state.CurrentAnswerFile;
    // Emptied first, so that a file that cannot be read never leaves another picture's answer in the field.
    ShowAnswer({});
    if (platform::fileExists(ws_.drive, file)) ShowAnswer(platform::readLines(ws_.drive, file));
}

void Tvalasz::ShowAnswer(const platform::Lines& lines) {
    loading_ = true;
    Memo1->setPlainText(ui::linesToQt(lines));
    Memo1->moveCursor(QTextCursor::End);  // typing goes on where the answer ends
    loading_ = false;
    edited_ = false;
}

}  // namespace fkt
