#pragma once
// The archive window's table: the entries of the index's last listing, in the order of one column, those the
// search lets through. The rows live in memory, so that a keystroke filters them without reading the index.
//
// A keystroke costs what it changes, not what the archive holds: the rows of each shorter text typed on the
// way are kept, so Backspace finds them ready, and a letter added filters only the rows the text before it
// let through (each word of the longer text holds a word of the shorter one). Filtering that would take
// longer than a frame runs off the windows' thread; its rows replace the table's in one step when they are
// ready, and a newer keystroke makes an older result void.

#include <QAbstractTableModel>
#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "archive/archive_table.h"

namespace fkt::archive {

class ArchiveModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Entries to look at from which a search runs off the windows' thread (a frame's work, about 3 ms).
    static constexpr std::size_t kBackgroundFrom = 30000;

    explicit ArchiveModel(QObject* parent, std::size_t backgroundFrom = kBackgroundFrom);
    ~ArchiveModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

    // Takes a new listing, keeping the order and the search. A listing of the same entries changes nothing;
    // one that keeps the rows shown and changes some of them repaints only those.
    void setEntries(std::vector<std::shared_ptr<const ArchiveEntry>> entries);
    void setFilter(const ArchiveFilter& filter);
    // Whether the rows of the last search are still being filtered off the windows' thread.
    bool filtering() const { return job_.valid(); }

    // The entry shown in a row; nullptr outside the rows.
    const ArchiveEntry* entry(int row) const;
    // The row that shows the file, or -1.
    int rowOf(const std::string& file) const;
    std::size_t total() const { return all_->entries.size(); }
    // Of the entries the search words let through, those the date range leaves out because their
    // examination date names no day.
    std::size_t undatedLeftOut() const { return undatedLeftOut_; }
    ArchiveColumn sortColumn() const { return column_; }
    Qt::SortOrder sortOrder() const { return order_; }

signals:
    // The rows shown now follow the last search (at once, or once filtered off the windows' thread).
    void searchShown();

private:
    using Entries = std::vector<std::shared_ptr<const ArchiveEntry>>;
    // Row numbers into the snapshot's entries.
    using Rows = std::vector<std::uint32_t>;
    // The entries in the order of the column, with what the search reads of them laid out one after the
    // other, so that a search reads memory in order instead of visiting each entry where it lies.
    struct Snapshot {
        Entries entries;
        std::string texts;                // the entries' searchText, each followed by a NUL
        std::vector<std::size_t> starts;  // where each entry's text begins; one more: the end
        std::vector<int> days;            // the examination day (DayNumber), 0 for none
        Rows all;                         // 0, 1, 2, ...
    };
    // The rows the words of a text let through.
    struct Found {
        std::string text;
        std::shared_ptr<const Rows> rows;
    };
    struct Shown {
        Rows rows;
        std::size_t undatedLeftOut = 0;
    };
    // Where the rows of a text's words are found: the kept rows of its longest prefix (or all entries),
    // exactly its rows when they were kept for the text itself.
    struct Base {
        std::shared_ptr<const Rows> rows;
        bool exact;
    };

    void SetAll(Entries entries);
    Base BaseOf(const std::string& text) const;
    static std::shared_ptr<const Rows> Words(const Snapshot& all, const ArchiveFilter& filter,
                                             const Rows& base, const std::atomic<bool>& cancel);
    static Shown Dates(const Snapshot& all, const ArchiveFilter& filter, const Rows& words);
    // The rows of filter_, filtered at once.
    Shown FilterNow();
    void Keep(std::string text, std::shared_ptr<const Rows> rows);
    void Show(Shown shown);
    void CancelJob();

    Entries listed_;  // the listing as it came, by file name
    std::shared_ptr<const Snapshot> all_;
    std::shared_ptr<const Rows> allRows_;  // all_->all, shared
    std::vector<Found> found_;             // the rows of the texts typed on the way to the current one
    Rows shown_;
    ArchiveFilter filter_;
    ArchiveColumn column_ = ArchiveColumn::Code;
    Qt::SortOrder order_ = Qt::AscendingOrder;
    std::size_t undatedLeftOut_ = 0;
    const std::size_t backgroundFrom_;
    std::future<void> job_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    unsigned generation_ = 0;
};

}  // namespace fkt::archive
