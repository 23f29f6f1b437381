// The personal-data form on the desktop while it runs modally (a new examination): the calendar and the list
// editor opened from it are not blocked by it, and the list editor's edge cases hold; the keys of its sex
// and its drop-down lists do what they do everywhere on the desktop.
#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "desktop/desktop.h"
#include "personal/kalendar.h"
#include "personal/szem_ad.h"
#include "personal/vv.h"
#include "platform/cp1250.h"
#include "shell/window_set.h"
#include "ui/text.h"

namespace fkt::test {
namespace {

TEST_F(DesktopTest, TheModalPersonalDataFormBlocksNeitherTheListEditorNorTheCalendar) {
    startAndUnlock();
    const std::string examiners = drive.get("c:\\kelmar\\fkt\\vv.txt");
    const std::string schooling = drive.get("c:\\kelmar\\fkt\\isk.txt");
    TSzemAd& form = *ws->SzemAd;
    TVV_lista& editor = *ws->VV_lista;
    TKalend& calendar = *ws->Kalend;
    bool done = false;
    onceShown(form, [&] {
        ASSERT_TRUE(waitUntil([&] { return form.isActiveWindow(); }));
        ASSERT_TRUE(form.isModal());
        doubleClick(*form.ComboBox1, [&] { return editor.isVisible(); });
        ASSERT_TRUE(editor.isVisible()) << "the list editor did not open";
        click(*editor.Memo1);
        ASSERT_TRUE(waitUntil([&] { return editor.isActiveWindow(); })) << "the list editor is not reachable";
        xdotool({"key", "ctrl+End", "Return"});
        xdotool({"type", "--delay", "20", "Uj Elek"});
        ASSERT_TRUE(waitUntil([&] { return editor.Memo1->toPlainText().endsWith("Uj Elek"); }))
            << "typing into the list editor";

        // A double click on the other list while the editor is open: from its next activation the
        // editor holds isk.txt, under the same caption, and "Kész" writes isk.txt.
        click(*form.Edit1);
        EXPECT_TRUE(waitUntil([&] { return form.isActiveWindow(); })) << "the form did not take the keyboard";
        doubleClick(*form.ComboBox2, [&] { return form.ListKind == "isk"; });
        EXPECT_EQ(form.ListKind, "isk");
        click(*editor.Memo1);
        ASSERT_TRUE(waitUntil([&] { return editor.isActiveWindow(); }));
        EXPECT_EQ(ui::fromQt(editor.Memo1->toPlainText().replace("\n", "\r\n")) + "\r\n", schooling);
        xdotool({"key", "ctrl+End", "Return"});
        xdotool({"type", "--delay", "20", "PhD"});
        ASSERT_TRUE(waitUntil([&] { return editor.Memo1->toPlainText().endsWith("PhD"); }));
        click(*editor.kesz);
        EXPECT_TRUE(waitUntil([&] { return !editor.isVisible(); }));

        // The empty examination date opens the calendar; choosing a date writes it into the field.
        click(*form.Edit3);
        ASSERT_TRUE(waitUntil([&] { return calendar.isVisible(); })) << "the calendar did not open";
        click(*calendar.OKbutton);
        EXPECT_TRUE(waitUntil([&] { return !calendar.isVisible(); })) << "the calendar is not reachable";
        EXPECT_FALSE(form.Edit3->text().isEmpty());
        click(*form.BitBtn1);
        done = waitUntil([&] { return !form.isVisible(); });
    });
    chooseMenu("nn1", "jvizsglat1");
    EXPECT_TRUE(done);
    EXPECT_EQ(drive.get("c:\\kelmar\\fkt\\vv.txt"), examiners);
    EXPECT_EQ(drive.get("c:\\kelmar\\fkt\\isk.txt"), schooling + "PhD\r\n");
}

// After a female subject chosen with the arrow key, the next examination starts male: Tab from the code
// must enter "Neme" on the checked "férfi", and the arrows must move the choice, or a wrong sex is saved
// unnoticed.
TEST_F(DesktopTest, TabEntersTheSexOnTheCheckedButtonAndTheArrowsMoveTheChoice) {
    startAndUnlock();
    TSzemAd& form = *ws->SzemAd;
    const auto focused = [] { return QApplication::focusWidget(); };
    bool done = false;
    onceShown(form, [&] {
        ASSERT_TRUE(waitUntil([&] { return form.isActiveWindow() && form.Edit1->hasFocus(); }));
        typeText("Elso Eva");
        keys({"Tab"});
        typeText("sex01");
        keys({"Tab", "Right"});
        EXPECT_TRUE(
            waitUntil([&] { return form.RadioButton2->isChecked() && focused() == form.RadioButton2; }));
        keys({"Return"});
        done = waitUntil([&] { return !form.isVisible(); });
    });
    chooseByKeys("nn1", "jvizsglat1");
    ASSERT_TRUE(done);
    ASSERT_EQ(ws->exam.personal().sex, Sex::Female);
    // Saved under the proposed name, so that the next examination starts without a question.
    auto* confirm = new QTimer(qApp);
    QObject::connect(confirm, &QTimer::timeout, qApp, [confirm] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || !dialog->isActiveWindow()) return;
        confirm->deleteLater();
        settle(300);
        keys({"Return"});
    });
    confirm->start(50);
    chooseByKeys("nn1", "Ment1");
    ASSERT_TRUE(waitUntil([&] { return !ws->exam.modified(); })) << "the first subject was not saved";

    done = false;
    onceShown(form, [&] {
        ASSERT_TRUE(waitUntil([&] { return form.isActiveWindow() && form.Edit1->hasFocus(); }));
        ASSERT_TRUE(form.RadioButton1->isChecked());
        keys({"Tab", "Tab"});
        EXPECT_TRUE(waitUntil([&] { return focused() == form.RadioButton1; }))
            << "Tab from the code left the focus on "
            << (focused() ? focused()->objectName().toStdString() : std::string("nothing"));
        keys({"Right"});
        EXPECT_TRUE(waitUntil([&] { return form.RadioButton2->isChecked(); })) << "Right did not choose nő";
        keys({"Left"});
        EXPECT_TRUE(waitUntil([&] { return form.RadioButton1->isChecked(); })) << "Left did not choose férfi";
        keys({"Return"});
        done = waitUntil([&] { return !form.isVisible(); });
    });
    chooseByKeys("nn1", "jvizsglat1");
    ASSERT_TRUE(done);
    EXPECT_EQ(ws->exam.personal().sex, Sex::Male);
}

// Alt+Down, Down, Return in a list of the form picks the item and leaves the form open at that list; Return
// outside an open list still closes the form.
TEST_F(DesktopTest, ReturnInAnOpenDropDownListOnlyPicksTheItem) {
    startAndUnlock();
    TSzemAd& form = *ws->SzemAd;
    bool done = false;
    onceShown(form, [&] {
        ASSERT_TRUE(waitUntil([&] { return form.isActiveWindow() && form.Edit1->hasFocus(); }));
        click(*form.ComboBox2->lineEdit());
        for (DropDownList* list : {form.ComboBox2, form.ComboBox1}) {
            const std::string name = list->objectName().toStdString();
            ASSERT_TRUE(waitUntil([&] { return list->hasFocus(); })) << name;
            keys({"alt+Down"});
            ASSERT_TRUE(waitUntil([&] { return list->view()->isVisible(); })) << name << " did not drop down";
            keys({"Down"});
            const QString item = list->view()->currentIndex().data().toString();
            ASSERT_FALSE(item.isEmpty()) << name;
            keys({"Return"});
            EXPECT_TRUE(waitUntil([&] { return !list->view()->isVisible(); })) << name;
            settle(300);
            EXPECT_TRUE(form.isVisible()) << "Return in the open " << name << " closed the form";
            EXPECT_EQ(list->currentText(), item) << name;
            EXPECT_TRUE(list->hasFocus()) << name;
            keys({"Tab"});
        }
        EXPECT_EQ(ui::toQt(ws->exam.personal().schooling), form.ComboBox2->currentText());
        EXPECT_EQ(ui::toQt(ws->exam.personal().examiner), form.ComboBox1->currentText());
        click(*form.ComboBox1->lineEdit());
        keys({"Return"});
        done = waitUntil([&] { return !form.isVisible(); });
    });
    chooseByKeys("nn1", "jvizsglat1");
    EXPECT_TRUE(done) << "Return in a closed list did not close the form";
}

}  // namespace
}  // namespace fkt::test
