/*
 * Drives the marking window with mouse events and checks what reaches the examination. A press on
 * a code button enters the code for state.CurrentPicture in the marks, and the grid view, the
 * picture's GCR points, the total and the T value have to follow. MarkingTest opens the window
 * from the menu and writes and compares a picture's cells as one text, which the table of presses
 * uses for the entry rules. PointerFeedbackTest adds help and example texts and checks when moving
 * the pointer over a button loads them.
 */
#include "marking/jelol.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <string_view>

#include "marking/info.h"
#include "marking/jelcs.h"
#include "marking/kep.h"
#include "marking/peldak.h"
#include "marking/valaszok.h"
#include "model/paths.h"
#include "platform/cp1250.h"
#include "platform/text_file.h"
#include "shell/fo_menu.h"
#include "support/app_fixture.h"
#include "ui/grid_view.h"
#include "ui/text.h"

namespace fkt {
namespace {

// Picture 20 has the single key EV in the small installation.
constexpr int kPicture = 20;

class MarkingTest : public test::AppTest {
protected:
    // The two LED pictures must be on the drive before the parenthesis mode is switched: a missing
    // one is reported in a message, and many tests expect none.
    void SetUp() override {
        drive.put(paths::LedOn, test::tinyBitmap(2));
        drive.put(paths::LedOff, test::tinyBitmap(3));
        startProgram();
        unlock();
        ws->fomenu->Jells1->trigger();
    }
    TJeloles& jeloles() { return *ws->Jeloles; }
    // Code numbers count from 1 and the buttons from 0: EV is code 1 and stands at index 0, KM is
    // code 11 and stands at index 10.
    QPushButton* button(std::string_view code) { return jeloles().MarkButtons[MarkCodeNumber(code) - 1]; }
    void press(std::string_view code, Qt::MouseButton mouse = Qt::LeftButton) {
        QTest::mousePress(button(code), mouse);
        QTest::mouseRelease(button(code), mouse);
    }
    // Sets a picture's four mark cells from a row as row() gives it: "OD/ED/NP/parenthesised".
    void setRow(int picture, std::string_view cells) {
        for (int c = MarkColumn::OD; c <= MarkColumn::Parenthesised; ++c) {
            // In the last cell no slash is found, and min turns npos into the length of the rest.
            // For "EV//KE/" the cells become "EV", "", "KE" and "".
            const std::size_t end = std::min(cells.find('/'), cells.size());
            ws->exam.marks().setCell(c, picture, std::string(cells.substr(0, end)));
            // Bounded by what is left, because remove_prefix must not go past the end of the view;
            // this matters for the last cell, which has no slash after it.
            cells.remove_prefix(std::min(end + 1, cells.size()));
        }
    }
    std::string row(int picture) const {
        std::string out;
        // The slash is put before columns 2 to 4 only, so an empty row reads "///".
        for (int c = MarkColumn::OD; c <= MarkColumn::Parenthesised; ++c)
            out += (c > 1 ? "/" : "") + ws->exam.marks().cell(c, picture);
        return out;
    }
    // What the grid view shows, for checking that it follows the marks.
    std::string shownRow(int picture) const {
        // Reads the texts of the view, not the marks, so a change that was stored but not shown
        // makes the two rows differ.
        std::string out;
        for (int c = MarkColumn::OD; c <= MarkColumn::Parenthesised; ++c)
            out += (c > 1 ? "/" : "") + ui::fromQt(ws->Jeloles->StringGrid1->shownText(c, picture));
        return out;
    }
    std::string field(QLineEdit* f) const { return ui::fromQt(f->text()); }
    std::string shown(QPlainTextEdit* f) const { return ui::fromQt(f->toPlainText()); }
};

// A press of a mark button on picture kPicture: the row before and after ("OD/ED/NP/parenthesised"), the code
// pressed ("(" first: in parenthesis mode), the mouse button, the deletion dialog (-1 must not open, 0 OK
// alone, k presses its Button k first), a beep, the parenthesis mode after, the picture's GCR points.
struct Press {
    const char* before;
    const char* code;
    Qt::MouseButton mouse;
    int dialogDeletes;
    const char* after;
    bool beep;
    bool modeAfter;
    // In this table EV alone earns 1, EV beside another main mark 0.5, and a row without EV 0.0.
    // The parenthesised mark neither adds nor takes away points.
    const char* points;
    const char* what;
};
constexpr Qt::MouseButton Left = Qt::LeftButton, Right = Qt::RightButton, Middle = Qt::MiddleButton;
// The last two rows are cells as files may hold them; three codes in a cell count as two, and OK keeps two.
// clang-format off
const Press kPresses[] = {
    {"EV///",       "EV",  Left,   -1, "EV///",       true,  false, "1",   "duplicate"},
    {"EV///",       "IV",  Left,   -1, "EVIV///",     false, false, "0.5", "second code of a column"},
    {"///",         "NE",  Right,  -1, "/NE//",       false, false, "0.0", "any mouse button"},
    {"///",         "EV",  Middle, -1, "EV///",       false, false, "1",   "the middle one too"},
    {"EV//KE/",     "NE",  Left,   1,  "/NE/KE/",     false, false, "0.0", "third mark, room made"},
    {"EV//KE/",     "NE",  Left,   0,  "EV//KE/",     false, false, "0.5", "third mark, nothing deleted"},
    {"EV//KE/(NI)", "NE",  Left,   7,  "EV//KE/",     false, false, "0.5", "only the parenthesised deleted"},
    {"EV//KE/",     "(NI", Left,   -1, "EV//KE/(NI)", false, false, "0.5", "parenthesised on a full row"},
    {"EV///(NI)",   "(KE", Left,   -1, "EV///(KE)",   false, false, "1",   "parenthesised replaced"},
    {"EV///",       "(EV", Left,   -1, "EV///",       true,  true,  "1",   "parenthesised duplicate"},
    {"///(EV)",     "EV",  Left,   -1, "EV///(EV)",   false, false, "1",   "column 4 is not looked at"},
    {"EVIVMV///",   "MV",  Left,   0,  "EVIV///",     false, false, "0.5", "three codes in a cell"},
    {"EVIV/NE//",   "KE",  Left,   -1, "EVIV/NE/KE/", false, false, "0.5", "three marks are not full"},
};
// clang-format on

TEST_F(MarkingTest, AMousePressEntersTheCodeUnderTheRules) {
    // All the rows run in one window, so each sets the picture, the cells, the points and the mode
    // anew before its press.
    for (const Press& c : kPresses) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.code + " on " + c.before);
        const bool parenthesised = c.code[0] == '(';
        // The leading parenthesis only selects the mode: "(NI" presses the button of NI with the
        // mode on.
        const std::string_view code = std::string_view(c.code).substr(parenthesised ? 1 : 0);
        ws->state.CurrentPicture = kPicture;
        setRow(kPicture, c.before);
        // setRow writes straight into the marks, so the points and the fields are brought up to
        // date before the press. A refused press, such as the duplicate EV, then still has to show
        // "1".
        jeloles().ShowGcr();
        // The mode can be left on by the row before, as after the parenthesised duplicate, so the
        // button is clicked only when the mode differs from the one wanted.
        if (jeloles().ParenthesisMode() != parenthesised)
            QTest::mouseClick(jeloles().BitBtn12, Qt::LeftButton);
        platform.calls.clear();
        std::string dialogCaption;
        // Runs only if the dialog opens; otherwise the caption stays empty, which is what the
        // check below expects for -1.
        platform.onModal = [&](ui::Form& form) {
            dialogCaption = form.caption();
            auto& dialog = dynamic_cast<TJelCsere&>(form);
            // On "EV//KE/", button 1 deletes EV and makes room for NE, giving "/NE/KE/". With OK
            // alone, or with button 7 on a row that has (NI), two main marks remain and NE is not
            // entered.
            if (c.dialogDeletes > 0) QTest::mouseClick(dialog.Buttons[c.dialogDeletes - 1], Qt::LeftButton);
            QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
        };
        press(code, c.mouse);
        EXPECT_EQ(row(kPicture), c.after);
        EXPECT_EQ(shownRow(kPicture), c.after);
        EXPECT_EQ(platform.beeps > 0, c.beep);
        EXPECT_EQ(dialogCaption, c.dialogDeletes >= 0 ? hu("Túl sok jel !!!") : "");
        EXPECT_EQ(jeloles().ParenthesisMode(), c.modeAfter);
        EXPECT_EQ(ws->exam.marks().cell(MarkColumn::GcrPoints, kPicture), c.points);
        // The other pictures are unmarked, so the total equals this picture's points; only "1" is
        // written differently there, as 1.0.
        EXPECT_EQ(field(jeloles().GCRosszesito),
                  hu("GCR érték összesen: ") + (c.points[0] == '1' ? " 1.0" : std::string(" ") + c.points));
        EXPECT_TRUE(platform.messages.empty());
        // Set back for the next row. The messages are not cleared, so they have to stay empty
        // through the whole table.
        platform.beeps = 0;
    }
}

TEST_F(MarkingTest, ChoosingTheArrangementShowsTheGcrOfTheCurrentMarksAndSex) {
    // Showing the marking window is its activation: the points and both fields are those of now.
    EXPECT_EQ(field(jeloles().gcrT), "T= 12");
    EXPECT_EQ(field(jeloles().GCRosszesito), hu("GCR érték összesen:  0.0"));
    EXPECT_EQ(ws->exam.marks().cell(6, 1), "0.0");
    // Only the sex changes here. With the total still 0.0, T falls from 12 to 10, so the T value
    // depends on the sex too and must be worked out again when the menu item is chosen.
    ws->exam.personal().sex = Sex::Female;
    ws->fomenu->Jells1->trigger();
    EXPECT_EQ(field(jeloles().gcrT), "T= 10");
}

TEST_F(MarkingTest, AKeyboardClickEntersNothing) {
    ws->state.CurrentPicture = kPicture;
    for (const char* code : {"EV", "KM"}) {
        button(code)->setFocus();
        // Space and Return can click a focused button, but a mark is entered by the mouse press
        // alone, so neither key may change the row.
        QTest::keyClick(button(code), Qt::Key_Space);
        QTest::keyClick(button(code), Qt::Key_Return);
    }
    EXPECT_EQ(row(kPicture), "///");
    EXPECT_TRUE(platform.calls.empty());
    QTest::mousePress(button("KM"), Qt::LeftButton);
    EXPECT_EQ(row(kPicture), "//KM/");  // at the press, before any release
    QTest::mouseRelease(button("KM"), Qt::LeftButton);
    EXPECT_EQ(row(kPicture), "//KM/");
}

TEST_F(MarkingTest, TheButtonsShowLetterPicturesNotCodesAndTheirHintsNameTheKeys) {
    for (QPushButton* b : jeloles().MarkButtons) {
        EXPECT_TRUE(b->text().isEmpty()) << b->objectName().toStdString();
        EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
    }
    EXPECT_EQ(jeloles().MarkButtons[0]->toolTip(), ui::toQt(hu("EV (billentyű: e, v)")));
    EXPECT_EQ(jeloles().MarkButtons[6]->toolTip(), ui::toQt(hu("II (billentyű: i, i)")));
    EXPECT_EQ(jeloles().BitBtn12->text(), "( )");  // until its first use
    EXPECT_EQ(jeloles().BitBtn12->toolTip(),
              ui::toQt(hu("Zárójeles jelölés előtt nyomja meg! (billentyű: „(”)")));
    EXPECT_EQ(jeloles().BitBtn13->toolTip(), ui::toQt(hu("Törléshez aktivizálja (billentyű: Delete)")));
}

TEST_F(MarkingTest, TheParenthesisButtonSwitchesTheModeAndItsLed) {
    QTest::mouseClick(jeloles().BitBtn12, Qt::LeftButton);
    EXPECT_TRUE(jeloles().ParenthesisMode());
    EXPECT_TRUE(jeloles().BitBtn12->text().isEmpty());
    EXPECT_EQ(ws->exam.marks().cell(MarkColumn::GcrPoints, 1), "0.0");  // recomputed
    QTest::mouseClick(jeloles().BitBtn12, Qt::LeftButton);
    EXPECT_FALSE(jeloles().ParenthesisMode());

    // A missing picture is reported each time the mode switches, and the mode switches all the same.
    platform::removeFile(drive, paths::LedOn);
    // This picture was already shown once above, yet its removal is noticed, so it is read from
    // the drive again at this switch.
    QTest::mouseClick(jeloles().BitBtn12, Qt::LeftButton);
    EXPECT_TRUE(jeloles().ParenthesisMode());
    EXPECT_EQ(platform.messages,
              std::vector<std::string>{hu("Egy fájl hiányzik, telepítse újra a programot!")});
}

TEST_F(MarkingTest, AMissingOffLedAtMarkEntryIsReportedOnceAndTheEntryCompletes) {
    // Removed only after the start. Switching the mode on needs the other picture, so the message
    // comes when entering EV switches the mode off, in the middle of the entry. The mark, the end
    // of the mode and the points must still follow.
    platform::removeFile(drive, paths::LedOff);
    ws->state.CurrentPicture = kPicture;
    QTest::mouseClick(jeloles().BitBtn12, Qt::LeftButton);
    press("EV");
    EXPECT_EQ(row(kPicture), "///(EV)");
    EXPECT_FALSE(jeloles().ParenthesisMode());
    // A parenthesised mark earns nothing, although EV is the key of this picture.
    EXPECT_EQ(ws->exam.marks().cell(MarkColumn::GcrPoints, kPicture), "0.0");
    EXPECT_EQ(platform.messages,
              std::vector<std::string>{hu("Egy fájl hiányzik, telepítse újra a programot!")});
    press("EV");  // the mode is over: a main mark, and no further message
    EXPECT_EQ(row(kPicture), "EV///(EV)");
    EXPECT_EQ(platform.messages.size(), 1u);
}

TEST_F(MarkingTest, TheDeleteButtonOpensTheDialogAndRecomputes) {
    ws->state.CurrentPicture = kPicture;
    setRow(kPicture, "EVMV//KE/(NI)");
    platform.onModal = [](ui::Form& form) {
        auto& dialog = dynamic_cast<TJelCsere&>(form);
        // The same dialog serves two purposes and its caption tells them apart: this one when the
        // delete button opens it, another when a third main mark is pressed.
        EXPECT_EQ(form.caption(), hu("Törlés!"));
        // The index counts from 0: 1 is the second code of OD, here MV, and 4 is the first code of
        // NP, here KE. EV and the parenthesised (NI) remain.
        QTest::mouseClick(dialog.Buttons[1], Qt::LeftButton);
        QTest::mouseClick(dialog.Buttons[4], Qt::LeftButton);
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    };
    QTest::mouseClick(jeloles().BitBtn13, Qt::LeftButton);
    EXPECT_EQ(platform.callsStartingWith("modal:"), std::vector<std::string>{"modal: JelCsere"});
    EXPECT_EQ(row(kPicture), "EV///(NI)");
    EXPECT_EQ(shownRow(kPicture), "EV///(NI)");
    EXPECT_EQ(ws->exam.marks().cell(MarkColumn::GcrPoints, kPicture), "1");
    EXPECT_EQ(field(jeloles().GCRosszesito), hu("GCR érték összesen:  1.0"));
    EXPECT_EQ(field(jeloles().gcrT), "T= 16");
}

TEST_F(MarkingTest, ActivationShowsThePictureAndRecomputes) {
    // The marks and the sex are set behind the window's back; nothing is recomputed until it is
    // activated again below.
    ws->exam.marks().setCell(MarkColumn::OD, kPicture, "EV");
    ws->exam.marks().setCell(MarkColumn::ED, 3, "NE");
    ws->state.CurrentPicture = 7;
    ws->exam.personal().sex = Sex::Female;
    test::activate(*ws->valasz);  // "Jelölés" left the marking window active: it is reached from another
    test::activate(jeloles());
    EXPECT_EQ(field(jeloles().Edit1), "7.");
    EXPECT_EQ(ui::fromQt(jeloles().StringGrid1->shownText(MarkColumn::GcrPoints, kPicture)), "1");
    // One point for EV on picture 20 and one for NE on picture 3.
    EXPECT_EQ(field(jeloles().GCRosszesito), hu("GCR érték összesen:  2.0"));
    EXPECT_EQ(field(jeloles().gcrT), "T= 18");
}

TEST_F(MarkingTest, PreviousAndNextPicture) {
    TJeloles& j = jeloles();
    // Going back here leaves the number at 1, the lowest picture.
    QTest::mouseClick(j.BitBtn14, Qt::LeftButton);
    EXPECT_EQ(ws->state.CurrentPicture, 1);
    EXPECT_EQ(field(j.Edit1), "1.");

    // Next is GoToPicture: the answer is saved and the next one shown.
    QTest::keyClicks(ws->valasz->Memo1, "elso");
    QTest::mouseClick(j.BitBtn15, Qt::LeftButton);
    EXPECT_EQ(drive.get(paths::AnswerFile(1)), "elso\r\n");
    EXPECT_EQ(field(j.Edit1), "2.");
    EXPECT_EQ(ws->valasz->caption(), hu("A(z) 2. képre adott válasz"));
    // The buttons count from 0, so index 1 is picture 2.
    EXPECT_TRUE(ws->KepForm->SpeedButtons[1]->isChecked());
    EXPECT_EQ(ws->state.CurrentAnswerFile, paths::AnswerFile(2));

    // Previous moves only the marking row: the answer window stays on its picture and file.
    QTest::keyClicks(ws->valasz->Memo1, "masodik");
    QTest::mouseClick(j.BitBtn14, Qt::LeftButton);
    EXPECT_EQ(ws->state.CurrentPicture, 1);
    EXPECT_EQ(field(j.Edit1), "1.");
    EXPECT_EQ(ws->valasz->caption(), hu("A(z) 2. képre adott válasz"));
    EXPECT_TRUE(ws->KepForm->SpeedButtons[1]->isChecked());
    EXPECT_EQ(shown(ws->valasz->Memo1), "masodik");
    // The current picture is 1 here while the answer window still holds picture 2. Saving by the
    // current number would overwrite the first answer.
    QTest::mouseClick(j.BitBtn15, Qt::LeftButton);
    EXPECT_EQ(drive.get(paths::AnswerFile(2)), "masodik\r\n");  // into the file of the answer shown

    // At 24 the number stays and GoToPicture runs again.
    ws->KepForm->SpeedButtonClick(24);
    QTest::keyClicks(ws->valasz->Memo1, "utolso");
    // There is no picture after 24, but the answer is still saved and no longer counts as edited.
    QTest::mouseClick(j.BitBtn15, Qt::LeftButton);
    EXPECT_EQ(ws->state.CurrentPicture, 24);
    EXPECT_EQ(field(j.Edit1), "24.");
    EXPECT_EQ(drive.get(paths::AnswerFile(24)), "utolso\r\n");
    EXPECT_FALSE(ws->valasz->IsEdited());
}

// Only codes 1 (EV) and 11 (KM) get a help text here, and examples for pictures 14 and 15. Other
// codes and pictures, such as IV or picture 16, serve as the missing ones.
class PointerFeedbackTest : public MarkingTest {
protected:
    void SetUp() override {
        for (int k : {1, 11}) {
            drive.put(paths::HelpFolder + "help" + std::to_string(k) + ".txt", "help " + std::to_string(k));
            for (int n : {14, 15})
                drive.put(paths::ExamplesFolder + std::to_string(k) + "_" + std::to_string(n) + ".txt",
                          "example " + std::to_string(k) + " on " + std::to_string(n));
        }
        // The base class starts the program, so the texts are written before this call and the
        // current picture is set after it.
        MarkingTest::SetUp();
        ws->state.CurrentPicture = 14;
    }
    // From outside the buttons onto one, as the examiner's pointer comes.
    void pointAt(std::string_view code) {
        // Leaving for a field first makes the next move an entry onto the button, even when the
        // pointer already stood on it.
        QTest::mouseMove(jeloles().Edit1);
        QTest::mouseMove(button(code));
    }
    // Changes the files behind the program's back: a field shows "changed" only if its text has
    // been read again.
    void rewriteAllTexts() {
        for (int k : {1, 11}) {
            drive.put(paths::HelpFolder + "help" + std::to_string(k) + ".txt", "changed");
            for (int n : {14, 15})
                drive.put(paths::ExamplesFolder + std::to_string(k) + "_" + std::to_string(n) + ".txt",
                          "changed");
        }
    }
    std::string help() const { return shown(ws->InfoKeret->InfoAblak); }
    std::string example() const { return shown(ws->Peldatar->Memo1); }
};

TEST_F(PointerFeedbackTest, ThePointerShowsTheRowTheHelpAndTheExampleLoadingEachOnce) {
    pointAt("EV");
    EXPECT_EQ(jeloles().StringGrid1->firstVisibleRow(), 14);
    EXPECT_TRUE(jeloles().StringGrid1->isCellSelected(MarkColumn::OD, 14));
    EXPECT_EQ(help(), "help 1");
    EXPECT_EQ(example(), "example 1 on 14");
    EXPECT_EQ(ws->Peldatar->ExampleFile(), "c:\\kelmar\\fkt\\peldatar\\1_14.txt");
    EXPECT_EQ(ws->InfoKeret->MarkingHelpFile(), "c:\\kelmar\\fkt\\help\\help1.txt");

    rewriteAllTexts();
    // Moves within the same button change neither the code nor the picture, so nothing is loaded.
    QTest::mouseMove(button("EV"), {3, 3});
    QTest::mouseMove(button("EV"), {8, 9});
    EXPECT_EQ(help(), "help 1");  // not loaded again
    EXPECT_EQ(example(), "example 1 on 14");

    pointAt("KM");
    // The selected column follows the code: EV belongs to OD, KM to NP.
    EXPECT_TRUE(jeloles().StringGrid1->isCellSelected(MarkColumn::NP, 14));
    EXPECT_EQ(help(), "changed");
    EXPECT_EQ(example(), "changed");
    EXPECT_EQ(ws->Peldatar->ExampleFile(), "c:\\kelmar\\fkt\\peldatar\\11_14.txt");

    // The previous button does not change the example; the next pointing does.
    drive.put(paths::ExamplesFolder + "11_13.txt", "example 11 on 13");
    QTest::mouseClick(jeloles().BitBtn14, Qt::LeftButton);
    EXPECT_EQ(example(), "changed");
    // The code is KM as before, but the picture is now 13, and a change of either one is enough to
    // load the example again.
    pointAt("KM");
    EXPECT_EQ(example(), "example 11 on 13");
    EXPECT_EQ(jeloles().StringGrid1->firstVisibleRow(), 13);

    QTest::mouseClick(jeloles().BitBtn12, Qt::LeftButton);
    // In parenthesis mode the parenthesised column is selected, whatever column the code itself
    // belongs to.
    pointAt("KM");
    EXPECT_TRUE(jeloles().StringGrid1->isCellSelected(MarkColumn::Parenthesised, 13));
    // The selection is moved away by hand, so that pointing at the parenthesis button has to bring
    // it back.
    jeloles().StringGrid1->selectCell(MarkColumn::OD, 13);
    QTest::mouseMove(jeloles().BitBtn12);
    EXPECT_TRUE(jeloles().StringGrid1->isCellSelected(MarkColumn::Parenthesised, 13));

    ws->state.CurrentPicture = 24;
    pointAt("EV");
    EXPECT_LT(jeloles().StringGrid1->firstVisibleRow(), 24);  // as far as the grid scrolls
    EXPECT_GT(jeloles().StringGrid1->firstVisibleRow(), 14);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(PointerFeedbackTest, TheHiddenSaveButtonsWriteTheFieldsToTheirRememberedFiles) {
    EXPECT_TRUE(ws->Peldatar->Button1->isHidden());
    EXPECT_TRUE(ws->InfoKeret->Button1->isHidden());
    // Called directly, because a hidden button cannot be clicked. With no file remembered yet the
    // call must pass without a message, which the last line checks.
    ws->Peldatar->Button1Click();  // nothing shown yet: nothing to save
    pointAt("KM");
    ws->Peldatar->Memo1->setPlainText("uj pelda");
    ws->InfoKeret->InfoAblak->setPlainText("uj\nsugo");
    ws->Peldatar->Button1Click();
    ws->InfoKeret->Button1Click();
    // The file is the one remembered from pointing at KM on picture 14, and a closing line end is
    // added.
    EXPECT_EQ(drive.get(paths::ExamplesFolder + "11_14.txt"), "uj pelda\r\n");
    // The line break of the field is written as CR LF, as is the one added at the end.
    EXPECT_EQ(drive.get(paths::HelpFolder + "help11.txt"), "uj\r\nsugo\r\n");
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(PointerFeedbackTest, MissingTextsAreReportedOncePerChangeOfCodeOrPicture) {
    // A missing help text: one message until another code is pointed at; the field keeps its text.
    pointAt("EV");
    // IV has no help text, so this gives the single message and the field keeps the text of EV.
    pointAt("IV");
    EXPECT_EQ(platform.messages,
              std::vector<std::string>{hu("Hiányzik egy információs fájl, telepítse újra a programot")});
    EXPECT_EQ(help(), "help 1");
    QTest::mouseMove(button("IV"), {3, 3});
    EXPECT_EQ(platform.messages.size(), 1u);
    // Going to EV and back counts as a change of code, so the missing text is looked for and
    // reported again.
    pointAt("EV");
    pointAt("IV");
    EXPECT_EQ(platform.messages.size(), 2u);

    // An example missing from a damaged installation: the field says so, without a message box.
    platform.messages.clear();
    pointAt("EV");
    EXPECT_EQ(example(), "example 1 on 14");
    ws->state.CurrentPicture = 16;
    pointAt("EV");
    // The old example may not stay, since it would seem to belong to picture 16. The empty field
    // lets the placeholder show.
    EXPECT_EQ(example(), "");
    EXPECT_EQ(ws->Peldatar->Memo1->placeholderText(),
              ui::toQt(hu("Ehhez a jelhez ennél a képnél nincs példa.")));
    // The file now exists, but a move within the button does not look for it again; only a change
    // of code or picture does.
    drive.put(paths::ExamplesFolder + "1_16.txt", "late");
    QTest::mouseMove(button("EV"), {3, 3});
    EXPECT_EQ(example(), "");  // tried once per change
    ws->state.CurrentPicture = 15;
    pointAt("EV");
    EXPECT_EQ(example(), "example 1 on 15");
    EXPECT_TRUE(platform.messages.empty());
}

}  // namespace
}  // namespace fkt
