// Printing as a user's program prints: the real program on the desktop, its printer set-up and print
// dialogs answered from the keyboard, the jobs going through a CUPS service of the tests' own
// (tests/printing/private-cups) to its virtual printer, and what arrived there read back.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <cstdlib>
#include <filesystem>

#include "desktop/desktop.h"
#include "model/paths.h"
#include "platform/cp1250.h"
#include "platform/text_file.h"
#include "reports/edit.h"
#include "results/eredmeny.h"
#include "results/marks_fixture.h"
#include "shell/fo_menu.h"
#include "shell/window_set.h"
#include "support/dialog_script.h"
#include "support/printed_pages.h"
#include "ui/printer_setup.h"
#include "ui/text.h"

namespace fkt::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPrinter = "FKT-teszt";

// The service that private-cups runs for this test program, and its printer's output.
class PrivateCups {
public:
    PrivateCups() : folder_(std::getenv("FKT_PRIVATE_CUPS") ? std::getenv("FKT_PRIVATE_CUPS") : "") {}
    bool running() const { return !folder_.empty(); }

    void stop() { run(FKT_PRIVATE_CUPS_SCRIPT, {"stop"}); }
    void start() { run(FKT_PRIVATE_CUPS_SCRIPT, {"start"}); }

    // The next job once the printer has written it whole, moved aside so that the job after it is told
    // apart; an empty path when none came.
    fs::path nextJob() {
        const fs::path out = folder_ / "printed" / "job.pdf";
        const bool done = waitUntil(
            [&] {
                return fs::exists(out) && run("lpstat", {"-o", kPrinter}).trimmed().isEmpty();
            },
            30000);
        if (!done) return {};
        fs::path kept = folder_ / "printed" / ("job-" + std::to_string(++jobs_) + ".pdf");
        fs::rename(out, kept);
        return kept;
    }
    // The jobs the service has completed.
    int completedJobs() {
        return int(run("lpstat", {"-W", "completed", "-o", kPrinter}).split('\n', Qt::SkipEmptyParts).size());
    }

private:
    fs::path folder_;
    int jobs_ = 0;
};

// Waits until the dialog is the window with the keyboard, then presses keys in it, as a user does.
void pressIn(QWidget& dialog, const QStringList& keys) {
    ASSERT_TRUE(waitUntil([&] { return dialog.isActiveWindow(); })) << "the dialog did not take the keyboard";
    settle(150);
    for (const QString& key : keys) xdotool({"key", key});
}

class PrintingTest : public DesktopTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(cups.running()) << "run under tests/printing/private-cups";
        startAndUnlock();
        PutPrintableExamination(*ws, drive);
        chooseMenu("Vizsglat1", "Eredmnyek1");
        ASSERT_TRUE(waitUntil([this] { return ws->Eredm->isVisible(); }));
    }

    // An item of the results sheet's own menu, by the mouse.
    void chooseSheetMenu(QAction* item) {
        TEredm& sheet = *ws->Eredm;
        click(*sheet.MainMenu1, sheet.MainMenu1->actionGeometry(sheet.File1->menuAction()).center());
        ASSERT_TRUE(waitUntil([&] { return sheet.File1->isVisible(); }));
        settle(100);
        click(*sheet.File1, sheet.File1->actionGeometry(item).center());
    }

    // The printer set-up: what it offers, then the keys pressed in it.
    struct Offered {
        QString printer;
        QString notice;  // empty when hidden
    };
    std::function<void(QDialog&)> answerSetUp(Offered& seen, const QStringList& keys) {
        return [&seen, keys](QDialog& d) {
            auto& setup = dynamic_cast<ui::PrinterSetupDialog&>(d);
            seen.printer = setup.printerBox->currentText();
            seen.notice = setup.notice->isVisibleTo(&setup) ? setup.notice->text() : QString();
            pressIn(d, keys);
            EXPECT_TRUE(waitUntil([&] { return !d.isVisible(); })) << "the set-up stayed open";
        };
    }

    std::string sheetName() const { return platform::cp1250ToUtf8(ws->exam.personal().name); }

    PrivateCups cups;
};

TEST_F(PrintingTest, TheResultsSheetArrivesAtThePrinterAsTextsAndLinesAcrossThePage) {
    Offered seen;
    DialogScript script;
    script.then(answerSetUp(seen, {"Return"}));
    chooseSheetMenu(ws->Eredm->Eredmnyeknyom);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(seen.printer, kPrinter);  // the system's default printer
    EXPECT_TRUE(seen.notice.isEmpty()) << seen.notice.toStdString();

    const fs::path job = cups.nextJob();
    ASSERT_FALSE(job.empty()) << "no job arrived";
    ExpectPrintedSheet(job, sheetName(), 15);
    EXPECT_NEAR(PdfPageSize(job).width(), 595, 1);  // A4, the printer's paper
    EXPECT_FALSE(fs::exists(drive.root() / "kelmar" / "fkt" / "doc" /
                            platform::cp1250ToUtf8(hu("FKT eredménylap.pdf"))));
}

TEST_F(PrintingTest, TheProtocolArrivesWithNumberedPagesAndItsWindowStaysInFront) {
    TFKTjkv& protocol = *ws->FKTjkv;
    chooseSheetMenu(ws->Eredm->Jkvsszelltsa1);
    ASSERT_TRUE(waitUntil([&] { return protocol.isActiveWindow(); }));
    const std::string composed = drive.get(paths::ProtocolFile);

    Offered seen;
    DialogScript script;
    script.then(answerSetUp(seen, {"Return"})).then([](QDialog& d) {
        EXPECT_TRUE(qobject_cast<QPrintDialog*>(&d)) << d.metaObject()->className();
        pressIn(d, {"Return"});
        EXPECT_TRUE(waitUntil([&] { return !d.isVisible(); })) << "the print dialog stayed open";
    });
    click(*protocol.SpeedButton1);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(seen.printer, kPrinter);

    const fs::path job = cups.nextJob();
    ASSERT_FALSE(job.empty()) << "no job arrived";
    ExpectPrintedProtocol(job, platform::readLines(drive, paths::ProtocolFile));
    EXPECT_EQ(drive.get(paths::ProtocolFile), composed);

    // The protocol window is where the user left it: in front, with the keyboard.
    EXPECT_TRUE(waitUntil([&] { return protocol.isActiveWindow(); }, 3000))
        << "the protocol lost the keyboard";
    settle(500);
    const QStringList stacking =
        run("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"}).section('#', 1).split(',', Qt::SkipEmptyParts);
    auto at = [&](const QWidget& w) {
        for (int i = 0; i < stacking.size(); ++i)
            if (stacking[i].trimmed().toULongLong(nullptr, 16) == w.winId()) return i;
        return -1;
    };
    EXPECT_GT(at(protocol), at(*ws->fomenu)) << "the protocol went behind the main window";
}

TEST_F(PrintingTest, APrinterThatIsGoneIsSaidAndOfferedAgainOnceItIsBack) {
    const fs::path pdf =
        drive.root() / "kelmar" / "fkt" / "doc" / platform::cp1250ToUtf8(hu("FKT eredménylap.pdf"));
    auto printSheet = [&](Offered& seen, const QStringList& keys, QStringList* messages = nullptr) {
        DialogScript script;
        script.then(answerSetUp(seen, keys));
        if (messages) script.thenMessage(*messages);
        chooseSheetMenu(ws->Eredm->Eredmnyeknyom);
        EXPECT_TRUE(script.done());
    };

    Offered before;
    printSheet(before, {"Return"});
    EXPECT_EQ(before.printer, kPrinter);
    ASSERT_FALSE(cups.nextJob().empty());

    cups.stop();
    // Cancelled: the sheet is printed all the same, on the printer meant, which is gone: said, and nothing
    // goes into a file unasked.
    Offered cancelled;
    QStringList messages;
    printSheet(cancelled, {"Escape"}, &messages);
    EXPECT_TRUE(cancelled.notice.contains(kPrinter)) << cancelled.notice.toStdString();
    EXPECT_EQ(cancelled.printer, QString::fromUtf8("PDF-fájlba"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(kPrinter) && messages[0].contains(QString::fromUtf8("nem érhető el")))
        << messages[0].toStdString();
    EXPECT_FALSE(fs::exists(pdf));
    // Confirmed as offered, knowingly: into the PDF file.
    Offered confirmed;
    printSheet(confirmed, {"Return"});
    EXPECT_TRUE(confirmed.notice.contains(kPrinter));
    EXPECT_TRUE(fs::exists(pdf));

    cups.start();
    // The printer is back: offered again, not the file that stood in for it.
    Offered back;
    printSheet(back, {"Return"});
    EXPECT_EQ(back.printer, kPrinter);
    EXPECT_TRUE(back.notice.isEmpty()) << back.notice.toStdString();
    const fs::path job = cups.nextJob();
    ASSERT_FALSE(job.empty()) << "no job arrived after the service came back";
    ExpectPrintedSheet(job, sheetName(), 15);
    EXPECT_EQ(cups.completedJobs(), 2);
}

}  // namespace
}  // namespace fkt::test
