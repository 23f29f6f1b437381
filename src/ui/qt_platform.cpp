#include "ui/qt_platform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QScopeGuard>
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
    return main_;
}

int QtPlatform::exec(QDialog& dialog) const {
    // The form that was active gets its activation back when the dialog closes: not a new activation.
    QWidget* active = QApplication::activeWindow();
    const int result = dialog.exec();
    if (auto* form = qobject_cast<Form*>(active)) form->ignoreReactivation();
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
    PrinterSetupDialog dialog(settings, choose, owner());
    if (testPdfFile_) {
        dialog.choosePdf(*testPdfFile_);
        settings = dialog.chosen();
        return true;
    }
    if (exec(dialog) != QDialog::Accepted) return false;
    settings = dialog.chosen();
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

void QtPlatform::printJob(const std::function<void(QPainter&, QPrinter&)>& draw) {
    PrintSettings& settings = printSettings();
    const auto forgetFile = qScopeGuard([&settings] { settings.pdfFile.clear(); });
    RunPrintJob(settings, drive_, draw);
}

void QtPlatform::printImage(const QImage& image) {
    printJob([&image](QPainter& painter, QPrinter&) {
        const QRect page = painter.viewport();
        QSize size = image.size();
        size.scale(page.size(), Qt::KeepAspectRatio);
        painter.setViewport(page.x(), page.y(), size.width(), size.height());
        painter.setWindow(image.rect());
        painter.drawImage(0, 0, image);
    });
}

void QtPlatform::printLines(const std::vector<std::string>& lines) {
    printJob([&lines](QPainter& painter, QPrinter& printer) {
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSize(10);
        painter.setFont(font);
        const int lineHeight = painter.fontMetrics().lineSpacing();
        const int descent = painter.fontMetrics().descent();
        const int pageHeight = painter.viewport().height();
        int y = painter.fontMetrics().ascent();
        for (const std::string& line : lines) {
            if (y + descent > pageHeight) {
                if (!printer.newPage())
                    throw std::runtime_error(hu("A nyomtatás megszakadt: a nyomtató nem kezdett új oldalt."));
                y = painter.fontMetrics().ascent();
            }
            painter.drawText(0, y, toQt(line));
            y += lineHeight;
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
    form.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(&form, &Form::hidden, &loop, &QEventLoop::quit);
    form.show();
    form.raise();
    form.activateWindow();
    loop.exec();
    form.setWindowModality(Qt::NonModal);
}

void QtPlatform::quit() {
    QApplication::exit(0);  // not quit(): that would ask every window to close again
}

}  // namespace fkt::ui
