#include "ui/qt_platform.h"

#include <QCoreApplication>

#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHeaderView>
#include <QMessageBox>
#include <QPainter>
#include <QPicture>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTreeView>
#include <QUrl>
#include <stdexcept>

#include "model/paths.h"
#include "platform/cp1250.h"
#include "ui/form.h"
#include "ui/guarded.h"
#include "ui/printer_setup.h"
#include "ui/text.h"

namespace fkt::ui {
namespace {

// "FKT vizsg. eredm.|*.fkt" as Qt writes it: "FKT vizsg. eredm. (*.fkt)".
QString qtFilter(const std::string& filter) {
    QStringList parts = toQt(filter).split(QChar('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) out << parts[i] + " (" + parts[i + 1] + ")";
    return out.join(";;");
}

QString hostString(const platform::Drive& drive, const std::string& logical) {
    return QString::fromStdString(drive.hostPath(logical).string());
}

// The detail view of a file dialog shows its size, type and date columns whole (a date is never cut to
// "30 Dec...:40:38"); the name takes the width that is left, and the dialog is wide enough for all four.
void ShowColumnsWhole(QFileDialog& dialog) {
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) return;
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setMinimumSectionSize(std::max(header->minimumSectionSize(), 60));
    dialog.resize(std::max(dialog.sizeHint().width(), 820), std::max(dialog.sizeHint().height(), 480));
}

}  // namespace

QtPlatform::QtPlatform(const platform::Drive& drive) : drive_(drive) {}

PrintSettings& QtPlatform::printSettings() {
    if (!print_) print_ = InitialPrintSettings(paths::DocFolder);
    return *print_;
}

QtPlatform::~QtPlatform() = default;

QWidget* QtPlatform::owner() const {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* active = QApplication::activeWindow()) return active;
    if (returnTo_ && returnTo_->isVisible()) return returnTo_;
    return main_;
}

int QtPlatform::exec(QDialog& dialog) {
    QPointer<QWidget> back = QApplication::activeWindow();
    if (!back && dialog.parentWidget()) back = dialog.parentWidget()->window();
    const int result = dialog.exec();
    if (back && back->isVisible()) {
        // The form that was active gets its activation back: not a new activation.
        if (auto* form = qobject_cast<Form*>(back.data())) form->ignoreReactivation();
        back->raise();
        back->activateWindow();
        returnTo_ = back;
    }
    return result;
}

void QtPlatform::message(const std::string& text) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("FKT"), toQt(text), QMessageBox::Ok, owner());
    exec(box);
}

bool QtPlatform::question(const std::string& text) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("FKT"), toQt(text),
                    QMessageBox::Yes | QMessageBox::No, owner());
    box.setDefaultButton(QMessageBox::Yes);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Igen"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Nem"));
    return exec(box) == QMessageBox::Yes;
}

Answer QtPlatform::questionYesNoCancel(const std::string& text) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("FKT"), toQt(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, owner());
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Igen"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Nem"));
    box.button(QMessageBox::Cancel)->setText(QString::fromUtf8("Mégse"));
    const int result = exec(box);
    if (result == QMessageBox::Yes) return Answer::Yes;
    if (result == QMessageBox::No) return Answer::No;
    return Answer::Cancel;
}

std::optional<std::string> QtPlatform::fileDialog(const FileDialogOptions& o, bool save) {
    const std::string title = !o.title.empty() ? o.title : save ? hu("Mentés másként") : hu("Megnyitás");
    QFileDialog dialog(owner(), toQt(title));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (save) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!o.filter.empty()) dialog.setNameFilter(qtFilter(o.filter));
    if (!o.defaultExt.empty()) dialog.setDefaultSuffix(toQt(o.defaultExt));
    if (!o.initialDir.empty()) dialog.setDirectory(hostString(drive_, o.initialDir));
    ShowColumnsWhole(dialog);
    if (!o.fileName.empty()) {
        const bool hasFolder = o.fileName.find_first_of("\\/:") != std::string::npos;
        dialog.selectFile(hasFolder ? hostString(drive_, o.fileName) : toQt(o.fileName));
    }
    if (exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    QString chosen = dialog.selectedFiles().front();
    if (!o.defaultExt.empty() && QFileInfo(chosen).suffix().isEmpty()) chosen += "." + toQt(o.defaultExt);
    return drive_.logicalPath(chosen.toStdString());
}

std::optional<std::string> QtPlatform::openFileDialog(const FileDialogOptions& o) {
    return fileDialog(o, false);
}

std::optional<std::string> QtPlatform::saveFileDialog(const FileDialogOptions& o) {
    return fileDialog(o, true);
}

bool QtPlatform::printerSetupDialog(const std::string& document) {
    PrintSettings& settings = printSettings();
    settings.document = document;
    settings.pdfFile.clear();  // proposed anew for this document
    auto choose = [this](const std::string& current) {
        std::optional<std::string> file;
        runGuarded(*this, [&] {
            file = saveFileDialog({hu("PDF-fájl választása"), hu("PDF-fájlok|*.pdf"), "pdf", current,
                                   LogicalFolderOf(current)});
        });
        return file;
    };
    const PrinterOffer offer =
        OfferPrinter(settings, QPrinterInfo::availablePrinterNames(), QPrinterInfo::defaultPrinterName());
    PrinterSetupDialog dialog(settings, offer, choose, owner());
    if (testPdfFile_) {
        dialog.choosePdf(*testPdfFile_);
    } else if (exec(dialog) != QDialog::Accepted) {
        KeepPrinter(settings, offer);
        return false;
    }
    settings = dialog.chosen();
    ChoosePrinter(settings, offer, settings.printer);
    return true;
}

bool QtPlatform::printDialog(const std::string& document) {
    PrintSettings& settings = printSettings();
    settings.document = document;
    const std::unique_ptr<QPrinter> printer = DialogPrinter(settings, drive_);
    QPrintDialog dialog(printer.get(), owner());
    dialog.setWindowTitle(QString::fromUtf8("Nyomtatás"));
    // Page ranges are not used: the job prints everything.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    if (testPdfFile_) {
        printer->setOutputFileName(hostString(drive_, *testPdfFile_));
    } else if (exec(dialog) != QDialog::Accepted) {
        return false;
    }
    ReadBack(settings, *printer, drive_);
    return true;
}

void QtPlatform::printJob(const std::function<void(QPainter&, QPrinter&)>& draw, int resolution) {
    PrintSettings& settings = printSettings();
    const auto forgetFile = qScopeGuard([&settings] { settings.pdfFile.clear(); });
    RunPrintJob(settings, drive_, draw, resolution);
}

void QtPlatform::printWidget(QWidget& widget) {
    // Recorded as drawing commands first: Qt renders a widget straight onto a printer as one picture of the
    // page, while a recording keeps every text and line, which the printer then draws at its resolution.
    // The recording is played in the widget's own units per inch, in which its fonts keep their sizes.
    QPicture recording;
    widget.render(&recording, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    printJob(
        [&widget, &recording](QPainter& painter, QPrinter&) {
            const QRect page = painter.viewport();
            const QSizeF size = widget.size();
            const double scale = std::min(page.width() / size.width(), page.height() / size.height());
            painter.scale(scale, scale);
            painter.drawPicture(0, 0, recording);
        },
        recording.logicalDpiX());
}

void QtPlatform::printLines(const std::vector<std::string>& lines) {
    printJob([&lines](QPainter& painter, QPrinter& printer) {
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSize(10);
        painter.setFont(font);
        const QFontMetrics metrics = painter.fontMetrics();
        const int lineHeight = metrics.lineSpacing();
        const int pageHeight = painter.viewport().height();
        // The foot of each page holds its number, a blank line's height below the text.
        const int perPage = std::max(1, (pageHeight - 2 * lineHeight) / lineHeight);
        const int pages = std::max(1, int((lines.size() + perPage - 1) / perPage));
        for (int page = 0; page < pages; ++page) {
            if (page > 0 && !printer.newPage())
                throw std::runtime_error(hu("A nyomtatás megszakadt: a nyomtató nem kezdett új oldalt."));
            int y = metrics.ascent();
            const std::size_t end = std::min(lines.size(), std::size_t(page + 1) * perPage);
            for (std::size_t i = std::size_t(page) * perPage; i < end; ++i, y += lineHeight)
                painter.drawText(0, y, toQt(lines[i]));
            painter.drawText(QRect(0, pageHeight - lineHeight, painter.viewport().width(), lineHeight),
                             Qt::AlignHCenter | Qt::AlignBottom, QString("%1 / %2").arg(page + 1).arg(pages));
        }
    });
}

void QtPlatform::setClipboardText(const std::string& text) {
    QApplication::clipboard()->setText(toQt(text));
}

std::string QtPlatform::clipboardText() {
    return fromQt(QApplication::clipboard()->text());
}

void QtPlatform::beep() {
    QApplication::beep();
}

bool QtPlatform::shellStart(const std::string& file, const std::string& parameters, const std::string& folder,
                            ShowMode) {
    if (file.empty()) return false;
    const QString host = hostString(drive_, file);
    const QFileInfo info(host);
    if (info.isFile() && info.isExecutable()) {
        // A program: started directly, never through a shell.
        return QProcess::startDetached(host, QProcess::splitCommand(toQt(parameters)),
                                       folder.empty() ? QString() : hostString(drive_, folder));
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(host));
}

void QtPlatform::runModal(Form& form) {
    if (form.isVisible()) form.hide();
    const QPointer<QWidget> back = QApplication::activeWindow();
    form.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(&form, &Form::hidden, &loop, &QEventLoop::quit);
    form.show();
    form.raise();
    form.activateWindow();
    loop.exec();
    form.setWindowModality(Qt::NonModal);
    // The keyboard goes back where it was (the marking window after the deletion dialog), not wherever the
    // window manager lands.
    if (back && back != &form && back->isVisible()) back->activateWindow();
}

void QtPlatform::quit() {
    QApplication::exit(0);  // not quit(): that would ask every window to close again
}

void QtPlatform::restartProgram() {
    // The same executable in place of this process: its memory, its windows and their pending writes are gone
    // at once; the drive's lock and the X connection are closed with the process's descriptors.
    // Started by the executable's own path and with the name it was started by, so that it shows as itself.
    const QStringList arguments = QCoreApplication::arguments();
    std::string exe = QCoreApplication::applicationFilePath().toStdString();
    std::string name = arguments.isEmpty() ? exe : arguments.first().toStdString();
    if (exe.empty()) exe = "/proc/self/exe";
    char* args[] = {name.data(), nullptr};
    ::execv(exe.c_str(), args);
    message(hu("Az FKT nem tudott újraindulni; indítsa el újra."));
    ::_exit(1);
}

}  // namespace fkt::ui
