/*
 * Drives the list editor inside the started program and checks the text files it reads and writes.
 * The personal-data form carries the list kind, activating the editor loads the file of that kind
 * into the memo, and "Kész" writes the memo back. The kind must therefore be set before the
 * activation and the edits made after it. Files hold CP1250 text with CR LF, the memo Unicode with
 * plain newlines, so expectations come in both forms.
 */
#include "personal/vv.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "personal/szem_ad.h"
#include "platform/cp1250.h"
#include "shell/fo_menu.h"
#include "support/app_fixture.h"
#include "ui/text.h"

namespace fkt {
namespace {

using test::AppTest;

const char* const kExaminers = "c:\\kelmar\\fkt\\vv.txt";
const char* const kSchooling = "c:\\kelmar\\fkt\\isk.txt";

class ListEditorTest : public AppTest {
protected:
    TVV_lista& editor() { return *ws->VV_lista; }
    // Opens the editor for a list, as a double click in the personal-data form does.
    void openFor(const char* kind) {
        ws->SzemAd->ListKind = kind;
        editor().show();
        test::activate(editor());
    }
    // The form takes the activation first, so that the editor really loses and regains it.
    void reactivate() {
        test::activate(*ws->SzemAd);
        test::activate(editor());
    }
};

TEST_F(ListEditorTest, AnAddedExaminerShowsInTheDropDownList) {
    startProgram();
    ws->SzemAd->show();
    test::activate(*ws->SzemAd);
    QTest::mouseDClick(ws->SzemAd->ComboBox1->lineEdit(), Qt::LeftButton);
    test::activate(editor());
    EXPECT_EQ(editor().Memo1->toPlainText(), QString::fromUtf8("dr. Kiss Anna\nNagy Péter"));
    // Return splits the line at the caret, so the caret goes behind "Péter" before the new name is
    // added.
    QTextCursor end = editor().Memo1->textCursor();
    end.movePosition(QTextCursor::End);
    editor().Memo1->setTextCursor(end);
    QTest::keyClick(editor().Memo1, Qt::Key_Return);
    editor().Memo1->insertPlainText(QString::fromUtf8("Szabó Ödön"));
    QTest::mouseClick(editor().kesz, Qt::LeftButton);
    EXPECT_FALSE(editor().isVisible());
    // The memo has no newline at its end, but the file ends its last line with CR LF too.
    EXPECT_EQ(drive.get(kExaminers), hu("dr. Kiss Anna\r\nNagy Péter\r\nSzabó Ödön\r\n"));

    DropDownList* list = ws->SzemAd->ComboBox1;
    list->showPopup();
    list->hidePopup();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(2), QString::fromUtf8("Szabó Ödön"));
}

TEST_F(ListEditorTest, TheListKindChosenLastDecidesAtTheNextActivation) {
    startProgram();
    openFor("vv");
    editor().Memo1->setPlainText("unsaved");
    reactivate();  // edits not stored with "Kész" are lost
    EXPECT_EQ(editor().Memo1->toPlainText(), QString::fromUtf8("dr. Kiss Anna\nNagy Péter"));

    ws->SzemAd->ListKind = "isk";
    reactivate();
    EXPECT_EQ(editor().Memo1->toPlainText(), QString::fromUtf8("8 általános\ngimnázium\negyetem"));
    // The caption still speaks of the examiners, although the schooling list is loaded.
    EXPECT_EQ(editor().caption(), hu("Vizsgálatvezetők listájának módosítása"));
    editor().Memo1->setPlainText("egyetem\n\nPhD");
    editor().keszClick();
    // The empty line in the middle is kept, as a CR LF of its own.
    EXPECT_EQ(drive.get(kSchooling), "egyetem\r\n\r\nPhD\r\n");
    EXPECT_EQ(drive.get(kExaminers), hu("dr. Kiss Anna\r\nNagy Péter\r\n"));
}

TEST_F(ListEditorTest, AMissingListIsReportedTheTextKeptAndKeszCreatesIt) {
    startProgram();
    openFor("isk");
    // The file goes only after a first load, so the memo has a text to keep.
    std::filesystem::remove(drive.drive().hostPath(kSchooling));
    reactivate();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].find("isk.txt"), std::string::npos);
    EXPECT_EQ(editor().Memo1->toPlainText(), QString::fromUtf8("8 általános\ngimnázium\negyetem"));
    editor().keszClick();
    EXPECT_EQ(drive.get(kSchooling), hu("8 általános\r\ngimnázium\r\negyetem\r\n"));
}

}  // namespace
}  // namespace fkt
