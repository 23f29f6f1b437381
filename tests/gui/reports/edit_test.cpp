/*
 * Checks the window that composes a text protocol, shows it in a memo, and saves or prints it.
 * Activation stores the answer being typed, writes the protocol file anew from the personal data,
 * marks and answer files, and loads it into the memo. Saving and printing then work from the memo,
 * so edits reach the chosen file or the printer, but never the protocol file, and are lost at the
 * next activation. The fixture's platform answers the dialogs and records messages, calls and
 * printed lines.
 */
#include "reports/edit.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

#include "marking/valaszok.h"
#include "model/paths.h"
#include "platform/cp1250.h"
#include "platform/text_file.h"
#include "reports/notes.h"
#include "shell/fo_menu.h"
#include "support/app_fixture.h"
#include "ui/text.h"

namespace fkt {
namespace {

const std::string kProtocol = "c:\\kelmar\\fkt\\doc\\jkv.txt";

class TextProtocolTest : public test::AppTest {
protected:
    TextProtocolTest() {
        startProgram();
        // The name is held in CP1250, where \xC9 is "É"; the escape ends at the "v", which is no
        // hex digit.
        ws->exam.personal().name = "Kiss \xC9va";
        ws->exam.marks().setCell(MarkColumn::OD, 2, "EV");
        ws->exam.marks().setCell(MarkColumn::NP, 2, "KI");
        drive.put(paths::AnswerFile(2), "Nem baj.\r\nMajd holnap.\r\n");
    }
    TFKTjkv& jkv() { return *ws->FKTjkv; }
    // Shows the window and makes it the active one, as the results sheet's menu item and a click do.
    void open() {
        jkv().show();
        test::activate(jkv());
    }
    // The memo's text in CP1250 with plain newlines, so it compares with hu() strings but not byte
    // for byte with a file.
    std::string memo() { return ui::fromQt(jkv().Memo1->toPlainText()); }
};

TEST_F(TextProtocolTest, EveryActivationComposesTheFileAnewAndLoadsIt) {
    // An answer still being typed is saved first, so the protocol holds it.
    ws->state.CurrentAnswerFile = paths::AnswerFile(5);
    QTest::keyClicks(ws->valasz->Memo1, "gepelt");
    open();
    const std::string file = drive.get(kProtocol);
    // 30 counts CP1250 bytes, one for each letter: 20 up to the name, 8 for "Kiss Éva" and 2 for
    // CR LF.
    EXPECT_EQ(file.substr(0, 30), hu("A vizsgált személy: Kiss Éva\r\n"));
    // Each mark is followed by a comma and a space, the last one too, and the next table's heading
    // comes straight after.
    EXPECT_NE(file.find(hu("2. tábla\r\nNem baj.\r\nMajd holnap.\r\njelölések: EV, KI, \r\n3. tábla\r\n")),
              std::string::npos);
    // Without marks the label still stands, with nothing behind it.
    EXPECT_NE(file.find(hu("5. tábla\r\ngepelt\r\njelölések: \r\n")), std::string::npos);
    // Compared line by line, because the file has CR LF and the memo plain newlines.
    EXPECT_EQ(ui::linesFromQt(jkv().Memo1->toPlainText()), platform::splitLines(file));
    EXPECT_EQ(drive.get(paths::AnswerFile(5)), "gepelt\r\n");

    // An edit is lost when the user comes back from another window.
    jkv().Memo1->moveCursor(QTextCursor::Start);
    QTest::keyClicks(jkv().Memo1, "XX");
    ws->exam.personal().name = "Nagy";
    test::activate(*ws->fomenu);
    test::activate(jkv());
    // 20 bytes up to the name and 4 for "Nagy".
    EXPECT_EQ(memo().substr(0, 24), hu("A vizsgált személy: Nagy"));
    EXPECT_EQ(memo().find("XX"), std::string::npos);
}

TEST_F(TextProtocolTest, AMissingAnswerFileStopsTheCompositionAndKeepsMemoAndFile) {
    open();
    const std::string before = memo();
    const std::string fileBefore = drive.get(kProtocol);
    std::filesystem::remove(drive.drive().hostPath(paths::AnswerFile(7)));
    // The name stands in the first line, so a composition that wrote anything before it reached
    // table 7 would show in the comparisons below.
    ws->exam.personal().name = "Nagy";
    test::activate(*ws->fomenu);
    test::activate(jkv());
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].find("7.val"), std::string::npos);
    EXPECT_EQ(memo(), before);
    EXPECT_EQ(drive.get(kProtocol), fileBefore);
}

TEST_F(TextProtocolTest, SaveWritesTheMemoToTheChosenFileOnly) {
    open();
    jkv().Memo1->setPlainText(QString::fromUtf8("saját\nszöveg"));
    const std::string protocol = drive.get(kProtocol);
    // The answers are used up in order: the first click gets no file, the second the path.
    platform.fileChoices = {std::nullopt, std::string("c:\\kelmar\\fkt\\doc\\kiss.txt")};
    QTest::mouseClick(jkv().Ment_gomb, Qt::LeftButton);  // cancelled
    EXPECT_FALSE(drive.has("c:\\kelmar\\fkt\\doc\\kiss.txt"));
    QTest::mouseClick(jkv().Ment_gomb, Qt::LeftButton);
    EXPECT_EQ(drive.get("c:\\kelmar\\fkt\\doc\\kiss.txt"), hu("saját\r\nszöveg\r\n"));
    EXPECT_EQ(drive.get(kProtocol), protocol);
    EXPECT_EQ(memo(), hu("saját\nszöveg"));

    ASSERT_EQ(platform.dialogs.size(), 2u);
    const ui::FileDialogOptions& o = platform.dialogs[0];
    EXPECT_EQ(o.title, hu("FKT jkv. mentése szövegfájlba"));
    EXPECT_EQ(o.filter, hu("szövegfájlok|*.txt"));
    EXPECT_EQ(o.defaultExt, "txt");
    EXPECT_EQ(o.fileName, "NoName");
    EXPECT_EQ(o.initialDir, "c:\\kelmar\\fkt\\doc");
}

TEST_F(TextProtocolTest, PrintingSendsTheDisplayedLinesEachAfterFiveSpaces) {
    open();
    platform.printDialogAnswer = false;
    QTest::mouseClick(jkv().SpeedButton1, Qt::LeftButton);
    // The print dialog is reached after the printer setup; its refusal ends the run before a line
    // is sent.
    EXPECT_EQ(platform.calls, (std::vector<std::string>{"printerSetup", "print"}));
    EXPECT_EQ(platform.printDocuments, std::vector<std::string>(2, hu("FKT jegyzőkönyv")));
    EXPECT_TRUE(platform.printedLines.empty());

    // A line longer than the memo is wide goes out as the pieces the memo shows.
    const QString longLine = QString("szo ").repeated(60).trimmed();
    // The long line has 60 * 4 - 1 = 239 characters, since trimming takes the last space.
    jkv().Memo1->setPlainText("elso\n" + longLine + "\n\nutolso");
    platform.printerSetupAnswer = false;  // printing goes on with the settings in force
    platform.printDialogAnswer = true;
    QTest::mouseClick(jkv().SpeedButton1, Qt::LeftButton);
    ASSERT_EQ(platform.printedLines.size(), 1u);
    const std::vector<std::string>& printed = platform.printedLines[0];
    // "elso", the empty line and "utolso" make 3, so more than 5 means that the long line was
    // split into at least three pieces.
    ASSERT_GT(printed.size(), 5u);
    for (const std::string& l : printed) EXPECT_EQ(l.substr(0, 5), "     ");
    EXPECT_EQ(printed.front(), "     elso");
    // An empty line is sent as the five spaces alone.
    EXPECT_EQ(printed[printed.size() - 2], "     ");
    EXPECT_EQ(printed.back(), "     utolso");
    std::string joined;
    // Leaves out "elso" in front and the last two entries. The pieces keep the spaces at which
    // they were broken, so joining them without a separator gives the line back.
    for (std::size_t i = 1; i + 2 < printed.size(); ++i) joined += printed[i].substr(5);
    EXPECT_EQ(joined, ui::fromQt(longLine));

    jkv().Memo1->clear();
    // The calls of the earlier clicks are still recorded and would be counted again.
    platform.calls.clear();
    QTest::mouseClick(jkv().SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(platform.calls, (std::vector<std::string>{"printerSetup", "print"}));  // nothing to send
}

TEST_F(TextProtocolTest, NoteszInsertsTheWholeNotepadAtTheCaret) {
    open();
    jkv().Memo1->setPlainText("elotte utana");
    QTextCursor c = jkv().Memo1->textCursor();
    // "elotte" fills positions 0 to 5, so 6 to 7 selects the space.
    c.setPosition(6);
    c.setPosition(7, QTextCursor::KeepAnchor);  // the space is replaced
    jkv().Memo1->setTextCursor(c);
    QTest::mouseClick(jkv().Notesz_Gomb, Qt::LeftButton);  // an empty notepad inserts nothing
    // The selected space is still there: with nothing to insert, the selection is not deleted
    // either.
    EXPECT_EQ(memo(), "elotte utana");

    ws->Notesz->Memo1->setPlainText(QString::fromUtf8("jegyzet\nmásik\n"));
    QTest::mouseClick(jkv().Notesz_Gomb, Qt::LeftButton);
    // The notepad's closing newline comes along, which puts "utana" on a line of its own.
    EXPECT_EQ(memo(), hu("elottejegyzet\nmásik\nutana"));
    EXPECT_EQ(platform.clipboard, hu("jegyzet\nmásik\n"));
}

TEST_F(TextProtocolTest, BezarHidesAndTheWindowHasItsButtons) {
    open();
    EXPECT_EQ(jkv().Notesz_Gomb->text(), "Notesz");
    EXPECT_EQ(jkv().Ment_gomb->text(), "Ment");
    EXPECT_EQ(jkv().SpeedButton1->text(), "Nyomtat");
    EXPECT_TRUE(jkv().SpeedButton1->font().bold());
    EXPECT_EQ(jkv().Bezar_gomb->text(), QString::fromUtf8("Bezár"));
    QTest::mouseClick(jkv().Bezar_gomb, Qt::LeftButton);
    EXPECT_FALSE(jkv().isVisible());
}

}  // namespace
}  // namespace fkt
