#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "platform/drive.h"
#include "ui/platform.h"
#include "ui/printing.h"

class QDialog;

namespace fkt::ui {

class QtPlatform : public Platform {
public:
    explicit QtPlatform(const platform::Drive& drive);
    ~QtPlatform() override;

    // The owner of message boxes when no window of the program is active.
    void setMainWindow(QWidget* main) { main_ = main; }

    void message(const std::string& text) override;
    bool question(const std::string& text) override;
    Answer questionYesNoCancel(const std::string& text) override;
    std::optional<std::string> openFileDialog(const FileDialogOptions& options) override;
    std::optional<std::string> saveFileDialog(const FileDialogOptions& options) override;
    bool printerSetupDialog(const std::string& document) override;
    bool printDialog(const std::string& document) override;
    void printWidget(QWidget& widget) override;
    void printLines(const std::vector<std::string>& lines) override;
    void setClipboardText(const std::string& text) override;
    std::string clipboardText() override;
    void beep() override;
    bool shellStart(const std::string& file, const std::string& parameters, const std::string& folder,
                    ShowMode mode) override;
    void runModal(Form& form) override;
    void quit() override;
    void restartProgram() override;

    // For the printing tests, which have no one to answer a dialog; the program never calls it, and no
    // command line, environment or file leads to it. From this call on, the printer set-up and print dialogs
    // are made but not shown, and each is taken as confirmed with printing into pdfFile (a logical path)
    // chosen on it, as a user would choose it.
    void confirmPrintDialogsWithPdfFile(std::string pdfFile) { testPdfFile_ = std::move(pdfFile); }

private:
    QWidget* owner() const;
    std::optional<std::string> fileDialog(const FileDialogOptions& options, bool save);
    // Runs a box or a common dialog modally and returns its result; the window that was active before it
    // is in front and active again afterwards, whatever the window manager chose to show when it closed.
    int exec(QDialog& dialog);
    // Made when first needed: asking for the printers loads the print system, which start-up need not wait
    // for.
    PrintSettings& printSettings();
    // One job on a printer of its own; a PDF file chosen for it is not used again without being chosen anew.
    void printJob(const std::function<void(QPainter&, QPrinter&)>& draw, int resolution = 0);

    const platform::Drive& drive_;
    QPointer<QWidget> main_;
    // The window that the last dialog returned to: the owner of a dialog that opens before the window
    // manager has given it the activation back (the print dialog right after the set-up).
    QPointer<QWidget> returnTo_;
    std::optional<PrintSettings> print_;
    std::optional<std::string> testPdfFile_;
};

}  // namespace fkt::ui
