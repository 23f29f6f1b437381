/*
 * Checks how text is cleaned before a field holds it, first by calling CleanInput and
 * RefusalMessage alone and then in the running program. TextInputsTest starts the program, finds a
 * text area by the names of its window and itself, and pastes into it over the clipboard. The
 * outcome is read where it shows: in the text area, in the platform's count of beeps, in the
 * tooltip and in the saved file. The beep count runs on within a test, so a test that expects a
 * number must know where it started.
 */
#include "ui/input_filter.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolTip>

#include "marking/valaszok.h"
#include "model/paths.h"
#include "personal/szem_ad.h"
#include "personal/vv.h"
#include "platform/cp1250.h"
#include "platform/text_file.h"
#include "shell/fo_menu.h"
#include "support/app_fixture.h"
#include "ui/text.h"

namespace fkt {
namespace {

using ui::InputKind;

TEST(InputFilter, CleansWhatEachKindOfFieldCannotHold) {
    const QString emoji = QString::fromUtf8("😀");
    // In a Line field a line break becomes one space, and "\r\n" counts as one break:
    // "a\r\nb\nc\rd" gives "a b c d" with nothing refused. The kinds differ on the same character:
    // U+0085 becomes a space in a Line field but is refused in a Text field, and \x01 is refused
    // in a Lines field but kept in a Text field.
    struct Case {
        const char* what;
        QString typed;
        InputKind kind;
        QString kept, refused;
    } cases[] = {
        {"line breaks in a field", "a\r\nb\nc\rd", InputKind::Line, "a b c d", ""},
        {"Unicode line breaks in a field", QString::fromUtf8("a\u2028b\u2029c\u0085d"), InputKind::Line,
         "a b c d", ""},
        {"a tab in a field", "a\tb", InputKind::Line, "a b", ""},
        {"control characters in a field", QString::fromUtf8("a\x07\x1b\x7f\u0081b"), InputKind::Line, "ab",
         QString::fromUtf8("\x07\x1b\x7f\u0081")},
        {"outside the code page, each once", QString::fromUtf8("Жa") + emoji + QString::fromUtf8("Жb"),
         InputKind::Line, "ab", QString::fromUtf8("Ж") + emoji},
        {"the code page's own letters and signs", QString::fromUtf8("őŰ€„”–ˇ"), InputKind::Line,
         QString::fromUtf8("őŰ€„”–ˇ"), ""},
        {"a list keeps its line breaks", "a\r\nb\tc\x01", InputKind::Lines, "a\r\nb c", "\x01"},
        {"a memo takes no line break outside the code page", QString::fromUtf8("a\u0085b"), InputKind::Text,
         "ab", QString::fromUtf8("\u0085")},
        {"free text keeps tabs and line breaks", QString::fromUtf8("a\tb\nc\x01Ж"), InputKind::Text,
         "a\tb\nc\x01", QString::fromUtf8("Ж")},
        {"a lone surrogate", QString(QChar(0xD83D)) + "a", InputKind::Text, "a", QString(QChar(0xD83D))},
    };
    for (const auto& c : cases) {
        const ui::CleanedInput cleaned = ui::CleanInput(c.typed, c.kind);
        EXPECT_EQ(cleaned.text, c.kept) << c.what;
        EXPECT_EQ(cleaned.refused, c.refused) << c.what;
    }
    // The emoji is two UTF-16 units in the QString but is named once, by its code point U+1F600.
    // The control character has no glyph to quote, so words stand in its place.
    EXPECT_EQ(ui::RefusalMessage(QString::fromUtf8("Ж") + emoji + "\x07"),
              QString::fromUtf8("Nem írható be: „Ж” (U+0416), „😀” (U+1F600), vezérlőkarakter (U+0007).\n"
                                "A program csak a közép-európai (1250-es) kódlap betűit és jeleit tudja "
                                "tárolni.\nVezérlőkarakter itt nem állhat."));
}

class TextInputsTest : public test::AppTest {
protected:
    void SetUp() override {
        startProgram();
        unlock();
    }

    // Gives nullptr when no window has the name or the window holds no such text area, so the
    // caller must check the result before using it.
    QPlainTextEdit* memo(const char* window, const char* name) {
        for (ui::Form* w : ws->windows())
            if (w->objectName() == window) return w->findChild<QPlainTextEdit*>(name);
        return nullptr;
    }

    // The text goes over the clipboard so that it enters by the text area's own paste and not by
    // setPlainText. Whatever the clipboard held before is lost.
    static void paste(QPlainTextEdit* memo, const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        memo->paste();
    }
};

// Every text area of the program refuses, where it is typed or pasted, a character that would be saved as
// "?".
TEST_F(TextInputsTest, EveryMemoRefusesCharactersOutsideTheCodePage) {
    struct Memo {
        const char* window;
        const char* memo;
    } memos[] = {
        {"valasz", "Memo1"},        {"vv_instr", "Memo1"},    {"Peldatar", "Memo1"},
        {"InfoKeret", "InfoAblak"}, {"Notesz", "Memo1"},      {"HelpAblak", "Memo1"},
        {"FKTjkv", "Memo1"},        {"Minos_elemz", "Memo1"}, {"VV_lista", "Memo1"},
    };
    for (const Memo& m : memos) {
        SCOPED_TRACE(m.window);
        QPlainTextEdit* edit = memo(m.window, m.memo);
        ASSERT_NE(edit, nullptr);
        edit->setPlainText(QString::fromUtf8("első"));
        // setPlainText leaves the cursor at the start; without this move the paste would land
        // before "első".
        edit->moveCursor(QTextCursor::End);
        // Cleared for each window, because the counts 1 and 2 below are meant for this text area
        // alone.
        platform.beeps = 0;
        // Two characters are refused here, Ж and the emoji, but the one paste gives one beep. The
        // space, x and y stay.
        paste(edit, QString::fromUtf8(" Жx😀y"));
        EXPECT_EQ(edit->toPlainText(), QString::fromUtf8("első xy"));
        EXPECT_EQ(platform.beeps, 1);
        EXPECT_NE(QToolTip::text().indexOf(QString::fromUtf8("„Ж” (U+0416)")), -1)
            << QToolTip::text().toStdString();
        EXPECT_NE(QToolTip::text().indexOf("U+1F600"), -1);

        for (QChar c : QString::fromUtf8("ő€Ω"))  // typed: the Greek letter is refused
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        EXPECT_EQ(edit->toPlainText(), QString::fromUtf8("első xyő€"));
        EXPECT_EQ(platform.beeps, 2);

        edit->undo();  // the refusal is part of the step it refused: undo returns to the text before it
        EXPECT_FALSE(edit->toPlainText().contains(QChar(0x3A9)));
    }
}

TEST_F(TextInputsTest, AnAnswerWithAForeignCharacterIsNeverSavedAsQuestionMarks) {
    ws->fomenu->Felvtel1->trigger();
    QPlainTextEdit* answer = ws->valasz->Memo1;
    answer->setFocus();
    paste(answer, QString::fromUtf8("Привет, ő!"));
    // The file is read only after the move from picture 1 to picture 2, so the check sees what the
    // program itself has written. The six Cyrillic letters are gone and ", ő!" is left.
    GoToPicture(*ws, 2);
    EXPECT_EQ(platform::readLines(drive, paths::AnswerFile(1)), platform::Lines{hu(", ő!")});
}

// A pasted text with line breaks becomes several entries of the list; no entry holds a control character.
TEST_F(TextInputsTest, TheListEditorTakesLinesButNoOtherControlCharacter) {
    // The kind of list and the file on the drive are both set before the window is shown, since
    // its text is checked right after it opens.
    ws->SzemAd->ListKind = "vv";
    platform::writeLines(drive, paths::ExaminerList, {"dr. Kiss\tAnna"});  // as an older list may hold it
    ws->VV_lista->show();
    test::activate(*ws->VV_lista);
    QPlainTextEdit* lines = ws->VV_lista->Memo1;
    // A tab already in the file is turned into a space on loading, and this passes without a beep.
    EXPECT_EQ(lines->toPlainText(), "dr. Kiss Anna");
    EXPECT_EQ(platform.beeps, 0);
    lines->moveCursor(QTextCursor::End);
    // The leading "\r\n" ends the entry of "dr. Kiss Anna", and U+2028 parts "Szabó Éva" from
    // "Kovács", so four entries result. Of the characters pasted only \x01 is refused, hence the
    // single beep.
    paste(lines, QString::fromUtf8("\r\nNagy\tPéter\x01\nSzabó Éva\u2028Kovács"));
    EXPECT_EQ(platform.beeps, 1);
    ws->VV_lista->keszClick();
    EXPECT_EQ(platform::readLines(drive, paths::ExaminerList),
              (platform::Lines{"dr. Kiss Anna", hu("Nagy Péter"), hu("Szabó Éva"), hu("Kovács")}));
}

}  // namespace
}  // namespace fkt
