#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "platform/drive.h"
#include "ui/platform.h"

class QDialog;
class QPrinter;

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
    bool printerSetupDialog() override;
    bool printDialog() override;
    void printImage(const QImage& image) override;
    void printLines(const std::vector<std::string>& lines) override;
    void setClipboardText(const std::string& text) override;
    std::string clipboardText() override;
    void beep() override;
    void shellStart(const std::string& file, const std::string& parameters, const std::string& folder,
                    ShowMode mode) override;
    void runModal(Form& form) override;

private:
    QWidget* owner() const;
    std::optional<std::string> fileDialog(const FileDialogOptions& options, bool save);
    // Runs a box or a common dialog modally and returns its result.
    int exec(QDialog& dialog) const;
    // Made when first needed: setting up printing loads the print system, which start-up need not wait for.
    QPrinter& printer();

    const platform::Drive& drive_;
    QPointer<QWidget> main_;
    std::unique_ptr<QPrinter> printer_;
};

}  // namespace fkt::ui
