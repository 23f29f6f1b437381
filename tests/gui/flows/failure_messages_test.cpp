// Saving, the export and "Noteszbe" say nothing when they work; when the file cannot be written, each one
// shows a message naming it.
#include <gtest/gtest.h>

#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <filesystem>
#include <functional>

#include "model/paths.h"
#include "platform/cp1250.h"
#include "reports/edit.h"
#include "reports/help.h"
#include "reports/minos.h"
#include "reports/r_inf.h"
#include "results/lookups.h"
#include "shell/fo_menu.h"
#include "support/app_fixture.h"

namespace fkt {
namespace {

namespace fs = std::filesystem;

// textCursor() hands out a copy, so the selection shows only once the cursor is set back on the
// memo.
void SelectAll(QPlainTextEdit& memo) {
    QTextCursor c = memo.textCursor();
    c.select(QTextCursor::Document);
    memo.setTextCursor(c);
}

class FailureMessagesTest : public test::AppTest {
protected:
    // The two texts go onto the drive before the program starts; the help window and the short
    // information later open them and copy from them.
    FailureMessagesTest() {
        drive.put("c:\\kelmar\\fkt\\help\\irod_2.txt", hu("Útmutató szöveg\r\n"));
        drive.put("c:\\kelmar\\fkt\\help\\egy_KI.txt", hu("Önhibáztatás\r\n"));
        startProgram();
        unlock();
    }
    // The notepad file cannot be written: a folder stands in its place.
    void blockNotepad() { fs::create_directories(drive.drive().hostPath(paths::NotepadFile)); }
};

TEST_F(FailureMessagesTest, AFileThatCannotBeWrittenIsNamedInAMessage) {
    // Nothing here creates this folder, so a file chosen inside it cannot be written.
    const std::string missing = "c:\\kelmar\\nincs\\";
    struct Case {
        const char* what;
        std::string named;
        // The actions capture the locals of the test by reference and run in the loop below, while
        // these are still alive.
        std::function<void()> act;
    } cases[] = {
        {"Mentés", missing + "ABC.fkt",
         [&] {
             platform.fileChoices = {missing + "ABC.fkt"};
             ws->fomenu->Ment1->trigger();
         }},
        {"Mentés EXCEL-hez", missing + "ki.txt",
         [&] {
             platform.fileChoices = {missing + "ki.txt"};
             ws->fomenu->MentsEXCELhez1->trigger();
         }},
        {"text protocol Ment", missing + "jkv.txt",
         [&] {
             ws->FKTjkv->show();
             test::activate(*ws->FKTjkv);
             platform.fileChoices = {missing + "jkv.txt"};
             QTest::mouseClick(ws->FKTjkv->Ment_gomb, Qt::LeftButton);
         }},
        {"Noteszbe of the help window", "notesz.txt",
         [&] {
             ws->HelpAblak->OpenGuide("c:\\kelmar\\fkt\\help\\irod_2.txt");
             test::activate(*ws->HelpAblak);
             SelectAll(*ws->HelpAblak->Memo1);
             // Setting the cursor in code sends no mouse event, so the release that ends a drag is
             // sent separately, to the viewport, where a text edit receives its mouse events.
             QTest::mouseRelease(ws->HelpAblak->Memo1->viewport(), Qt::LeftButton, {}, {5, 5});  // drag's end
             blockNotepad();
             ws->HelpAblak->Noteszbe1->trigger();
         }},
        {"Noteszbe of the short information", "notesz.txt",
         [&] {
             ws->Rovid_inf->ShowShortInfo(
                 {"c:\\kelmar\\fkt\\help\\egy_KI.txt", "KI", "47", "norm.", hu("átlagos")});
             SelectAll(*ws->Rovid_inf->Memo1);
             blockNotepad();
             QTest::mouseClick(ws->Rovid_inf->Notesz_Gomb, Qt::LeftButton);
         }},
        {"Noteszbe of the situation analysis", "notesz.txt",
         [&] {
             // The memo is filled by hand, without running an analysis, since only the copying
             // into the notepad file matters here.
             ws->Minos_elemz->Memo1->setPlainText(QString::fromUtf8("Helyzetelemzés"));
             SelectAll(*ws->Minos_elemz->Memo1);
             blockNotepad();
             QTest::mouseClick(ws->Minos_elemz->Notesz_Gomb, Qt::LeftButton);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes away the folder that the previous case put in the notepad file's place, and does
        // nothing when there is none. Each notepad case then blocks the path itself, right before
        // its action.
        fs::remove_all(drive.drive().hostPath(paths::NotepadFile));
        // Messages add up over the cases; clearing them makes the count of one below belong to
        // this case alone.
        platform.messages.clear();
        c.act();
        // Asserted, not just expected, because the next line reads the first message.
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_NE(platform.messages[0].find(c.named), std::string::npos) << platform.messages[0];
        // A name still queued here would mean that the action never asked for its file, and the
        // next case would take it. The notepad cases queue none.
        EXPECT_TRUE(platform.fileChoices.empty());
    }
}

}  // namespace
}  // namespace fkt
