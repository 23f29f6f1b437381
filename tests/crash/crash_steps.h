#pragma once
// What the crash driver does and what the crash tests check, shared so that a test can replay the driver's
// work exactly.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <string>

#include "marking/exam_file.h"
#include "marking/jelol.h"
#include "marking/valaszok.h"
#include "model/mark_code.h"
#include "personal/szem_ad.h"
#include "platform/text_file.h"
#include "shell/fo_menu.h"
#include "shell/startup.h"
#include "shell/window_set.h"
#include "support/app_fixture.h"
#include "ui/text.h"

namespace fkt::crash {

inline const std::string kSubjectA = "c:\\kelmar\\fkt\\archivum\\A.fkt";
inline const std::string kSubjectB = "c:\\kelmar\\fkt\\archivum\\B.fkt";

// The window set as start-up makes it, unlocked. A journal found at the unlocking is restored when the
// platform's script says so.
inline void StartAndUnlock(WindowSet& ws) {
    ReadPasswordInForce(ws);
    QTest::keyClicks(ws.fomenu->Edit1, test::kTestPassword);
}

// Step k of the marking work: every third step types a letter of the answer, enters a mark or changes the
// name; every twelve steps the next picture.
inline void MarkingStep(WindowSet& ws, int k) {
    const int picture = (k - 1) / 12 % kPictureCount + 1;
    if (ws.state.CurrentPicture != picture) GoToPicture(ws, picture);
    switch (k % 3) {
        case 1:
            ws.valasz->Memo1->moveCursor(QTextCursor::End);
            ws.valasz->Memo1->insertPlainText(QString(QChar('a' + k % 26)));
            break;
        case 2:
            ws.Jeloles->EnterMark(MarkCodeOf(k % 11 + 1));
            break;
        default:
            ws.SzemAd->Edit1->setText(QString("L%1").arg(k));
    }
}

// What the examination would be saved as: the personal data with the code, the marks, and the answers
// with the one being typed in place of its file.
inline std::string Snapshot(const WindowSet& ws) {
    Answers answers = ReadAnswers(ws.drive);
    if (ws.valasz->IsEdited())
        answers[ws.state.CurrentPicture - 1] = ui::linesFromQt(ws.valasz->Memo1->toPlainText());
    return ws.exam.personal().code + "\n" +
           FormatExaminationFile(ws.exam.personal(), ws.exam.marks(), answers);
}

}  // namespace fkt::crash
