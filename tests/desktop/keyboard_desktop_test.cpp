// The keyboard of recording and marking: a whole examination with the keyboard alone, as an examiner who
// watches the subject does it (from the password to the saved file, not one pointer event after the start),
// the mark keys under the rules of the mouse, the picture keys and buttons, and Tab in a memo.
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "desktop/desktop.h"
#include "marking/jelcs.h"
#include "marking/jelol.h"
#include "marking/kep.h"
#include "marking/valaszok.h"
#include "model/paths.h"
#include "personal/calendar_date.h"
#include "personal/kalendar.h"
#include "personal/szem_ad.h"
#include "personal/vv.h"
#include "platform/cp1250.h"
#include "results/eredmeny.h"
#include "shell/fo_menu.h"
#include "shell/window_set.h"
#include "support/dialog_script.h"

namespace fkt::test {
namespace {

// What is typed on each picture in the marking window, and the row it gives (O-D, E-D, N-P, parenthesised).
struct Marking {
    const char* keys;
    const char* row;
};
constexpr Marking kMarkings[kPictureCount] = {
    {"ev", "EV,,,"}, {"neke", ",NE,KE,"}, {"(iimv", "MV,,,(II)"}, {"ki", ",,KI,"},        {"Iv", "IV,,,"},
    {"nm", ",NM,,"}, {"km", ",,KM,"},     {"ee", ",EE,,"},        {"ni", ",NI,,"},        {"mvev", "MVEV,,,"},
    {"KE", ",,KE,"}, {"ne", ",NE,,"},     {"ev", "EV,,,"},        {"ii", ",II,,"},        {"km", ",,KM,"},
    {"ni", ",NI,,"}, {"iv", "IV,,,"},     {"nm", ",NM,,"},        {"ke(ev", ",,KE,(EV)"}, {"mv", "MV,,,"},
    {"ne", ",NE,,"}, {"ki", ",,KI,"},     {"ee", ",EE,,"},        {"evni", "EV,NI,,"},
};

// Counts what the pointer did to the program.
class PointerEvents : public QObject {
public:
    PointerEvents() { QApplication::instance()->installEventFilter(this); }
    ~PointerEvents() override { QApplication::instance()->removeEventFilter(this); }
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        presses += e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick;
        return false;
    }
};

std::string Row(const MarkingGrid& g, int picture) {
    return g.cell(MarkColumn::OD, picture) + "," + g.cell(MarkColumn::ED, picture) + "," +
           g.cell(MarkColumn::NP, picture) + "," + g.cell(MarkColumn::Parenthesised, picture);
}

TEST_F(DesktopTest, AWholeExaminationWithTheKeyboardAlone) {
    startAndUnlock();  // the password is typed
    const PointerEvents pointer;
    TSzemAd& form = *ws->SzemAd;

    // "Új vizsgálat": the personal data, field after field with Tab, the calendar's date with Return,
    // "rendben" with Return from the last list.
    bool formDone = false;
    onceShown(form, [&] {
        ASSERT_TRUE(waitUntil([&] { return form.isActiveWindow() && form.Edit1->hasFocus(); }));
        typeText("Teszt Elek");
        keys({"Tab"});
        typeText("kbd01");
        keys({"Tab", "Right", "Tab"});  // "nő"
        typeText("1990.01.02.");
        keys({"Tab"});  // the empty examination date opens the calendar, which takes the keyboard
        ASSERT_TRUE(waitUntil([&] { return ws->Kalend->isActiveWindow(); })) << "the calendar did not open";
        keys({"Return"});
        ASSERT_TRUE(waitUntil([&] { return !ws->Kalend->isVisible() && form.isActiveWindow(); }))
            << "the keyboard did not come back to the form";
        keys({"Tab"});
        typeText("egyetem");
        keys({"Tab"});
        typeText("Vizsgalo Viktor");
        keys({"Return"});
        formDone = waitUntil([&] { return !form.isVisible(); });
    });
    chooseByKeys("nn1", "jvizsglat1");
    ASSERT_TRUE(formDone) << "Return did not close the personal-data form";
    const std::string examDate = DateText(ws->Kalend->StartDate());
    EXPECT_EQ(ws->exam.personal().examDate, examDate);

    // "Felvétel": each answer typed, Ctrl+Page Down to the next picture.
    chooseByKeys("Vizsglat1", "Felvtel1");
    ASSERT_TRUE(waitUntil([&] { return ws->valasz->Memo1->hasFocus(); })) << "the answer has no keyboard";
    for (int p = 1; p <= kPictureCount; ++p) {
        ASSERT_EQ(ws->state.CurrentPicture, p);
        typeText(QString("valasz %1").arg(p));
        ASSERT_TRUE(
            waitUntil([&] { return ws->valasz->Memo1->toPlainText() == QString("valasz %1").arg(p); }));
        keys({"ctrl+Next"});
        ASSERT_TRUE(waitUntil([&] { return ws->state.CurrentPicture == std::min(p + 1, kPictureCount); }));
    }
    EXPECT_TRUE(waitUntil([&] { return drive.get(paths::AnswerFile(24)) == "valasz 24\r\n"; }));

    // "Jelölés": the codes' letters in the marking window, Ctrl+Page Up to the picture before.
    chooseByKeys("Vizsglat1", "Jells1");
    ASSERT_TRUE(waitUntil([&] { return ws->Jeloles->isActiveWindow(); }))
        << "the marking window has no keyboard";
    for (int p = kPictureCount; p >= 1; --p) {
        ASSERT_EQ(ws->state.CurrentPicture, p);
        typeText(kMarkings[p - 1].keys);
        EXPECT_TRUE(waitUntil([&] { return Row(ws->exam.marks(), p) == kMarkings[p - 1].row; }))
            << "picture " << p << ": " << Row(ws->exam.marks(), p);
        if (p > 1) {
            keys({"ctrl+Prior"});
            ASSERT_TRUE(waitUntil([&] { return ws->state.CurrentPicture == p - 1; }));
            ASSERT_TRUE(ws->Jeloles->isActiveWindow()) << "the picture keys took the keyboard away";
        }
    }

    // "Eredmények", then "Mentés" with the name proposed, by Return.
    chooseByKeys("Vizsglat1", "Eredmnyek1");
    ASSERT_TRUE(waitUntil([&] { return ws->Eredm->isVisible(); }));
    EXPECT_EQ(ws->Eredm->Fsz->text(), "24");
    DialogScript script;
    script.then([](QDialog& d) {
        ASSERT_TRUE(qobject_cast<QFileDialog*>(&d));
        ASSERT_TRUE(waitUntil([&] { return d.isActiveWindow(); }));
        settle(200);
        keys({"Return"});
        EXPECT_TRUE(waitUntil([&] { return !d.isVisible(); }));
    });
    chooseByKeys("nn1", "Ment1");
    EXPECT_TRUE(script.done());

    std::string expected =
        "Teszt Elek\r\n1990.01.02.\r\negyetem\r\n" + examDate + "\r\nVizsgalo Viktor\r\n2\r\n";
    for (const Marking& m : kMarkings) expected += std::string(m.row) + ";\r\n";
    for (int p = 1; p <= kPictureCount; ++p)
        expected += "[" + std::to_string(p) + "]\r\nvalasz " + std::to_string(p) + "\r\n[/" +
                    std::to_string(p) + "]\r\n";
    EXPECT_EQ(drive.get("c:\\kelmar\\fkt\\archivum\\KBD01.fkt"), expected);
    EXPECT_EQ(pointer.presses, 0);
}

TEST_F(DesktopTest, MarkKeysFollowTheRulesOfTheMouseAndAMousePressLeavesTheKeyboardToThem) {
    startAndUnlock();
    chooseByKeys("Vizsglat1", "Jells1");
    TJeloles& marking = *ws->Jeloles;
    ASSERT_TRUE(waitUntil([&] { return marking.isActiveWindow(); }));
    ASSERT_EQ(ws->state.CurrentPicture, 1);
    auto row = [&] { return Row(ws->exam.marks(), 1); };

    typeText("ev");
    EXPECT_TRUE(waitUntil([&] { return row() == "EV,,,"; })) << row();
    typeText("EV");  // already there: a beep, and nothing changes
    settle(200);
    EXPECT_EQ(row(), "EV,,,");

    // A press of the mouse on a button marks, and the keyboard stays with the keys, not on the button.
    QPushButton& ke = *marking.MarkButtons[MarkCodeNumber("KE") - 1];
    click(ke);
    EXPECT_TRUE(waitUntil([&] { return row() == "EV,,KE,"; })) << row();
    EXPECT_NE(QApplication::focusWidget(), &ke);

    // A third mark: "Túl sok jel !!!", where Space presses the EV button and Return deletes it; then NE.
    TJelCsere& dialog = *ws->JelCsere;
    std::string caption;
    onceShown(dialog, [&] {
        ASSERT_TRUE(waitUntil([&] { return dialog.isActiveWindow(); }));
        caption = dialog.caption();
        dialog.Buttons[0]->setFocus();
        keys({"space", "Return"});
        waitUntil([&] { return !dialog.isVisible(); });
    });
    typeText("ne");
    EXPECT_TRUE(waitUntil([&] { return row() == ",NE,KE,"; })) << row();
    EXPECT_EQ(caption, hu("Túl sok jel !!!"));
    ASSERT_TRUE(waitUntil([&] { return marking.isActiveWindow(); })) << "the keyboard is not back";

    // "(" and a code: the parenthesised mark, beside two main marks; "(" twice leaves the mode off.
    typeText("(ii");
    EXPECT_TRUE(waitUntil([&] { return row() == ",NE,KE,(II)"; })) << row();
    EXPECT_FALSE(marking.ParenthesisMode());
    typeText("((");
    EXPECT_TRUE(waitUntil([&] { return !marking.ParenthesisMode(); }));

    // Delete: "Törlés!", closed by Return with nothing pressed.
    onceShown(dialog, [&] {
        ASSERT_TRUE(waitUntil([&] { return dialog.isActiveWindow(); }));
        caption = dialog.caption();
        keys({"Return"});
        waitUntil([&] { return !dialog.isVisible(); });
    });
    keys({"Delete"});
    EXPECT_EQ(caption, hu("Törlés!"));
    EXPECT_EQ(row(), ",NE,KE,(II)");
    EXPECT_TRUE(waitUntil([&] { return marking.isActiveWindow(); }));
}

TEST_F(DesktopTest, PictureKeysAndPictureButtonsChangeThePictureAsAPictureButtonDoes) {
    startAndUnlock();
    chooseByKeys("Vizsglat1", "Felvtel1");
    QPlainTextEdit& answer = *ws->valasz->Memo1;
    ASSERT_TRUE(waitUntil([&] { return answer.hasFocus(); }));
    typeText("egy");
    keys({"ctrl+Next"});
    EXPECT_TRUE(waitUntil([&] { return ws->state.CurrentPicture == 2; }));
    EXPECT_EQ(drive.get(paths::AnswerFile(1)), "egy\r\n");  // saved first
    keys({"ctrl+Prior"});
    EXPECT_TRUE(waitUntil([&] { return ws->state.CurrentPicture == 1 && answer.toPlainText() == "egy"; }));
    keys({"ctrl+Prior"});  // no picture before the first
    settle(200);
    EXPECT_EQ(ws->state.CurrentPicture, 1);

    // The viewer's buttons: the arrows move the keyboard without choosing, Return and Space choose; the
    // keyboard then goes to the answer, as after every picture change.
    TKepForm& viewer = *ws->KepForm;
    activateByWm(viewer);
    EXPECT_EQ(QApplication::focusWidget(), viewer.SpeedButtons[0]);
    keys({"Down", "Down"});
    EXPECT_EQ(QApplication::focusWidget(), viewer.SpeedButtons[2]);
    EXPECT_EQ(ws->state.CurrentPicture, 1);
    keys({"Return"});
    EXPECT_TRUE(waitUntil([&] { return ws->state.CurrentPicture == 3 && answer.hasFocus(); }));
    EXPECT_TRUE(viewer.SpeedButtons[2]->isChecked());
    activateByWm(viewer);
    keys({"Up", "space"});
    EXPECT_TRUE(waitUntil([&] { return ws->state.CurrentPicture == 2 && answer.hasFocus(); }));
    activateByWm(viewer);
    keys({"ctrl+Next"});
    EXPECT_TRUE(waitUntil([&] { return ws->state.CurrentPicture == 3 && answer.hasFocus(); }));
}

TEST_F(DesktopTest, TabInAnAnswerMovesTheFocusAndAPastedTabBecomesASpace) {
    startAndUnlock();
    chooseByKeys("Vizsglat1", "Felvtel1");
    QPlainTextEdit& answer = *ws->valasz->Memo1;
    ASSERT_TRUE(waitUntil([&] { return answer.hasFocus(); }));
    typeText("a");
    keys({"Tab"});
    typeText("b");
    EXPECT_TRUE(waitUntil([&] { return answer.toPlainText() == "ab"; }))
        << answer.toPlainText().toStdString();
    platform->setClipboardText("x\ty");
    keys({"ctrl+v"});
    EXPECT_TRUE(waitUntil([&] { return answer.toPlainText() == "abx y"; }))
        << answer.toPlainText().toStdString();
    keys({"ctrl+Next"});
    EXPECT_TRUE(waitUntil([&] { return drive.get(paths::AnswerFile(1)) == "abx y\r\n"; }));

    // In a window with more than the memo, Tab goes on to the next control.
    TVV_lista& editor = *ws->VV_lista;
    editor.show();
    activateByWm(editor);
    editor.Memo1->setFocus();
    keys({"Tab"});
    EXPECT_TRUE(waitUntil([&] { return editor.kesz->hasFocus(); }));
    keys({"shift+Tab"});
    EXPECT_TRUE(waitUntil([&] { return editor.Memo1->hasFocus(); }));
    EXPECT_FALSE(editor.Memo1->toPlainText().contains('\t'));
}

}  // namespace
}  // namespace fkt::test
