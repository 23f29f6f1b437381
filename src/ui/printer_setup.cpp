/*
 * Builds the print set-up form, keeps its fields consistent while the user changes them, and turns
 * them back into print settings. The data of the selected printerBox entry steers the rest: a
 * printer's name, or an empty string for a PDF file. A change of that entry refills the papers,
 * then enables or disables the file row and the OK button. The settings given at construction stay
 * untouched in settings_; chosen() copies them and overwrites what the form shows.
 */
#include "ui/printer_setup.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/cp1250.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace fkt::ui {
namespace {

QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The papers offered for a PDF file, and for a printer that names none.
const QPageSize::PageSizeId kCommonPapers[] = {QPageSize::A4, QPageSize::A5,     QPageSize::A3,
                                               QPageSize::B5, QPageSize::Letter, QPageSize::Legal};

}  // namespace

PrinterSetupDialog::PrinterSetupDialog(const PrintSettings& settings, const PrinterOffer& offer,
                                       ChoosePdfFile choosePdfFile, QWidget* parent)
    : QDialog(parent), settings_(settings), choosePdfFile_(std::move(choosePdfFile)) {
    setObjectName("PrinterSetupDialog");
    setWindowTitle(q("Nyomtatóbeállítás"));
    auto* form = new QFormLayout;

    notice = new QLabel(toQt(PrinterNotice(offer)), this);
    notice->setObjectName("notice");
    notice->setWordWrap(true);
    notice->setVisible(!notice->text().isEmpty());
    QFont bold = notice->font();
    bold.setBold(true);
    notice->setFont(bold);
    QPalette red = notice->palette();
    red.setColor(QPalette::WindowText, QColor(176, 0, 0));
    notice->setPalette(red);

    printerBox = new QComboBox(this);
    printerBox->setObjectName("printerBox");
    // The name is stored as item data as well as text, because findData() and currentData() work
    // on the data.
    for (const QString& name : offer.available) printerBox->addItem(name, name);
    printerBox->addItem(q("PDF-fájlba"), QString());  // the last entry: no printer, a file
    // An empty offer.printer means a PDF file and is not searched for. With two printers the list
    // has three entries, so -1 becomes index 2, the PDF entry; a name that is not found ends there
    // too.
    const int current = offer.printer.isEmpty() ? -1 : printerBox->findData(offer.printer);
    printerBox->setCurrentIndex(current >= 0 ? current : printerBox->count() - 1);
    form->addRow(q("&Nyomtató:"), printerBox);

    pdfFileEdit = new QLineEdit(this);
    pdfFileEdit->setObjectName("pdfFileEdit");
    pdfFileEdit->setText(toQt(settings.pdfFile.empty() ? ProposedPdfFile(settings) : settings.pdfFile));
    browseButton = new QPushButton(q("&Tallózás..."), this);
    browseButton->setObjectName("browseButton");
    browseButton->setAutoDefault(false);  // Return confirms the dialog wherever the focus is
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(pdfFileEdit, 1);
    fileRow->addWidget(browseButton);
    // A label of a row of two fields is given its buddy by hand: without one, "&" would show as it stands.
    auto* pdfLabel = new QLabel(q("&PDF-fájl:"), this);
    pdfLabel->setBuddy(pdfFileEdit);
    form->addRow(pdfLabel, fileRow);

    paperBox = new QComboBox(this);
    paperBox->setObjectName("paperBox");
    form->addRow(q("P&apír:"), paperBox);

    portraitButton = new QRadioButton(q("Á&lló"), this);
    portraitButton->setObjectName("portraitButton");
    landscapeButton = new QRadioButton(q("&Fekvő"), this);
    landscapeButton->setObjectName("landscapeButton");
    (settings.layout.orientation() == QPageLayout::Landscape ? landscapeButton : portraitButton)
        ->setChecked(true);
    TabEntersCheckedButton({portraitButton, landscapeButton});
    auto* orientation = new QHBoxLayout;
    orientation->addWidget(portraitButton);
    orientation->addWidget(landscapeButton);
    orientation->addStretch();
    form->addRow(q("Tájolás:"), orientation);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(q("Rendben"));
    buttons->button(QDialogButtonBox::Cancel)->setText(q("Mégse"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(notice);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // The printer list must be filled by now, since both calls ask pdfChosen(). The signals are
    // connected afterwards, so building the form does not trigger the handlers.
    fillPapers(settings.layout.pageSize());
    printerChanged();
    connect(printerBox, &QComboBox::currentIndexChanged, this, [this] {
        // The paper now selected is read into a QPageSize before fillPapers() clears the list, so
        // the choice survives a change of printer when the new one offers it.
        fillPapers(QPageSize(QPageSize::PageSizeId(paperBox->currentData().toInt())));
        printerChanged();
    });
    connect(pdfFileEdit, &QLineEdit::textChanged, this, [this] { updateOk(); });
    connect(browseButton, &QPushButton::clicked, this, [this] {
        if (!choosePdfFile_) return;
        // When the chooser returns nothing, the field keeps its text.
        if (auto file = choosePdfFile_(fromQt(pdfFileEdit->text().trimmed())))
            pdfFileEdit->setText(toQt(*file));
    });
}

bool PrinterSetupDialog::pdfChosen() const {
    return printerBox->currentData().toString().isEmpty();
}

// Disabling the file field does not clear it, so the path is still there when the user returns to
// the PDF entry.
void PrinterSetupDialog::printerChanged() {
    pdfFileEdit->setEnabled(pdfChosen());
    browseButton->setEnabled(pdfChosen());
    updateOk();
}

// Offers the selected printer's own papers, or the common ones for a PDF file or a printer that
// reports none. The wanted paper is selected by its id; if it is lacking, the first entry is:
// wanting A5 from a list of Letter and Legal gives Letter.
void PrinterSetupDialog::fillPapers(const QPageSize& wanted) {
    QList<QPageSize> papers;
    if (!pdfChosen())
        papers = QPrinterInfo::printerInfo(printerBox->currentData().toString()).supportedPageSizes();
    if (papers.isEmpty())
        for (QPageSize::PageSizeId id : kCommonPapers) papers.append(QPageSize(id));
    const QSignalBlocker quiet(paperBox);
    paperBox->clear();
    for (const QPageSize& paper : papers) paperBox->addItem(paper.name(), int(paper.id()));
    const int at = paperBox->findData(int(wanted.id()));
    paperBox->setCurrentIndex(at >= 0 ? at : 0);
}

// A printer needs no file name; a PDF file does, and one of blanks alone counts as empty because
// chosen() trims it too.
void PrinterSetupDialog::updateOk() {
    buttons->button(QDialogButtonBox::Ok)
        ->setEnabled(!pdfChosen() || !pdfFileEdit->text().trimmed().isEmpty());
}

// Selecting the last entry runs the same handler as a user's click, which enables the file row.
void PrinterSetupDialog::choosePdf(const std::string& logicalFile) {
    printerBox->setCurrentIndex(printerBox->count() - 1);
    pdfFileEdit->setText(toQt(logicalFile));
}

PrintSettings PrinterSetupDialog::chosen() const {
    // Starting from the copy carries over what the form has no field for, such as colour, duplex
    // and the document's title.
    PrintSettings s = settings_;
    s.printer = printerBox->currentData().toString();
    if (s.printer.isEmpty()) {
        std::string file = fromQt(pdfFileEdit->text().trimmed());
        // A bare name goes into the proposed folder, and a name without an extension becomes a PDF file.
        if (!file.empty() && file.find_first_of("\\/:") == std::string::npos)
            file = s.pdfFolder + "\\" + file;
        // The dot is sought in the file name, not in the folders. With pdfFolder "C:\FKT", "lap"
        // becomes "C:\FKT\lap.pdf", while "D:\lap.txt" stays as typed.
        if (!file.empty() && platform::fileNameOf(file).find('.') == std::string_view::npos) file += ".pdf";
        s.pdfFile = file;
        // An empty file name leaves the earlier folder in place, so the next proposal still has
        // one.
        if (!file.empty()) s.pdfFolder = LogicalFolderOf(file);
    } else {
        s.pdfFile.clear();
    }
    s.layout.setPageSize(QPageSize(QPageSize::PageSizeId(paperBox->currentData().toInt())));
    s.layout.setOrientation(landscapeButton->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
    return s;
}

}  // namespace fkt::ui
