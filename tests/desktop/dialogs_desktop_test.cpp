// The dialogs from the keyboard: Return presses the default button wherever the focus is, Escape cancels
// where a dialog can be cancelled; and what the user sees of them: the calendar beside the personal-data
// form, the printer set-up's labels and its word about a missing printer, the file dialog's dates whole.
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>
#include <filesystem>

#include "desktop/desktop.h"
#include "model/paths.h"
#include "personal/kalendar.h"
#include "personal/szem_ad.h"
#include "platform/cp1250.h"
#include "results/eredmeny.h"
#include "results/marks_fixture.h"
#include "shell/about.h"
#include "shell/fo_menu.h"
#include "shell/keves.h"
#include "shell/pw.h"
#include "shell/window_set.h"
#include "support/dialog_script.h"
#include "ui/printer_setup.h"
#include "ui/text.h"

namespace fkt::test {
namespace {

namespace fs = std::filesystem;

// Runs steps in a form shown modally by the menu item, once it has the keyboard; true when the steps
// closed it.
template <class Steps>
bool InModalForm(ui::Form& form, Steps steps, const std::function<void()>& open) {
    bool closed = false;
    onceShown(form, [&] {
        ASSERT_TRUE(waitUntil([&] { return form.isActiveWindow(); })) << form.objectName().toStdString();
        settle(150);
        steps();
        closed = waitUntil([&] { return !form.isVisible(); }, 3000);
    });
    open();
    return closed;
}

TEST_F(DesktopTest, ReturnAndEscapeInThePasswordAndMessageDialogs) {
    startAndUnlock();
    TPwForm& pw = *ws->PwForm;
    auto openPw = [this] { chooseMenu("Belltsok1", "Jelszmdosts1"); };

    // Escape is the close box: nothing changes.
    const std::string store = drive.get(paths::PasswordStore);
    EXPECT_TRUE(InModalForm(
        pw,
        [] {
            typeText("123");
            keys({"Escape"});
        },
        openPw))
        << "Escape did not close it";
    EXPECT_EQ(drive.get(paths::PasswordStore), store);

    // "kész" by Return from the confirmation; the success panel's "rendben" has the keyboard, and Return.
    bool successFocused = false;
    EXPECT_TRUE(InModalForm(
        pw,
        [&] {
            typeText("123456");
            keys({"Tab"});
            typeText("654321");
            keys({"Tab"});
            typeText("654321");
            keys({"Return"});
            successFocused = waitUntil([&] { return pw.Panel2->isVisible() && pw.Button2->hasFocus(); });
            keys({"Return"});
        },
        openPw));
    EXPECT_TRUE(successFocused);
    ASSERT_TRUE(ws->password);
    EXPECT_TRUE(ws->password->Matches("654321"));

    // A failed change: the failure panel's "rendben" by Return as well.
    bool failureFocused = false;
    EXPECT_TRUE(InModalForm(
        pw,
        [&] {
            typeText("111111");
            keys({"Return"});
            failureFocused = waitUntil([&] { return pw.Panel3->isVisible() && pw.Button3->hasFocus(); });
            keys({"Return"});
        },
        openPw));
    EXPECT_TRUE(failureFocused);

    // Too few marks, and the about box: Escape closes them.
    EXPECT_TRUE(InModalForm(
        *ws->KevesValasz, [] { keys({"Escape"}); }, [this] { chooseByKeys("Vizsglat1", "Eredmnyek1"); }));
    EXPECT_TRUE(InModalForm(
        *ws->AboutForm, [] { keys({"Escape"}); }, [this] { chooseByKeys("Ablakok", "Aprogramnvjegye1"); }));
}

TEST_F(DesktopTest, TheCalendarOpensBesideThePersonalDataFormAndReturnChoosesItsDate) {
    startAndUnlock();
    TSzemAd& form = *ws->SzemAd;
    TKalend& calendar = *ws->Kalend;
    QRect formFrame, calendarFrame, screen;
    EXPECT_TRUE(InModalForm(
        form,
        [&] {
            keys({"Tab", "Tab", "Tab", "Tab"});  // name, code, sex, birth date, to the examination date
            ASSERT_TRUE(waitUntil([&] { return calendar.isActiveWindow(); })) << "the calendar did not open";
            settle(300);
            formFrame = wmFrame(form);
            calendarFrame = wmFrame(calendar);
            screen = QApplication::primaryScreen()->availableGeometry();
            keys({"Return"});
            ASSERT_TRUE(waitUntil([&] { return !calendar.isVisible() && form.isActiveWindow(); }));
            EXPECT_TRUE(form.Edit3->hasFocus());
            keys({"Return"});  // "rendben", from a field
        },
        [this] { chooseByKeys("nn1", "jvizsglat1"); }));
    EXPECT_FALSE(formFrame.intersects(calendarFrame)) << "the calendar covers the form";
    EXPECT_TRUE(screen.contains(calendarFrame));
    EXPECT_EQ(ws->exam.personal().examDate, DateText(calendar.StartDate()));
}

TEST_F(DesktopTest, ThePrinterSetUpSaysThatThereIsNoPrinterAndReturnConfirmsItFromAnyControl) {
    startAndUnlock();
    const MarkingGrid marks = WorkedExample();
    for (int p = 1; p <= kPictureCount; ++p)
        for (int c = MarkColumn::OD; c <= MarkColumn::NP; ++c)
            ws->exam.marks().setCell(c, p, marks.cell(c, p));
    chooseByKeys("Vizsglat1", "Eredmnyek1");
    ASSERT_TRUE(waitUntil([this] { return ws->Eredm->isVisible(); }));

    QString notice, label;
    bool mnemonic = false;
    DialogScript script;
    script.then([&](QDialog& d) {
        auto& setup = dynamic_cast<ui::PrinterSetupDialog&>(d);
        ASSERT_TRUE(waitUntil([&] { return d.isActiveWindow(); }));
        settle(150);
        notice = setup.notice->isVisibleTo(&d) ? setup.notice->text() : QString();
        for (QLabel* l : d.findChildren<QLabel*>())
            if (l->buddy() == setup.pdfFileEdit) label = l->text();
        keys({"alt+p"});  // the file field's access key
        mnemonic = waitUntil([&] { return setup.pdfFileEdit->hasFocus(); }, 2000);
        setup.browseButton->setFocus();
        keys({"Return"});  // confirms the dialog; it does not browse
        EXPECT_TRUE(waitUntil([&] { return !d.isVisible(); }));
        EXPECT_EQ(d.result(), QDialog::Accepted);
    });
    ws->Eredm->Eredmnyeknyom->trigger();
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(notice.contains(QString::fromUtf8("nem érhető el nyomtató"))) << notice.toStdString();
    EXPECT_EQ(label, QString::fromUtf8("&PDF-fájl:"));  // "&" marks the access key: it is not shown
    EXPECT_TRUE(mnemonic) << "Alt+P did not reach the file field";
    EXPECT_TRUE(drive.has(hu("c:\\kelmar\\fkt\\doc\\FKT eredménylap.pdf")));
}

TEST_F(DesktopTest, TheFileDialogShowsItsColumnsWhole) {
    startAndUnlock();
    drive.put("c:\\kelmar\\fkt\\archivum\\ELSO.fkt", fixture("exam_complete.fkt"));
    bool whole = false;
    QString shown;
    DialogScript script;
    script.then([&](QDialog& d) {
        ASSERT_TRUE(qobject_cast<QFileDialog*>(&d));
        auto* view = d.findChild<QTreeView*>("treeView");
        ASSERT_TRUE(view);
        ASSERT_TRUE(waitUntil([&] { return view->model()->rowCount(view->rootIndex()) > 0; }));
        settle(300);
        const QHeaderView* header = view->header();
        int width = 0;
        whole = true;
        for (int c = 0; c < header->count(); ++c) {
            width += header->sectionSize(c);
            const int needed = std::max(static_cast<QAbstractItemView*>(view)->sizeHintForColumn(c),
                                        header->sectionSizeHint(c));
            if (c > 0 && header->sectionSize(c) < needed) {
                whole = false;
                shown += QString(" column %1: %2 of %3").arg(c).arg(header->sectionSize(c)).arg(needed);
            }
        }
        if (width > view->viewport()->width()) whole = false, shown += " wider than the view";
        keys({"Escape"});
    });
    chooseByKeys("nn1", "Betlt1");
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(whole) << shown.toStdString();
}

}  // namespace
}  // namespace fkt::test
