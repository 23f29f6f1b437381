#pragma once
// The printer set-up: which printer (or a PDF file), which paper, which orientation. It edits a copy of the
// print settings; the caller takes chosen() when the user confirms.

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "ui/printing.h"

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace fkt::ui {

class PrinterSetupDialog : public QDialog {
    Q_OBJECT
public:
    // Asks for a PDF file's logical path, starting from the one given; nothing when cancelled.
    using ChoosePdfFile = std::function<std::optional<std::string>(const std::string& current)>;

    // Opens on the offer's destination; when the printer meant is missing, or there is no printer at all, a
    // notice at the top says so.
    PrinterSetupDialog(const PrintSettings& settings, const PrinterOffer& offer, ChoosePdfFile choosePdfFile,
                       QWidget* parent);

    // The settings as the dialog shows them now.
    PrintSettings chosen() const;
    // Chooses printing into this PDF file, as the user does with the last entry of the printer list.
    void choosePdf(const std::string& logicalFile);

    QLabel* notice;
    QComboBox* printerBox;
    QLineEdit* pdfFileEdit;
    QPushButton* browseButton;
    QComboBox* paperBox;
    QRadioButton* portraitButton;
    QRadioButton* landscapeButton;
    QDialogButtonBox* buttons;

private:
    bool pdfChosen() const;
    void printerChanged();
    void fillPapers(const QPageSize& wanted);
    void updateOk();

    PrintSettings settings_;
    ChoosePdfFile choosePdfFile_;
};

}  // namespace fkt::ui
