#include "reports/help.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <cerrno>
#include <filesystem>

#include "model/paths.h"
#include "platform/cp1250.h"
#include "platform/text_file.h"
#include "reports/notes.h"
#include "shell/fo_menu.h"
#include "support/app_fixture.h"
#include "support/fault_injection.h"
#include "ui/guarded.h"
#include "ui/text.h"

namespace fkt {
namespace {

const std::string kNotes = "c:\\kelmar\\fkt\\notesz.txt";
const std::string kGuide2 = "c:\\kelmar\\fkt\\help\\irod_2.txt";
const std::string kGuide3 = "c:\\kelmar\\fkt\\help\\irod_3.txt";

// Selects the characters from..from+count of the memo, as a drag would.
void Select(QPlainTextEdit& memo, int from, int count) {
    QTextCursor c = memo.textCursor();
    c.setPosition(from);
    c.setPosition(from + count, QTextCursor::KeepAnchor);
    memo.setTextCursor(c);
}

class NotepadTest : public test::AppTest {
protected:
    // A memo of another window holding text, with part of it selected.
    void SelectInSource(const char* text, int from, int count) {
        source.setPlainText(QString::fromUtf8(text));
        Select(source, from, count);
    }
    QString notepad() const { return ws->Notesz->Memo1->toPlainText(); }
    // "Noteszbe" as the windows run it, under the general error handler.
    void Append() {
        ui::runGuarded(platform, [this] { ws->Notesz->AppendToNotepad(source); });
    }

    QPlainTextEdit source;
};

TEST_F(NotepadTest, IntoAnEmptyNotepadThePassageAndItsSeparatorLine) {
    startProgram();
    SelectInSource("egy sz\xC3\xB3 itt", 4, 3);  // "szó"
    ws->Notesz->AppendToNotepad(source);
    EXPECT_EQ(notepad(), QString::fromUtf8("sz\xC3\xB3\n"));
    EXPECT_EQ(drive.get(kNotes), "sz\xF3\r\n\r\n");
    EXPECT_EQ(platform.clipboard, "sz\xF3");

    // Reading the file back gives the same text: the separator does not grow at each load.
    ws->Notesz->show();
    test::activate(*ws->Notesz);
    EXPECT_EQ(notepad(), QString::fromUtf8("sz\xC3\xB3\n"));
}

TEST_F(NotepadTest, EarlierNotesAreKeptEvenBeforeTheWindowWasOpenedAndPassagesFollowInOrder) {
    drive.put(kNotes, "r\xE9gi\r\njegyzet\r\n");
    startProgram();
    SelectInSource("els\xC5\x91 m\xC3\xA1sodik", 0, 4);  // "első"
    ws->Notesz->AppendToNotepad(source);
    Select(source, 5, 7);  // "második"
    ws->Notesz->AppendToNotepad(source);
    const std::string expected = "r\xE9gi\r\njegyzet\r\nels\xF5\r\n\r\nm\xE1sodik\r\n\r\n";
    EXPECT_EQ(drive.get(kNotes), expected);

    ws->Notesz->show();
    test::activate(*ws->Notesz);
    Select(source, 0, 4);
    ws->Notesz->AppendToNotepad(source);
    EXPECT_EQ(drive.get(kNotes), expected + "els\xF5\r\n\r\n");
}

TEST_F(NotepadTest, NothingSelectedAddsNothingAndTypedTextIsLostAtTheNextActivation) {
    drive.put(kNotes, "jegyzet\r\n");
    startProgram();
    SelectInSource("semmi", 2, 0);
    ws->Notesz->AppendToNotepad(source);
    EXPECT_EQ(drive.get(kNotes), "jegyzet\r\n");
    EXPECT_EQ(platform.clipboard, "");

    ws->Notesz->show();
    test::activate(*ws->Notesz);
    QTest::keyClicks(ws->Notesz->Memo1, "gepelt");
    test::activate(*ws->fomenu);
    test::activate(*ws->Notesz);
    EXPECT_EQ(notepad(), "jegyzet");

    std::filesystem::remove(drive.drive().hostPath(kNotes));
    test::activate(*ws->fomenu);
    test::activate(*ws->Notesz);
    EXPECT_EQ(notepad(), "");
    EXPECT_TRUE(platform.messages.empty());
}

// A notepad that could not be loaded is never written over: "Noteszbe" tells why and leaves the file as it
// was (a 16 MiB + 1 notepad used to become the new passage alone). Once it can be read, the passage joins
// the notes.
TEST_F(NotepadTest, ANotepadThatCouldNotBeLoadedIsNeverWrittenOver) {
    const std::filesystem::path host = drive.drive().hostPath(kNotes);
    drive.put(kNotes, "r\xE9gi jegyzet\r\n");
    {
        const test::FileSystemFault unreadable =
            test::FileSystemFault::Failing(host, EIO, test::FileSystemFault::Opens::All);
        startProgram();
        ASSERT_EQ(platform.messages.size(), 1u);  // said at start
        SelectInSource("egy sz\xC3\xB3 itt", 4, 3);
        Append();
        ASSERT_EQ(platform.messages.size(), 2u);
        EXPECT_NE(platform.messages[1].find(kNotes), std::string::npos) << platform.messages[1];
        EXPECT_NE(platform.messages[1].find(hu("nem került a noteszbe")), std::string::npos);
    }
    EXPECT_EQ(drive.get(kNotes), "r\xE9gi jegyzet\r\n");
    EXPECT_EQ(platform.clipboard, "sz\xF3");  // the passage is not lost

    Append();  // readable again: loaded first, then added
    EXPECT_EQ(drive.get(kNotes), "r\xE9gi jegyzet\r\nsz\xF3\r\n\r\n");
    EXPECT_EQ(platform.messages.size(), 2u);

    std::filesystem::resize_file(host, platform::kLongTextLimit + 1);  // too large to be read
    test::activate(*ws->Notesz);
    ASSERT_EQ(platform.messages.size(), 3u);
    Append();
    ASSERT_EQ(platform.messages.size(), 4u);
    EXPECT_EQ(std::filesystem::file_size(host), platform::kLongTextLimit + 1);
    EXPECT_TRUE(drive.get(kNotes).starts_with("r\xE9gi jegyzet\r\nsz\xF3\r\n\r\n"));
}

// An append never makes the notepad larger than it may be read.
TEST_F(NotepadTest, AnAppendNeverGrowsTheNotepadPastItsLimit) {
    const std::string line((1 << 16) - 2, 'x');
    std::string notes;
    while (notes.size() + line.size() + 2 <= platform::kLongTextLimit - 5) notes += line + "\r\n";
    notes += std::string(platform::kLongTextLimit - 5 - notes.size() - 2, 'y') + "\r\n";  // 5 bytes left
    drive.put(kNotes, notes);
    startProgram();
    SelectInSource("abc", 0, 2);
    Append();  // "ab", CR LF and the separator's CR LF would need 6
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].find("16 MiB"), std::string::npos) << platform.messages[0];
    EXPECT_EQ(drive.get(kNotes), notes);

    SelectInSource("abc", 0, 1);
    Append();  // "a": exactly the limit
    EXPECT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(drive.get(kNotes), notes + "a\r\n\r\n");
}

class HelpWindowTest : public test::AppTest {
protected:
    HelpWindowTest() {
        drive.put(kGuide2, "A jel\xF6l\xE9s\r\nm\xE1sodik sor\r\n");
        drive.put(kGuide3, "Feldolgoz\xE1s\r\n");
        startProgram();
        unlock();
    }
    THelpAblak& help() { return *ws->HelpAblak; }
};

TEST_F(HelpWindowTest, MenuItemsCarryTheirCaptionsHintsAndShortcuts) {
    EXPECT_EQ(help().ments1->text(), QString::fromUtf8("&Mentés"));
    EXPECT_EQ(help().ments1->toolTip(), QString::fromUtf8("menti a változásokat"));
    EXPECT_EQ(help().ments1->shortcut(), QKeySequence("Ctrl+M"));
    EXPECT_EQ(help().Noteszbe1->text(), "&Noteszbe");
    EXPECT_EQ(help().Noteszbe1->toolTip(), QString::fromUtf8("a kijelölt részt a noteszbe másolja"));
    EXPECT_EQ(help().Noteszbe1->shortcut(), QKeySequence("Ctrl+N"));
    EXPECT_EQ(help().Memo1->font().family(), "Courier New");
    EXPECT_EQ(help().Memo1->palette().color(QPalette::Text), QColor(0, 0, 128));
    EXPECT_FALSE(help().Memo1->tabChangesFocus());
}

TEST_F(HelpWindowTest, OpeningAGuideLoadsItAndTheMenuFollowsEditsSelectionsAndSaving) {
    ws->fomenu->Ajells1->trigger();
    EXPECT_TRUE(help().isVisible());
    EXPECT_EQ(ws->state.HelpFile, kGuide2);
    EXPECT_EQ(ui::fromQt(help().Memo1->toPlainText()), "A jel\xF6l\xE9s\nm\xE1sodik sor");
    EXPECT_FALSE(help().ments1->isEnabled());
    test::activate(help());
    EXPECT_EQ(help().caption(), kGuide2);
    EXPECT_FALSE(help().ments1->isEnabled());
    EXPECT_FALSE(help().Noteszbe1->isEnabled());

    // A release with a selection enables "&Noteszbe", one without disables it.
    Select(*help().Memo1, 2, 5);
    QTest::mouseRelease(help().Memo1->viewport(), Qt::LeftButton, {}, {5, 5});
    EXPECT_TRUE(help().Noteszbe1->isEnabled());
    Select(*help().Memo1, 2, 0);
    QTest::mouseRelease(help().Memo1->viewport(), Qt::LeftButton, {}, {5, 5});
    EXPECT_FALSE(help().Noteszbe1->isEnabled());
    Select(*help().Memo1, 2, 5);
    QTest::keyClick(help().Memo1, Qt::Key_Right, Qt::ShiftModifier);  // the keyboard leaves it as it was
    EXPECT_FALSE(help().Noteszbe1->isEnabled());
    QTest::mouseRelease(&help(), Qt::LeftButton, {}, {help().width() / 2, help().height() - 3});
    EXPECT_TRUE(help().Noteszbe1->isEnabled());
    QTest::keyClick(help().Memo1, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(drive.get(kNotes), "jel\xF6l\xE9\r\n\r\n");  // the selection as the keys extended it
    EXPECT_FALSE(help().Noteszbe1->isEnabled());

    // A figure of the results sheet moves HelpFile; "&Mentés" still writes the guide's own file.
    ws->state.HelpFile = "c:\\kelmar\\fkt\\help\\egy_KI.txt";
    help().Memo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(help().Memo1, " X");
    EXPECT_TRUE(help().ments1->isEnabled());
    QTest::keyClick(help().Memo1, Qt::Key_M, Qt::ControlModifier);
    EXPECT_FALSE(help().ments1->isEnabled());
    EXPECT_EQ(drive.get(kGuide2), "A jel\xF6l\xE9s\r\nm\xE1sodik sor X\r\n");
    EXPECT_FALSE(drive.has("c:\\kelmar\\fkt\\help\\egy_KI.txt"));
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(HelpWindowTest, AMissingGuideIsReportedAndTheWindowKeepsItsTextAndFile) {
    ws->fomenu->Feldolgozs1->trigger();
    test::activate(help());
    platform.calls.clear();
    ws->fomenu->Dominelrend1->trigger();  // irod_1.txt is not installed
    EXPECT_EQ(platform.messages,
              std::vector<std::string>{hu("Hiányzik egy fájl, telepítse újra a programot!")});
    EXPECT_TRUE(help().isVisible());
    EXPECT_EQ(ws->state.HelpFile, "c:\\kelmar\\fkt\\help\\irod_1.txt");
    EXPECT_EQ(help().guideFile(), kGuide3);
    EXPECT_EQ(ui::fromQt(help().Memo1->toPlainText()), "Feldolgoz\xE1s");
    test::activate(*ws->fomenu);
    test::activate(help());
    EXPECT_EQ(help().caption(), kGuide3);
    EXPECT_FALSE(help().ments1->isEnabled());
}

// "Évek múlva" opens the shipped text on the practice over the years, as the other guides open theirs.
TEST_F(HelpWindowTest, TheYearsLaterGuideOpensTheShippedText) {
    drive.installShippedTree();
    ws->fomenu->vekmlva1->trigger();
    EXPECT_TRUE(help().isVisible());
    EXPECT_EQ(help().guideFile(), "c:\\kelmar\\fkt\\help\\irod_6.txt");
    const std::string text = ui::fromQt(help().Memo1->toPlainText());
    EXPECT_TRUE(text.starts_with(hu("Évek múlva\n"))) << text.substr(0, 40);
    for (const char* topic : {"fkt-regi-", "FAT", "csak olvasható", "archivum mappa", "biztonsági mentés"})
        EXPECT_NE(text.find(hu(topic)), std::string::npos) << topic;
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(HelpWindowTest, WithoutAGuideOfItsOwnTheWindowHasNothingToSave) {
    ws->fomenu->Dominelrend1->trigger();
    QTest::keyClicks(help().Memo1, "valami");
    EXPECT_FALSE(help().ments1->isEnabled());
    help().Ment_gombClick();
    EXPECT_EQ(platform.messages.size(), 1u);  // the missing guide only
}

}  // namespace
}  // namespace fkt
