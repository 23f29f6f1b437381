// Activation under a window manager: a window's activation steps run when it becomes the active window of
// the program, not when the user comes back to the program from another one.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "desktop/desktop.h"
#include "personal/szem_ad.h"
#include "personal/vv.h"
#include "shell/pw.h"
#include "shell/window_set.h"

namespace fkt::test {
namespace {

TEST_F(DesktopTest, ThePasswordDialogKeepsWhatWasTypedWhenTheUserComesBackFromAnotherProgram) {
    startAndUnlock();
    OtherProgram other;
    TPwForm& pw = *ws->PwForm;
    bool ran = false;
    onceShown(pw, [&] {
        ran = true;
        ASSERT_TRUE(waitUntil([&] { return pw.Edit1->hasFocus(); }));
        xdotool({"type", "--delay", "20", "123"});
        ASSERT_TRUE(waitUntil([&] { return pw.Edit1->text() == "123"; }));
        other.activate();
        activateByWm(pw);
        EXPECT_EQ(pw.Edit1->text(), "123");
        EXPECT_TRUE(pw.Button1->isEnabled());
        pw.hide();
    });
    chooseMenu("Belltsok1", "Jelszmdosts1");
    EXPECT_TRUE(ran);
}

TEST_F(DesktopTest, TheListEditorKeepsUnsavedLinesOverAnotherProgramButNotOverTheForm) {
    startAndUnlock();
    chooseMenu("Vizsglat1", "Szemadatok1");
    TSzemAd& form = *ws->SzemAd;
    ASSERT_TRUE(waitUntil([&] { return form.isActiveWindow(); }));
    // A double click on the examiner list opens the editor.
    TVV_lista& editor = *ws->VV_lista;
    doubleClick(*form.ComboBox1, [&] { return editor.isActiveWindow(); });
    ASSERT_TRUE(waitUntil([&] { return editor.isActiveWindow(); })) << "the list editor did not open";
    const QString file = editor.Memo1->toPlainText();
    click(*editor.Memo1);
    xdotool({"key", "ctrl+End"});
    xdotool({"key", "Return"});
    xdotool({"type", "--delay", "20", "Uj Elek"});
    ASSERT_TRUE(waitUntil([&] { return editor.Memo1->toPlainText() == file + "\nUj Elek"; }))
        << editor.Memo1->toPlainText().toStdString();

    OtherProgram other;
    other.activate();
    activateByWm(editor);
    EXPECT_EQ(editor.Memo1->toPlainText(), file + "\nUj Elek") << "coming back from another program";

    activateByWm(form);
    activateByWm(editor);
    EXPECT_EQ(editor.Memo1->toPlainText(), file) << "coming back from the personal-data form";
}

}  // namespace
}  // namespace fkt::test
