// The calendar and the list editor opened from the personal-data form while it runs modally (a new
// examination): neither is blocked by the form, and the list editor's edge cases hold.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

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

}  // namespace
}  // namespace fkt::test
