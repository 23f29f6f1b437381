#pragma once
// The archive window "FKT archívum": every examination of the archive folder in one table, from the archive
// index, searched as the examiner types and opened with Return or a double click. The window owns the
// indexer, whose thread hands each new listing over by a queued signal.

#include <memory>
#include <string>
#include <string_view>

#include "archive/archive_indexer.h"
#include "ui/form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;

namespace fkt {

class WindowSet;

namespace archive {
class ArchiveModel;
}

class TArchivum : public ui::Form {
    Q_OBJECT
public:
    explicit TArchivum(WindowSet& ws);
    ~TArchivum() override;

    // Brings the index up to date with the whole archive folder, in the background; starts the indexer
    // when it is not running yet.
    void UpdateIndex();
    // The same for one file of the archive folder, by its name there.
    void UpdateIndexFile(std::string name);
    // A reader found the index damaged: it is built anew.
    void IndexDamaged();

    // Opens the examination of the current row (Return, a double click, "Megnyitás").
    void BitBtn1Click();
    // The search and the date range changed.
    void SearchChanged();
    // The order chosen in the drop-down list or by "csökkenő".
    void OrderChanged();

    const archive::ArchiveModel& model() const { return *model_; }

    QLineEdit* Edit1;         // search
    QLineEdit* Edit2;         // examination date from
    QLineEdit* Edit3;         // examination date to
    QComboBox* ComboBox1;     // the order: by which column
    QCheckBox* CheckBox1;     // "csökkenő" (descending)
    QTableView* StringGrid1;  // the examinations
    QLabel* Label1;           // how many are shown, the indexing, an error
    QPushButton* BitBtn1;     // "Megnyitás" (open)

signals:
    // From the indexer's thread; connected queued, so ShowListing runs on the windows' thread.
    void listingArrived(std::shared_ptr<const fkt::archive::ArchiveListing> listing);
    // The index changed (on the windows' thread).
    void indexUpdated();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    archive::ArchiveIndexer& Indexer();
    void ShowListing(const std::shared_ptr<const archive::ArchiveListing>& listing);
    void ShowCount();
    // Sizes the "Kód" column to the widest code of the listing, so the digits that tell codes apart show.
    void FitCodeColumn(const std::vector<std::shared_ptr<const archive::ArchiveEntry>>& entries);
    std::string StatusText() const;
    void SelectRow(const std::string& file);

    WindowSet& ws_;
    archive::ArchiveModel* model_;
    std::unique_ptr<archive::ArchiveIndexer> indexer_;
    QTimer* refresh_;  // while shown: the folder read again for what other computers changed
    std::size_t toRead_ = 0;
    bool reading_ = true;  // no listing of the whole folder has come yet
    std::string error_, note_;
    std::string chosenFile_;  // the file of the row chosen before the search changed
};

// The examination file at path has been written: the index takes it in when it lies in the archive folder.
void ExaminationSaved(WindowSet& ws, std::string_view path);

// Opens an archived examination exactly as "Megnyitás" opens a chosen file, the unsaved-work question first.
void OpenArchivedExamination(WindowSet& ws, const std::string& path);

}  // namespace fkt
