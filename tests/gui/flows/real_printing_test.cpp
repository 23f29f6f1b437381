// Printing for real: the results sheet and the text protocol through QtPlatform into PDF files, read back
// with poppler's tools. Offscreen there is no one to answer the print dialogs, so most tests let the
// platform take them as confirmed with a PDF file; one drives the printer set-up dialog itself.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QImage>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>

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
#include "ui/printer_setup.h"
#include "ui/qt_platform.h"
#include "ui/text.h"

namespace fkt {
namespace {

namespace fs = std::filesystem;

std::string Output(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe) return out;
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get()))
        out.append(buffer.data(), n);
    return out;
}

std::string Quote(const fs::path& p) {
    return "'" + p.string() + "'";
}

int Pages(const fs::path& pdf) {
    std::smatch m;
    const std::string info = Output("pdfinfo " + Quote(pdf));
    return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
}

// The non-blank lines of one page as pdftotext reads them, without the spaces around them (UTF-8).
std::vector<std::string> PageLines(const fs::path& pdf, int page) {
    const std::string p = std::to_string(page);
    std::vector<std::string> lines;
    for (std::string l :
         platform::splitLines(Output("pdftotext -layout -f " + p + " -l " + p + " " + Quote(pdf) + " -"))) {
        const auto from = l.find_first_not_of(" \f"), to = l.find_last_not_of(' ');
        if (from != std::string::npos) lines.push_back(l.substr(from, to - from + 1));
    }
    return lines;
}

std::string Trimmed(const std::string& cp1250) {
    const auto from = cp1250.find_first_not_of(' '), to = cp1250.find_last_not_of(' ');
    return from == std::string::npos ? std::string()
                                     : platform::cp1250ToUtf8(cp1250.substr(from, to - from + 1));
}

mode_t Mode(const fs::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// Pixels within a small distance of colour: the PDF may hold the image compressed with loss.
int PixelsNear(const QImage& image, const QColor& colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40 &&
                 std::abs(c.blue() - colour.blue()) < 40;
        }
    return n;
}

class RealPrintingTest : public ::testing::Test {
protected:
    RealPrintingTest() {
        test::writeSmallInstallation(drive);
        ws = std::make_unique<WindowSet>(platform, drive.drive(), std::vector<std::string>{});
        ReadPasswordInForce(*ws);
        platform.setMainWindow(ws->fomenu);
        ws->exam.personal().name = hu("Kovács Éva");
        const MarkingGrid marks = test::WorkedExample();
        for (int p = 1; p <= kPictureCount; ++p)
            for (int c = MarkColumn::OD; c <= MarkColumn::NP; ++c)
                ws->exam.marks().setCell(c, p, marks.cell(c, p));
        // Three lines an answer: the protocol runs over more than one page.
        for (int n = 1; n <= kPictureCount; ++n)
            drive.put(paths::AnswerFile(n),
                      hu("Válasz a(z) " + std::to_string(n) + ". képre, első sor\r\n") +
                          hu("második sor: árvíztűrő tükörfúrógép\r\nharmadik sor\r\n"));
    }

    fs::path host(const std::string& logical) const { return drive.drive().hostPath(logical); }

    void printSheet() {
        TEredm& sheet = *ws->Eredm;
        sheet.show();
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

    // One page, holding the sheet's picture whole, with the chart's markers in their colours.
    void expectSheet(const fs::path& pdf) {
        ASSERT_TRUE(fs::exists(pdf));
        EXPECT_EQ(Pages(pdf), 1);
        EXPECT_NE(Output("pdfimages -list " + Quote(pdf)).find(" 642   488 "), std::string::npos)
            << Output("pdfimages -list " + Quote(pdf));
        const fs::path png = pdf.parent_path() / "page";
        Output("pdftoppm -r 60 -png -singlefile " + Quote(pdf) + " " + Quote(png));
        const QImage page(QString::fromStdString(png.string() + ".png"));
        ASSERT_FALSE(page.isNull());
        for (const QColor& marker : {QColor(192, 0, 0), QColor(0, 64, 192), QColor(0, 128, 0)})
            EXPECT_GT(PixelsNear(page, marker), 0) << marker.name().toStdString();
        fs::remove(png.string() + ".png");
        EXPECT_EQ(Mode(pdf), 0600u);
    }

    // Every line of the protocol in order, page after page, and no page without a line.
    void expectProtocol(const fs::path& pdf) {
        ASSERT_TRUE(fs::exists(pdf));
        std::vector<std::string> expected;
        for (const std::string& l : platform::readLines(drive, paths::ProtocolFile))
            expected.push_back(Trimmed(l));
        ASSERT_EQ(expected.size(), 5u + 24u * 5u);
        const int pages = Pages(pdf);
        EXPECT_GE(pages, 2);
        std::vector<std::string> printed;
        for (int p = 1; p <= pages; ++p) {
            const std::vector<std::string> lines = PageLines(pdf, p);
            EXPECT_FALSE(lines.empty()) << "page " << p;
            printed.insert(printed.end(), lines.begin(), lines.end());
        }
        EXPECT_EQ(printed, expected);
        EXPECT_EQ(Mode(pdf), 0600u);
    }

    // No temporary file of a job is left behind.
    std::vector<std::string> docFolder() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(host(paths::DocFolder)))
            names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    test::TempDrive drive;
    ui::QtPlatform platform{drive.drive()};
    std::unique_ptr<WindowSet> ws;
};

TEST_F(RealPrintingTest, TheResultsSheetAndTheProtocolArePrintedIntoPrivatePdfFiles) {
    const std::string sheet = "c:\\kelmar\\fkt\\doc\\lap.pdf", protocol = "c:\\kelmar\\fkt\\doc\\jkv.pdf";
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
        if (s.fails) script.thenMessage(messages);
        platform.confirmPrintDialogsWithPdfFile(s.file);
        s.sheet ? printSheet() : printProtocol();
        EXPECT_TRUE(script.done());
        if (s.fails) {
            ASSERT_EQ(messages.size(), 1);
            const std::string m = ui::fromQt(messages[0]);
            EXPECT_EQ(m.rfind(hu("A nyomtatás nem lehetséges"), 0), 0u) << m;
            EXPECT_NE(m.find(s.file), std::string::npos) << m;
        } else {
            s.sheet ? expectSheet(host(s.file)) : expectProtocol(host(s.file));
        }
    }
    EXPECT_EQ(docFolder(), (std::vector<std::string>{"jkv.pdf", "jkv.txt", "lap.pdf"}));
}

TEST_F(RealPrintingTest, ThePrinterSetUpChoosesAPdfFileAndAnOrientation) {
    const std::string file = "c:\\kelmar\\fkt\\doc\\fekvo.pdf";
    test::DialogScript script;
    script.then([&](QDialog& d) {
        auto& setup = dynamic_cast<ui::PrinterSetupDialog&>(d);
        setup.printerBox->setCurrentIndex(setup.printerBox->count() - 1);  // "PDF-fájlba"
        setup.pdfFileEdit->clear();
        EXPECT_FALSE(setup.buttons->button(QDialogButtonBox::Ok)->isEnabled());  // a file must be named
        QTest::keyClicks(setup.pdfFileEdit, "fekvo");  // a bare name: the proposed folder, a PDF file
        setup.landscapeButton->click();
        setup.buttons->button(QDialogButtonBox::Ok)->click();
    });
    printSheet();
    EXPECT_TRUE(script.done());
    expectSheet(host(file));
    std::smatch m;
    const std::string info = Output("pdfinfo " + Quote(host(file)));
    ASSERT_TRUE(std::regex_search(info, m, std::regex("Page size:\\s+([\\d.]+) x ([\\d.]+)"))) << info;
    EXPECT_GT(std::stod(m[1]), std::stod(m[2]));  // landscape
}

TEST_F(RealPrintingTest, ThePrintDialogConfirmedAsItProposesPrintsTheProtocolIntoTheDocumentsPdfFile) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this machine has a printer";
    test::DialogScript script;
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

TEST_F(RealPrintingTest, CancellingTheSetUpWithoutAPrinterSaysWhyNothingIsPrinted) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this machine has a printer";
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
