#pragma once
// Print jobs on the desktop's printers or into a PDF file. Nothing of a job outlives it: every dialog and
// every job gets a printer of its own, made from the settings, so a failed job cannot spoil the next one.

#include <QPageLayout>
#include <QPrinter>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "platform/drive.h"

class QPainter;

namespace fkt::ui {

// What the printer set-up and print dialogs chose; kept for the run.
struct PrintSettings {
    QString printer;        // a printer of the system; empty: a PDF file
    std::string pdfFile;    // logical path of the PDF file; chosen for one job only, emptied after it
    std::string pdfFolder;  // where the next PDF file is proposed
    QPageLayout layout{QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                       QPageLayout::Millimeter};
    QPrinter::ColorMode color = QPrinter::Color;
    QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
    std::string document;  // the title of the job (code page 1250)
};

// The settings at start: the system's default printer, else the first one, else a PDF file, on A4.
PrintSettings InitialPrintSettings(const std::string& pdfFolder);

// The PDF file proposed for document: the document's name in the folder of the last PDF file.
std::string ProposedPdfFile(const PrintSettings& settings);

// The folder part of a logical path, without its last backslash.
std::string LogicalFolderOf(const std::string& logical);

// A printer for a dialog: set as the settings say, with the proposed PDF file when printing to a file.
std::unique_ptr<QPrinter> DialogPrinter(const PrintSettings& settings, const platform::Drive& drive);
// Takes over what a confirmed print dialog left on its printer.
void ReadBack(PrintSettings& settings, const QPrinter& printer, const platform::Drive& drive);

// Runs one job: checks that it can go anywhere, makes its printer, opens the painter, lets draw paint the
// pages and closes the job, also when draw throws. A PDF file is written beside its target as a file
// readable by the user only, checked, and renamed over the target, so a failed job leaves no partial file
// and an earlier one intact. Throws a Hungarian message naming the reason when the job cannot be done.
void RunPrintJob(const PrintSettings& settings, const platform::Drive& drive,
                 const std::function<void(QPainter&, QPrinter&)>& draw);

}  // namespace fkt::ui
