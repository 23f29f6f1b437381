/*
 * Prepares an examination for printing, then judges the PDF that a print job left behind. Each
 * reader runs one of poppler's programs through CommandOutput and parses its text or loads the
 * picture it wrote. The ExpectPrinted functions combine these readers into gtest checks: the sheet
 * by its texts, images and drawn pixels, the protocol line by line. Nothing is kept between calls,
 * so the PDF is read anew for each question.
 */
#include "support/printed_pages.h"

#include <gtest/gtest.h>

#include <QColor>
#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <regex>

#include "model/paths.h"
#include "platform/cp1250.h"
#include "platform/text_file.h"
#include "results/marks_fixture.h"
#include "shell/window_set.h"
#include "support/temp_drive.h"

namespace fkt::test {

namespace fs = std::filesystem;

void PutPrintableExamination(WindowSet& ws, const TempDrive& drive) {
    ws.exam.personal().name = hu("Kovács Éva");
    const MarkingGrid marks = WorkedExample();
    for (int p = 1; p <= kPictureCount; ++p)
        for (int c = MarkColumn::OD; c <= MarkColumn::NP; ++c)
            ws.exam.marks().setCell(c, p, marks.cell(c, p));
    // The picture's number stands in the first line of its answer, so an answer printed in the
    // wrong place shows.
    for (int n = 1; n <= kPictureCount; ++n)
        drive.put(paths::AnswerFile(n), hu("Válasz a(z) " + std::to_string(n) + ". képre, első sor\r\n") +
                                            hu("második sor: árvíztűrő tükörfúrógép\r\nharmadik sor\r\n"));
}

namespace {

std::string Quote(const fs::path& p) {
    return "'" + p.string() + "'";
}

// Text of blanks only gives an empty string. The form feed counts as a blank by default because
// pdftotext ends a page with one.
std::string Trimmed(const std::string& s, const char* blanks = " \f") {
    const auto from = s.find_first_not_of(blanks), to = s.find_last_not_of(blanks);
    return from == std::string::npos ? std::string() : s.substr(from, to - from + 1);
}

}  // namespace

std::string CommandOutput(const std::string& command) {
    std::string out;
    // The unique_ptr closes the pipe on return and leaves a null one alone. Neither standard error
    // nor the exit status reaches the caller, so a failed tool shows only as missing output.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe) return out;
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get()))
        out.append(buffer.data(), n);
    return out;
}

// Gives -1 when pdfinfo printed no page count, which no expected number of pages can equal.
int PdfPages(const fs::path& pdf) {
    std::smatch m;
    const std::string info = CommandOutput("pdfinfo " + Quote(pdf));
    return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
}

QSizeF PdfPageSize(const fs::path& pdf) {
    std::smatch m;
    const std::string info = CommandOutput("pdfinfo " + Quote(pdf));
    // "Page size: 595.28 x 841.89 pts" gives 595.28 by 841.89; without such a line the result is
    // the default QSizeF, which is invalid.
    if (!std::regex_search(info, m, std::regex("Page size:\\s+([\\d.]+) x ([\\d.]+)"))) return {};
    return {std::stod(m[1]), std::stod(m[2])};
}

std::vector<std::string> PdfPageLines(const fs::path& pdf, int page) {
    const std::string p = std::to_string(page);
    std::vector<std::string> lines;
    // Both -f and -l name the page, so only that one is extracted. A line holding just the closing
    // form feed trims to nothing and is dropped, which leaves the page's foot as the last entry.
    for (const std::string& l : platform::splitLines(
             CommandOutput("pdftotext -layout -f " + p + " -l " + p + " " + Quote(pdf) + " -")))
        if (std::string t = Trimmed(l); !t.empty()) lines.push_back(t);
    return lines;
}

std::vector<PdfImage> PdfImages(const fs::path& pdf) {
    std::vector<PdfImage> images;
    // "   1     0 image     21    20  rgb ..." after two heading lines
    const std::regex row("^\\s*\\d+\\s+\\d+\\s+(image|smask|mask|stencil)\\s+(\\d+)\\s+(\\d+)");
    for (const std::string& l : platform::splitLines(CommandOutput("pdfimages -list " + Quote(pdf)))) {
        std::smatch m;
        // Group 1 is the kind of image, so the size is in groups 2 and 3: 21 by 20 for the row
        // quoted above.
        if (std::regex_search(l, m, row)) images.push_back({std::stoi(m[2]), std::stoi(m[3])});
    }
    return images;
}

QImage PdfPageImage(const fs::path& pdf, int dpi) {
    const fs::path png = pdf.parent_path() / (pdf.stem().string() + "-page");
    // With -singlefile no page number enters the file name, and pdftoppm adds .png itself:
    // sheet.pdf is drawn to sheet-page.png beside it.
    CommandOutput("pdftoppm -r " + std::to_string(dpi) + " -png -singlefile -f 1 -l 1 " + Quote(pdf) + " " +
                  Quote(png));
    // QImage reads the file while being constructed, so the file can go right after. If nothing
    // was drawn, the image is null and remove does not throw over the absent file.
    QImage page(QString::fromStdString(png.string() + ".png"));
    fs::remove(png.string() + ".png");
    return page;
}

QRect InkedArea(const QImage& page) {
    // Uniting a null rectangle with a pixel gives that pixel, so the area grows from the first
    // inked one; a blank page returns it null.
    QRect area;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (QColor c = page.pixelColor(x, y); c.red() < 245 || c.green() < 245 || c.blue() < 245)
                area |= QRect(x, y, 1, 1);
    return area;
}

int PixelsNear(const QImage& image, const QColor& colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Adds 1 when each channel is at most 39 away, which admits slightly blended edges:
            // for (192, 0, 0) red may run from 153 to 231.
            n += std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40 &&
                 std::abs(c.blue() - colour.blue()) < 40;
        }
    return n;
}

void ExpectPrintedSheet(const fs::path& pdf, const std::string& name, double marginMm) {
    ASSERT_TRUE(fs::exists(pdf)) << pdf;
    EXPECT_EQ(PdfPages(pdf), 1);

    // Texts, as texts: the header line, the tables' titles and figures, the chart's captions.
    std::string text;
    for (const std::string& l : PdfPageLines(pdf, 1)) text += l + "\n";
    for (const std::string& wanted :
         {"Vsz neve: " + name, std::string("Feleletszám: 20"), std::string("Profil"),
          std::string("Kiegészítő profil"), std::string("Értelmezési támpontok"), std::string("4.0/60"),
          std::string("2.5/62"), std::string("Profil I. Az agresszió iránya"),
          std::string("Prof.II. A reakció típusa")})
        EXPECT_NE(text.find(wanted), std::string::npos) << wanted << " is not in\n" << text;
    // No picture of the screen: what pictures there are, are the style's small ones at their own size.
    for (const PdfImage& image : PdfImages(pdf))
        EXPECT_TRUE(image.width <= 64 && image.height <= 64) << image.width << " x " << image.height;

    // As large as the printable area allows with its proportions kept, which on a portrait page is the
    // whole width between the margins; its drawing stands 636 by some 430 of its 642 by 488 pixels.
    constexpr int kDpi = 72;  // a pixel a point
    const QImage page = PdfPageImage(pdf, kDpi);
    ASSERT_FALSE(page.isNull());
    const double margin = marginMm * 72 / 25.4;
    const QSizeF printable(page.width() - 2 * margin, page.height() - 2 * margin);
    // The tighter direction sets the scale. On A4 portrait with 10 mm margins it is min(538 / 642,
    // 785 / 488), about 0.84, so the drawing's 636 pixels become 533, within the bounds of 522 and
    // 540 checked below.
    const double scale = std::min(printable.width() / 642, printable.height() / 488);
    const QRect inked = InkedArea(page);
    EXPECT_NEAR(inked.left(), margin, 8) << "the sheet stands from the left margin";
    EXPECT_GT(inked.width(), 0.97 * 642 * scale) << "the sheet is smaller than the page allows";
    EXPECT_LE(inked.width(), 642 * scale + 2);
    if (page.height() > page.width()) {
        EXPECT_GT(inked.width(), 0.97 * printable.width());
    }
    // 430 / 636 is about 0.68; stretching the sheet over a whole portrait page would leave this
    // range.
    const double proportion = double(inked.height()) / inked.width();
    EXPECT_TRUE(proportion > 0.62 && proportion < 0.72) << proportion;
    for (const QColor& marker : {QColor(192, 0, 0), QColor(0, 64, 192), QColor(0, 128, 0)})
        EXPECT_GT(PixelsNear(page, marker), 20) << marker.name().toStdString();
}

void ExpectPrintedProtocol(const fs::path& pdf, const std::vector<std::string>& lines) {
    ASSERT_TRUE(fs::exists(pdf)) << pdf;
    std::vector<std::string> expected;
    expected.reserve(lines.size());
    // Trimmed because PdfPageLines strips the indent from the printed side. It drops blank lines
    // too, so lines must hold none for the two to match.
    for (const std::string& l : lines) expected.push_back(platform::cp1250ToUtf8(Trimmed(l, " ")));
    const int pages = PdfPages(pdf);
    EXPECT_GE(pages, 2);
    std::vector<std::string> printed;
    for (int p = 1; p <= pages; ++p) {
        std::vector<std::string> page = PdfPageLines(pdf, p);
        // back() and end() - 1 below rely on this. With a page count of -1 the loop does not run
        // at all.
        ASSERT_GE(page.size(), 2u) << "page " << p;
        EXPECT_EQ(page.back(), std::to_string(p) + " / " + std::to_string(pages)) << "the foot of page " << p;
        printed.insert(printed.end(), page.begin(), page.end() - 1);
    }
    // With the feet left out, the comparison runs across page breaks and catches a line lost,
    // doubled or moved there.
    EXPECT_EQ(printed, expected);
}

}  // namespace fkt::test
