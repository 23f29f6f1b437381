/*
 * Decides where a print job goes and runs it. Settings start in InitialPrintSettings; OfferPrinter
 * then matches them with the printers present, and ChoosePrinter, KeepPrinter or ReadBack records
 * how a dialog ended. RunPrintJob works from the settings alone. Throughout, an empty printer name
 * stands for a PDF file, and a remembered printer that is absent is carried separately as missing,
 * so it can be named to the user instead of being silently replaced.
 */
#include "ui/printing.h"

#include <stdlib.h>
#include <unistd.h>

#include <QPainter>
#include <QPrinterInfo>
#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/cp1250.h"
#include "platform/drive.h"
#include "platform/file_error.h"
#include "ui/text.h"

namespace fs = std::filesystem;

namespace fkt::ui {
namespace {

QString HostString(const platform::Drive& drive, const std::string& logical) {
    return QString::fromStdString(drive.hostPath(logical).string());
}

std::string Quoted(const QString& name) {
    return hu("„") + fromQt(name) + hu("”");
}

// The reason continues the sentence after the colon, so callers begin it in lower case.
[[noreturn]] void Refuse(const std::string& why) {
    throw std::runtime_error(hu("A nyomtatás nem lehetséges: ") + why);
}

bool PrinterExists(const QString& name) {
    return !name.isEmpty() && !QPrinterInfo::printerInfo(name).isNull();
}

// A file shorter than five bytes fails the read and counts as no PDF. The check covers the
// signature at the start, not the rest of the content.
bool LooksLikePdf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char head[5] = {};
    return in.read(head, sizeof head) && std::string_view(head, sizeof head) == "%PDF-";
}

// Callers set the output format and printer name first, since the page layout is judged against
// the printer then selected.
void ApplyCommon(QPrinter& printer, const PrintSettings& s) {
    printer.setPageLayout(s.layout);  // a paper the printer lacks leaves the printer's own
    printer.setColorMode(s.color);
    printer.setDuplex(s.duplex);
    printer.setDocName(toQt(s.document));
    printer.setCreator(QStringLiteral("FKT"));
}

}  // namespace

PrintSettings InitialPrintSettings(const std::string& pdfFolder) {
    PrintSettings s;
    s.pdfFolder = pdfFolder;
    // Fresh settings hold no choice, so this yields the system's default or the first printer. The
    // name goes into printer but not into chosenPrinter: later offers keep following the system's
    // default until the user chooses.
    s.printer =
        OfferPrinter(s, QPrinterInfo::availablePrinterNames(), QPrinterInfo::defaultPrinterName()).printer;
    if (!s.printer.isEmpty()) {
        const QPageSize paper = QPrinterInfo::printerInfo(s.printer).defaultPageSize();
        if (paper.isValid()) s.layout.setPageSize(paper);
    }
    return s;
}

// The user's PDF choice comes first, then the chosen printer, then the system's default. If "A"
// was chosen and just "B" is available, missing is "A" and printer stays empty, so the dialog
// opens on a PDF file. With nothing meant and "B" available, "B" is offered and nothing is
// missing.
PrinterOffer OfferPrinter(PrintSettings& s, const QStringList& available, const QString& systemDefault) {
    // When the system reports no usable default, the old name is kept; it is what lets a vanished
    // default printer be reported as missing.
    if (!systemDefault.isEmpty() && available.contains(systemDefault)) s.systemPrinter = systemDefault;
    PrinterOffer offer;
    offer.available = available;
    if (s.pdfChosen) return offer;
    const QString meant = !s.chosenPrinter.isEmpty() ? s.chosenPrinter : s.systemPrinter;
    if (!meant.isEmpty() && available.contains(meant)) {
        offer.printer = meant;
        return offer;
    }
    offer.missing = meant;
    // In place of a missing printer a PDF file, never another printer that the user did not choose.
    if (meant.isEmpty() && !available.isEmpty()) offer.printer = available.front();
    return offer;
}

void ChoosePrinter(PrintSettings& s, const PrinterOffer& offer, const QString& printer) {
    s.printer = printer;
    const bool standIn = !offer.missing.isEmpty() && printer == offer.printer;
    if (standIn) return;
    if (!printer.isEmpty()) {
        s.chosenPrinter = printer;
        // Must be cleared, because OfferPrinter looks at pdfChosen before chosenPrinter and would
        // go on offering a PDF file.
        s.pdfChosen = false;
    } else if (!offer.available.isEmpty() && offer.missing.isEmpty()) {
        s.pdfChosen = true;
    }
}

void KeepPrinter(PrintSettings& s, const PrinterOffer& offer) {
    // A missing name is stored on purpose: RunPrintJob finds that the printer does not exist and
    // refuses the job by name.
    s.printer = !offer.missing.isEmpty() ? offer.missing : offer.printer;
}

std::string PrinterNotice(const PrinterOffer& offer) {
    // Tested first, as both conditions can hold: with no printers left, the message naming the
    // lost one tells the user more.
    if (!offer.missing.isEmpty())
        return hu("A(z) ") + Quoted(offer.missing) +
               hu(" nyomtató most nem érhető el: a nyomtatási szolgáltatás nem fut, vagy a nyomtatót "
                  "eltávolították. Válasszon másik nyomtatót, nyomtasson PDF-fájlba, vagy lépjen vissza, és "
                  "nyomtasson később: amint a nyomtató ismét elérhető, itt újra azt találja.");
    if (offer.available.isEmpty())
        return hu(
            "A gépen most nem érhető el nyomtató: a nyomtatási szolgáltatás nem fut, vagy nincs "
            "nyomtató beállítva. Nyomtathat PDF-fájlba, vagy lépjen vissza, és nyomtasson később.");
    return {};
}

// "C:\FKT\lap.pdf" is cut at position 6, giving "C:\FKT"; "C:\lap.pdf" gives "C:". Callers add the
// backslash again themselves. A name without a separator gives an empty folder.
std::string LogicalFolderOf(const std::string& logical) {
    const auto cut = logical.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : logical.substr(0, cut);
}

std::string ProposedPdfFile(const PrintSettings& s) {
    std::string name = s.document.empty() ? "FKT" : s.document;
    // These characters would be read as parts of a path: the title "1/2 lap" is proposed as "1_2
    // lap.pdf".
    for (char& c : name)
        if (c == '\\' || c == '/' || c == ':') c = '_';
    return s.pdfFolder + "\\" + name + ".pdf";
}

std::unique_ptr<QPrinter> DialogPrinter(const PrintSettings& s, const platform::Drive& drive) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Asks whether the printer exists, not just whether one is named, so the dialog opens on a PDF
    // file when the named printer has gone.
    if (PrinterExists(s.printer)) {
        printer->setOutputFormat(QPrinter::NativeFormat);
        printer->setPrinterName(s.printer);
    } else {
        // Set, so that the dialog shows the program's own proposal and never makes up one of its own.
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(HostString(drive, s.pdfFile.empty() ? ProposedPdfFile(s) : s.pdfFile));
    }
    ApplyCommon(*printer, s);
    return printer;
}

void ReadBack(PrintSettings& s, const QPrinter& printer, const platform::Drive& drive) {
    // Repeats the test of DialogPrinter to learn what the dialog opened on, so s.printer must
    // still be what it was then. A vanished printer counts as a PDF file here, and leaving that
    // unchanged is not recorded as a choice.
    const QString opened = PrinterExists(s.printer) ? s.printer : QString();
    const QString now = printer.outputFormat() == QPrinter::PdfFormat ? QString() : printer.printerName();
    if (now != opened) {
        // Changed here: the user's choice, as one made in the set-up.
        PrinterOffer offer;
        offer.available = QPrinterInfo::availablePrinterNames();
        offer.printer = opened;
        ChoosePrinter(s, offer, now);
    }
    s.printer = now;
    if (now.isEmpty()) {
        const QString file = printer.outputFileName();
        // The printer holds a host path, while the settings keep logical ones; DialogPrinter made
        // the opposite conversion.
        s.pdfFile = file.isEmpty() ? std::string() : drive.logicalPath(fs::path(file.toStdString()));
        if (!s.pdfFile.empty()) s.pdfFolder = LogicalFolderOf(s.pdfFile);
    } else {
        s.pdfFile.clear();
    }
    s.layout = printer.pageLayout();
    s.color = printer.colorMode();
    s.duplex = printer.duplex();
}

void RunPrintJob(const PrintSettings& s, const platform::Drive& drive,
                 const std::function<void(QPainter&, QPrinter&)>& draw, int resolution) {
    QPrinter printer(QPrinter::HighResolution);
    std::unique_ptr<platform::AtomicFile> pdf;
    fs::path target;
    if (!s.printer.isEmpty()) {
        // Asked again for each job, as the printer may have gone since the settings were made.
        if (!PrinterExists(s.printer))
            Refuse(hu("a(z) ") + Quoted(s.printer) +
                   hu(" nyomtató nem érhető el. A nyomtatóbeállításban válasszon másik nyomtatót, vagy "
                      "nyomtasson PDF-fájlba."));
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(s.printer);
    } else if (s.pdfFile.empty()) {
        Refuse(
            hu(QPrinterInfo::availablePrinterNames().isEmpty()
                   ? "a gépen nincs nyomtató, és nincs megadva PDF-fájl. A nyomtatóbeállításban válassza a "
                     "„PDF-fájlba” lehetőséget, és adja meg a fájl nevét."
                   : "nincs kiválasztva nyomtató, és nincs megadva PDF-fájl. A nyomtatóbeállításban "
                     "válasszon nyomtatót, vagy adja meg a PDF-fájl nevét."));
    } else {
        try {
            target = drive.hostPath(s.pdfFile);
            std::error_code ec;
            // A folder at the target is refused before anything is drawn. With ec, a target that
            // does not exist yet gives false instead of an exception.
            if (fs::is_directory(target, ec))
                throw platform::FileError(s.pdfFile, platform::FileError::Reason::IsAFolder);
            pdf = std::make_unique<platform::AtomicFile>(target, s.pdfFile, &drive);
        } catch (const platform::FileError& e) {
            Refuse(hu("a PDF-fájl nem hozható létre. ") + e.what());
        }
        printer.setOutputFormat(QPrinter::PdfFormat);
        // Qt writes to the temporary file; the target is not replaced until commit() below.
        printer.setOutputFileName(QString::fromStdString(pdf->temporary().string()));
    }
    ApplyCommon(printer, s);
    if (resolution > 0) printer.setResolution(resolution);

    const std::string where = pdf ? hu("a PDF-fájl nem írható: ") + platform::ShownPath(s.pdfFile)
                                  : hu("a(z) ") + Quoted(s.printer) + hu(" nyomtató nem fogadta a munkát.");
    QPainter painter;
    if (!painter.begin(&printer)) throw std::runtime_error(hu("A nyomtatás nem indítható el: ") + where);
    try {
        draw(painter, printer);
    } catch (...) {
        // Ends the painting while the printer still exists, then passes on draw's own exception
        // unchanged.
        painter.end();
        throw;
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw std::runtime_error(hu("A nyomtatás nem sikerült: ") + where);
    if (pdf) {
        // Checked after painter.end(), which finishes the file. Throwing here skips commit(), so
        // an earlier PDF file at the target stays.
        if (!LooksLikePdf(pdf->temporary()))
            throw std::runtime_error(hu("A nyomtatás nem sikerült: a PDF-fájl nem készült el: ") +
                                     platform::ShownPath(s.pdfFile));
        try {
            pdf->commit();
        } catch (const platform::FileError& e) {
            throw std::runtime_error(hu("A nyomtatás nem sikerült: ") + e.what());
        }
    }
}

}  // namespace fkt::ui
