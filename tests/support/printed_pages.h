#pragma once
// What a print job put on paper, read back from the PDF with poppler's tools: its pages, its text, its
// pictures and where it drew. Shared by the tests that print into PDF files and those that print through a
// CUPS service.

#include <QImage>
#include <QRect>
#include <filesystem>
#include <string>
#include <vector>

namespace fkt {
class WindowSet;
}

namespace fkt::test {

class TempDrive;

// What the printing tests print: the worked example's marks under the subject "Kovács Éva", and three lines
// an answer in the drive's answer files, so that the protocol runs over three pages.
void PutPrintableExamination(WindowSet& ws, const TempDrive& drive);

// The standard output of a shell command.
std::string CommandOutput(const std::string& command);

int PdfPages(const std::filesystem::path& pdf);
// The page size in points, portrait or landscape as printed.
QSizeF PdfPageSize(const std::filesystem::path& pdf);
// The non-blank lines of one page (from 1) as pdftotext lays them out, without the spaces around them
// (UTF-8).
std::vector<std::string> PdfPageLines(const std::filesystem::path& pdf, int page);

struct PdfImage {
    int width, height;  // in pixels
};
std::vector<PdfImage> PdfImages(const std::filesystem::path& pdf);

// Page 1 drawn at dpi.
QImage PdfPageImage(const std::filesystem::path& pdf, int dpi);
// Where the page drew anything not white, in the image's pixels.
QRect InkedArea(const QImage& page);
// How many pixels lie within a small distance of colour.
int PixelsNear(const QImage& image, const QColor& colour);

// The results sheet of the worked example for the subject name, on one page: its texts as texts (no
// picture of the screen), its chart's markers in their colours, filling the printable width between
// margins of marginMm and keeping its proportions.
void ExpectPrintedSheet(const std::filesystem::path& pdf, const std::string& nameUtf8, double marginMm);

// The protocol's lines (code page 1250, as the memo shows them), page after page, each page ending in its
// number "n / N"; at least two pages.
void ExpectPrintedProtocol(const std::filesystem::path& pdf, const std::vector<std::string>& lines);

}  // namespace fkt::test
