// Printing for real into PDF files: the results sheet and the text protocol through QtPlatform, read back
// with poppler's tools (printing through a CUPS service is the printing tier's). Offscreen there is no one to
// answer the print dialogs, so most tests let the platform take them as confirmed with a PDF file; one drives
// the printer set-up dialog itself.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <memory>

#include "model/paths.h"
#include "platform/cp1250.h"
#include "platform/text_file.h"
#include "reports/edit.h"
#include "results/eredmeny.h"
#include "results/marks_fixture.h"
#include "shell/fo_menu.h"
#include "shell/startup.h"
#include "shell/window_set.h"
#include "support/app_fixture.h"
#include "support/dialog_script.h"
#include "support/printed_pages.h"
#include "ui/printer_setup.h"
#include "ui/qt_platform.h"
#include "ui/text.h"

namespace fkt {
namespace {

namespace fs = std::filesystem;

// Gives the permission bits alone, without the file type. A file that cannot be examined gives 0,
// which no check for 0600 accepts, so a missing PDF fails the test too.
mode_t Mode(const fs::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// Builds its own window set on a real ui::QtPlatform, so message boxes and print dialogs are true
// dialogs here: a test must answer them through a DialogScript or have the print dialogs confirmed
// beforehand.
class RealPrintingTest : public ::testing::Test {
protected:
    // The installation is written first, the windows are built over it, and the examination to be
    // printed comes last, because it goes into both the windows and the drive.
    RealPrintingTest() {
        test::writeSmallInstallation(drive);
        ws = std::make_unique<WindowSet>(platform, drive.drive(), std::vector<std::string>{});
        ReadPasswordInForce(*ws);
        platform.setMainWindow(ws->fomenu);
        test::PutPrintableExamination(*ws, drive);
    }

    fs::path host(const std::string& logical) const { return drive.drive().hostPath(logical); }

    void printSheet() {
        TEredm& sheet = *ws->Eredm;
        sheet.show();
        // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
        test::activate(sheet);
        sheet.Eredmnyeknyom->trigger();
    }
    void printProtocol() {
        TFKTjkv& jkv = *ws->FKTjkv;
        jkv.show();
        test::activate(jkv);
        QTest::mouseClick(jkv.SpeedButton1, Qt::LeftButton);
    }

    // The sheet as texts and lines on one page, across the printable width.
    void expectSheet(const fs::path& pdf) {
        test::ExpectPrintedSheet(pdf, platform::cp1250ToUtf8(ws->exam.personal().name), 15);
        // Only the owner may read or write the file, since it holds the results of a named person.
        EXPECT_EQ(Mode(pdf), 0600u);
    }

    // Every line of the protocol in order, page after page, each page numbered, and the protocol file
    // as it was composed.
    void expectProtocol(const fs::path& pdf) {
        const std::string composed = drive.get(paths::ProtocolFile);
        const platform::Lines lines = platform::readLines(drive, paths::ProtocolFile);
        // 5 + 24 * 5 = 125 lines. The count is asserted before the pages are compared, so an empty
        // or cut protocol cannot pass by matching an equally short print.
        ASSERT_EQ(lines.size(), 5u + 24u * 5u);
        test::ExpectPrintedProtocol(pdf, lines);
        EXPECT_EQ(drive.get(paths::ProtocolFile), composed);
        EXPECT_EQ(Mode(pdf), 0600u);
    }

    // No temporary file of a job is left behind.
    std::vector<std::string> docFolder() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(host(paths::DocFolder)))
            names.push_back(e.path().filename());
        // A directory iterator gives the names in no fixed order, so they are sorted before they
        // are compared with a list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The order of these members matters: the platform is built from the drive, and the windows
    // use both. Destruction runs backwards, so the windows go first, while the platform and the
    // drive still exist.
    test::TempDrive drive;
    ui::QtPlatform platform{drive.drive()};
    std::unique_ptr<WindowSet> ws;
};

TEST_F(RealPrintingTest, TheResultsSheetAndTheProtocolArePrintedIntoPrivatePdfFiles) {
    const std::string sheet = "c:\\kelmar\\fkt\\doc\\lap.pdf", protocol = "c:\\kelmar\\fkt\\doc\\jkv.pdf";
    // The protocol is printed over a file that already exists with mode 0644. expectProtocol then
    // demands 0600, so neither the old content nor the old permissions may survive.
    drive.put(protocol, "an earlier file, readable by all");
    fs::permissions(host(protocol), fs::perms(0644));

    platform.confirmPrintDialogsWithPdfFile(sheet);
    printSheet();
    expectSheet(host(sheet));
    platform.confirmPrintDialogsWithPdfFile(protocol);
    printProtocol();
    expectProtocol(host(protocol));
    EXPECT_EQ(docFolder(), (std::vector<std::string>{"jkv.pdf", "jkv.txt", "lap.pdf"}));
}

// The steps share one set of windows and alternate: a failed sheet is followed by a good protocol,
// a failed protocol by a good sheet. Each kind thus fails once and also has to print after a
// failure of the other.
TEST_F(RealPrintingTest, AfterAFailedJobTheNextIsPrintedAsWell) {
    struct Step {
        const char* what;
        std::string file;
        bool sheet;
        bool fails;
    } steps[] = {
        {"sheet into a missing folder", "c:\\kelmar\\nincs\\lap.pdf", true, true},
        {"protocol after it", "c:\\kelmar\\fkt\\doc\\jkv.pdf", false, false},
        {"protocol into a folder's place", "c:\\kelmar\\fkt\\doc", false, true},
        {"sheet after it", "c:\\kelmar\\fkt\\doc\\lap.pdf", true, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        QStringList messages;
        test::DialogScript script;
        // Queued before the job starts, because the message box comes up while printSheet or
        // printProtocol is still running.
        if (s.fails) script.thenMessage(messages);
        platform.confirmPrintDialogsWithPdfFile(s.file);
        s.sheet ? printSheet() : printProtocol();
        EXPECT_TRUE(script.done());
        if (s.fails) {
            ASSERT_EQ(messages.size(), 1);
            const std::string m = ui::fromQt(messages[0]);
            // rfind with position 0 can match only at the very start, so this checks that the
            // message begins with the text.
            EXPECT_EQ(m.rfind(hu("A nyomtatás nem lehetséges"), 0), 0u) << m;
            EXPECT_NE(m.find(s.file), std::string::npos) << m;
        } else {
            s.sheet ? expectSheet(host(s.file)) : expectProtocol(host(s.file));
        }
    }
    // Only the two good jobs have left a PDF; the failed ones leave neither a partial nor a
    // temporary file beside the protocol's text.
    EXPECT_EQ(docFolder(), (std::vector<std::string>{"jkv.pdf", "jkv.txt", "lap.pdf"}));
}

TEST_F(RealPrintingTest, ThePrinterSetUpChoosesAPdfFileAndAnOrientation) {
    const std::string file = "c:\\kelmar\\fkt\\doc\\fekvo.pdf";
    test::DialogScript script;
    script.then([&](QDialog& d) {
        // The cast to a reference throws if another dialog comes up first, so the test fails
        // instead of working on the wrong window.
        auto& setup = dynamic_cast<ui::PrinterSetupDialog&>(d);
        setup.printerBox->setCurrentIndex(setup.printerBox->count() - 1);  // "PDF-fájlba"
        // Emptied first, both to see OK disabled without a name and to keep a proposed name from
        // mixing with the typed one.
        setup.pdfFileEdit->clear();
        EXPECT_FALSE(setup.buttons->button(QDialogButtonBox::Ok)->isEnabled());  // a file must be named
        QTest::keyClicks(setup.pdfFileEdit, "fekvo");  // a bare name: the proposed folder, a PDF file
        setup.landscapeButton->click();
        setup.buttons->button(QDialogButtonBox::Ok)->click();
    });
    // The script has to be complete by now: the set-up dialog opens and is answered inside this
    // call.
    printSheet();
    EXPECT_TRUE(script.done());
    expectSheet(host(file));
    const QSizeF page = test::PdfPageSize(host(file));
    EXPECT_GT(page.width(), page.height());  // landscape
}

TEST_F(RealPrintingTest, ThePrintDialogConfirmedAsItProposesPrintsTheProtocolIntoTheDocumentsPdfFile) {
    test::DialogScript script;
    // The answers are used in the order in which the dialogs open: first the printer set-up, then
    // the print dialog, whose proposed file is taken unchanged.
    script
        .then([](QDialog& d) { d.reject(); })  // the set-up cancelled: printing goes on
        .then([](QDialog& d) {
            auto* buttons = d.findChild<QDialogButtonBox*>();
            ASSERT_TRUE(buttons);
            buttons->button(QDialogButtonBox::Ok)->click();
        });
    printProtocol();
    EXPECT_TRUE(script.done());
    expectProtocol(host(hu("c:\\kelmar\\fkt\\doc\\FKT jegyzőkönyv.pdf")));
}

// The expected text says that the machine has no printer, so the test relies on running where none
// is set up.
TEST_F(RealPrintingTest, CancellingTheSetUpWithoutAPrinterSaysWhyNothingIsPrinted) {
    QStringList messages;
    test::DialogScript script;
    script.then([](QDialog& d) { d.reject(); }).thenMessage(messages);
    printSheet();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_NE(ui::fromQt(messages[0]).find(hu("a gépen nincs nyomtató, és nincs megadva PDF-fájl")),
              std::string::npos)
        << messages[0].toStdString();
    EXPECT_TRUE(ws->Eredm->findChild<QWidget*>("ev_gomb")->isVisible());
}

}  // namespace
}  // namespace fkt
