#include "shell/exam_windows.h"

#include <QPlainTextEdit>

#include "marking/jelol.h"
#include "marking/valaszok.h"
#include "personal/szem_ad.h"
#include "platform/text_file.h"
#include "results/eredmeny.h"
#include "shell/window_set.h"
#include "ui/guarded.h"
#include "ui/text.h"

namespace fkt {

void ExamWindows::showPersonalData() {
    ws_.SzemAd->ShowPersonalData();
}

void ExamWindows::showMarks() {
    ws_.Jeloles->RefreshGrid();
    ws_.Eredm->ClearMarkCopy();
}

void ExamWindows::showResults() {
    ws_.Jeloles->ShowGcr();
}

void ExamWindows::showAnswer(int picture, const std::optional<std::string>& pending) {
    // An answer file that cannot be read, or a missing picture, is said; the command goes on.
    ui::runGuarded(ws_.platform, [&] {
        ws_.valasz->ReloadAnswer();  // first, so that going to the picture has no edit to save
        if (picture != ws_.state.CurrentPicture) GoToPicture(ws_, picture);
    });
    if (pending) ws_.valasz->Memo1->setPlainText(ui::linesToQt(platform::splitLines(*pending)));
}

int ExamWindows::currentPicture() const {
    return ws_.state.CurrentPicture;
}

std::optional<std::string> ExamWindows::pendingAnswer() const {
    // The answer window is made after the examination; before, nothing can be pending.
    if (!ws_.valasz || !ws_.valasz->IsEdited()) return std::nullopt;
    return platform::joinLines(ui::linesFromQt(ws_.valasz->Memo1->toPlainText()));
}

void ExamWindows::savePendingAnswer() {
    ws_.valasz->SavePendingEdit();
}

void ExamWindows::editPersonalData() {
    ws_.platform.runModal(*ws_.SzemAd);
}

}  // namespace fkt
