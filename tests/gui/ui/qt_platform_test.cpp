// The real platform's dialogs, offscreen: they speak Hungarian and propose only the program's own names.
#include "ui/qt_platform.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QTest>
#include <filesystem>
#include <stdexcept>

#include "model/paths.h"
#include "platform/cp1250.h"
#include "support/dialog_script.h"
#include "support/temp_drive.h"
#include "ui/printer_setup.h"
#include "ui/printing.h"
#include "ui/text.h"
#include "ui/translation.h"

namespace fkt {
namespace {

namespace fs = std::filesystem;

// The platform works on the temporary drive, so drive must stay declared before it: members are
// built in the order of declaration and destroyed in reverse.
class RealPlatformTest : public ::testing::Test {
protected:
    test::TempDrive drive;
    ui::QtPlatform platform{drive.drive()};
};

// Compares whole entries, case included, which is why "Cancel" and "&Cancel" are both listed. A
// longer English text that merely contains one of these words is not found.
bool HasEnglish(const QStringList& texts) {
    for (const char* english : {"Cancel", "&Cancel", "Look in:", "File &name:", "Files of type:", "Save As",
                                "Open", "&Open", "&Save", "Print", "&Print", "Printer", "Options"})
        if (texts.contains(QString::fromLatin1(english))) return true;
    return false;
}

TEST_F(RealPlatformTest, FileDialogsSpeakHungarianAndProposeOnlyTheProgramsName) {
    struct Case {
        bool save;
        const char* title;
        const char* fileName;
    } cases[] = {
        {true, "FKT jkv. mentése szövegfájlba", "NoName"},
        {true, "", ""},  // no title of the program's own: a Hungarian one all the same
        {false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        QStringList texts, missing;
        QString proposed, title;
        // The script is filled before the dialog call, because the call returns only when the
        // dialog has closed. Its steps write into the locals above, which therefore outlive it.
        test::DialogScript script;
        script.then([&](QDialog& d) {
            texts = test::VisibleTexts(d);
            title = d.windowTitle();
            // Read before the open case types "nincs.fkt" into the same field, so proposed holds
            // what the dialog itself offered.
            if (auto* name = d.findChild<QLineEdit*>("fileNameEdit")) proposed = name->text();
            if (!c.save) {  // a name that is not there: Qt's own message, in Hungarian
                d.findChild<QLineEdit*>("fileNameEdit")->setText("nincs.fkt");
                QMetaObject::invokeMethod(&d, "accept");
            }
        });
        // Accepting a name that does not exist brings up a message box over the dialog, so the
        // open case needs a second step; the save cases show none.
        if (!c.save) script.thenMessage(missing);
        const ui::FileDialogOptions o{hu(c.title), hu("szövegfájlok|*.txt"), "txt", c.fileName,
                                      paths::DocFolder};
        // All three cases end without a chosen file, so either call must return an empty result.
        EXPECT_FALSE(c.save ? platform.saveFileDialog(o) : platform.openFileDialog(o));
        EXPECT_TRUE(texts.contains(QString::fromUtf8("Mégse"))) << texts.join('|').toStdString();
        EXPECT_FALSE(HasEnglish(texts)) << texts.join('|').toStdString();
        // The expected title is the program's own if it gives one, otherwise "Mentés másként" for
        // saving and "Megnyitás" for opening.
        EXPECT_EQ(title, QString::fromUtf8(*c.title ? c.title : c.save ? "Mentés másként" : "Megnyitás"));
        EXPECT_EQ(proposed, QString::fromLatin1(c.fileName));
        if (!c.save) {
            ASSERT_EQ(missing.size(), 1);
            EXPECT_TRUE(missing[0].contains("nincs.fkt"));
            EXPECT_FALSE(missing[0].contains("File not found")) << missing[0].toStdString();
        }
    }
}

TEST_F(RealPlatformTest, PrinterDialogsSpeakHungarianAndProposeTheDocumentsPdfFile) {
    QStringList setupTexts, printTexts, fileFields;
    QString setupPdf, lastPrinter;
    test::DialogScript script;
    script
        .then([&](QDialog& d) {
            auto* setup = qobject_cast<ui::PrinterSetupDialog*>(&d);
            // A failed ASSERT leaves only this step, not the test; the strings then stay empty and
            // the checks further down fail as well.
            ASSERT_TRUE(setup);
            setupTexts = test::VisibleTexts(d);
            setupPdf = setup->pdfFileEdit->text();
            // The entry for the PDF file stands last, after whatever printers there are, so it is
            // found by the count and not by a fixed index.
            lastPrinter = setup->printerBox->itemText(setup->printerBox->count() - 1);
        })
        .then([&](QDialog& d) {
            ASSERT_TRUE(qobject_cast<QPrintDialog*>(&d));
            printTexts = test::VisibleTexts(d);
            // Gathers every field that ends in ".pdf", so that a second proposal beside the
            // document's own would show up in the comparison.
            for (const auto* e : d.findChildren<QLineEdit*>())
                if (e->text().endsWith(".pdf")) fileFields << e->text();
        });
    EXPECT_FALSE(platform.printerSetupDialog(hu("FKT eredménylap")));
    EXPECT_FALSE(platform.printDialog(hu("FKT jegyzőkönyv")));

    // value(0) gives an empty string for an empty list, where an index would be out of range.
    EXPECT_EQ(setupTexts.value(0), QString::fromUtf8("Nyomtatóbeállítás"));
    EXPECT_TRUE(setupTexts.contains(QString::fromUtf8("Mégse")));
    EXPECT_EQ(lastPrinter, QString::fromUtf8("PDF-fájlba"));
    EXPECT_EQ(setupPdf, QString::fromUtf8("c:\\kelmar\\fkt\\doc\\FKT eredménylap.pdf"));

    EXPECT_EQ(printTexts.value(0), QString::fromUtf8("Nyomtatás"));
    EXPECT_TRUE(printTexts.contains(QString::fromUtf8("Mégse"))) << printTexts.join('|').toStdString();
    EXPECT_FALSE(HasEnglish(printTexts)) << printTexts.join('|').toStdString();
    // The setup dialog shows the path as the program writes it, with "c:\\"; Qt's print dialog
    // shows the same folder as the host's path below the temporary root.
    const QString proposed = QString::fromStdString((drive.root() / "kelmar" / "fkt" / "doc").string()) +
                             QString::fromUtf8("/FKT jegyzőkönyv.pdf");
    EXPECT_EQ(fileFields, QStringList{proposed});  // never a name of Qt's own such as print.pdf
}

TEST_F(RealPlatformTest, MessageAndQuestionBoxesSpeakHungarian) {
    QStringList box, question, threeWay;
    test::DialogScript script;
    // The three steps stand in the order of the three calls below: the plain message, the yes-no
    // question and the question with three answers.
    script.thenMessage(box).then([&](QDialog& d) { question = test::VisibleTexts(d); }).then([&](QDialog& d) {
        threeWay = test::VisibleTexts(d);
    });
    platform.message(hu("Üzenet"));
    EXPECT_FALSE(platform.question(hu("Kérdés?")));  // closed without an answer: No
    // Closing the three-way question counts as Cancel, while the yes-no question above has only No
    // to fall back on.
    EXPECT_EQ(platform.questionYesNoCancel(hu("Kérdés?")), ui::Answer::Cancel);
    EXPECT_EQ(box, QStringList{QString::fromUtf8("Üzenet")});
    for (const QStringList* texts : {&question, &threeWay}) {
        EXPECT_TRUE(texts->contains("Igen"));
        EXPECT_TRUE(texts->contains("Nem"));
        EXPECT_FALSE(HasEnglish(*texts));
    }
    EXPECT_TRUE(threeWay.contains(QString::fromUtf8("Mégse")));
}

TEST_F(RealPlatformTest, AJobThatFailsWhilePrintingLeavesTheEarlierFileAndTheNextJobPrints) {
    ui::PrintSettings s = ui::InitialPrintSettings(paths::DocFolder);
    // With no printer name the job goes into pdfFile.
    s.printer.clear();
    s.pdfFile = "c:\\kelmar\\fkt\\doc\\lap.pdf";
    drive.put(s.pdfFile, "earlier");
    // The exception comes after something has been drawn, so the job is already under way, and
    // RunPrintJob must let it through to the caller.
    EXPECT_THROW(ui::RunPrintJob(s, drive,
                                 [](QPainter& p, QPrinter&) {
                                     p.drawText(100, 100, "elso");
                                     throw std::runtime_error("megszakadt");
                                 }),
                 std::runtime_error);
    EXPECT_EQ(drive.get(s.pdfFile), "earlier");
    // The one entry is lap.pdf itself: the failed job has left no half-written file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(drive.root() / "kelmar" / "fkt" / "doc"), {}), 1);
    ui::RunPrintJob(s, drive, [](QPainter& p, QPrinter&) { p.drawText(100, 100, "masodik"); });
    // "%PDF-" is how a PDF file begins, so the second job has really replaced the text "earlier".
    EXPECT_EQ(drive.get(s.pdfFile).substr(0, 5), "%PDF-");
}

TEST(QtTranslationTest, AMissingTranslationFileIsHarmless) {
    const test::TempDrive elsewhere;
    EXPECT_FALSE(ui::InstallQtTranslation(QString::fromStdString((elsewhere.root() / "nincs").string())));
    // The one the program installed at start still speaks.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("Mégse"));
    // Stands last: a translation installed here would hide whether the earlier one had survived
    // the failed call.
    EXPECT_TRUE(ui::InstallQtTranslation(QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
}

TEST_F(RealPlatformTest, ShellStartTellsWhetherTheProgramCouldStart) {
    struct Case {
        const char* script;
        bool started;
    } cases[] = {{"#!/bin/sh\nexit 0\n", true}, {"#!/nincs/ilyen/program\n", false}};
    // Both files exist and may be executed. The second names an interpreter that does not exist,
    // so the system cannot start it, and shellStart must report that.
    for (const Case& c : cases) {
        drive.put("c:\\kelmar\\fkt\\doc\\indit", c.script);
        // A file must have the execute permission to be started as a program; without it the first
        // case could not start either.
        fs::permissions(drive.drive().hostPath("c:\\kelmar\\fkt\\doc\\indit"), fs::perms::owner_all);
        EXPECT_EQ(platform.shellStart("c:\\kelmar\\fkt\\doc\\indit", "", "", ui::ShowMode::Normal), c.started)
            << c.script;
    }
    EXPECT_FALSE(platform.shellStart("", "", "", ui::ShowMode::Normal));
}

}  // namespace
}  // namespace fkt
