#pragma once
// Print jobs on the desktop's printers or into a PDF file. Nothing of a job outlives it: every dialog and
// every job gets a printer of its own, made from the settings, so a failed job cannot spoil the next one.

#include <QPageLayout>
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>

#include "platform/drive.h"

class QPainter;

namespace fkt::ui {

// What the printer set-up and print dialogs chose; kept for the run.
struct PrintSettings {
    QString printer;        // where the next job goes: a printer of the system; empty: a PDF file
    std::string pdfFile;    // logical path of the PDF file; chosen for one job only, emptied after it
    std::string pdfFolder;  // where the next PDF file is proposed
    QPageLayout layout{QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                       QPageLayout::Millimeter};
    QPrinter::ColorMode color = QPrinter::Color;
    QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
    std::string document;  // the title of the job (code page 1250)

    // The user's own choice, which the dialogs open on: a printer, or (chosen while a printer was there to
    // choose) a PDF file; neither: the system's default printer. A stand-in for a printer that was gone is
    // never kept as a choice.
    QString chosenPrinter;
    bool pdfChosen = false;
    QString systemPrinter;  // the system's default printer as last seen, known by name while it is gone
};

// The settings at start: the system's default printer, else the first one, else a PDF file, on A4.
PrintSettings InitialPrintSettings(const std::string& pdfFolder);

// What a dialog opens on, from the printers that the system offers at the moment it opens.
struct PrinterOffer {
    QStringList available;  // the system's printers now
    QString printer;        // the destination shown first; empty: a PDF file
    QString missing;        // the printer meant (chosen, or the system's default) when the system lacks it
};

// The offer for the settings; it remembers the system's default printer when there is one.
PrinterOffer OfferPrinter(PrintSettings& settings, const QStringList& available,
                          const QString& systemDefault);
// A dialog that opened on offer was confirmed with printer (empty: a PDF file): the next job goes there,
// and it becomes the user's choice unless it merely stood in for a missing printer, or a PDF file was the
// only destination there was.
void ChoosePrinter(PrintSettings& settings, const PrinterOffer& offer, const QString& printer);
// The set-up was cancelled: the next job goes to the printer meant, also when it is missing (the job then
// says so rather than print elsewhere).
void KeepPrinter(PrintSettings& settings, const PrinterOffer& offer);
// What the set-up says about the offer (code page 1250): why it does not show the printer meant, or that
// there is no printer at all; empty when the printer meant is there.
std::string PrinterNotice(const PrinterOffer& offer);

// The PDF file proposed for document: the document's name in the folder of the last PDF file.
std::string ProposedPdfFile(const PrintSettings& settings);

// The folder part of a logical path, without its last backslash.
std::string LogicalFolderOf(const std::string& logical);

// A printer for a dialog: set as the settings say, with the proposed PDF file when printing to a file.
std::unique_ptr<QPrinter> DialogPrinter(const PrintSettings& settings, const platform::Drive& drive);
// Takes over what a confirmed print dialog left on its printer; a destination changed there is the user's
// choice, as in the set-up.
void ReadBack(PrintSettings& settings, const QPrinter& printer, const platform::Drive& drive);

// Runs one job: checks that it can go anywhere, makes its printer, opens the painter, lets draw paint the
// pages and closes the job, also when draw throws. A PDF file is written beside its target as a file
// readable by the user only, checked, and renamed over the target, so a failed job leaves no partial file
// and an earlier one intact. Throws a Hungarian message naming the reason when the job cannot be done.
// resolution, when given, is the painter's units per inch (the printer still prints at its own).
void RunPrintJob(const PrintSettings& settings, const platform::Drive& drive,
                 const std::function<void(QPainter&, QPrinter&)>& draw, int resolution = 0);

}  // namespace fkt::ui
