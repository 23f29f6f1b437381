#pragma once
// The archive window's table: the entries of the index's last listing, in the order of one column, those the
// search lets through. The rows live in memory, so that a keystroke filters them without reading the index.

#include <QAbstractTableModel>
#include <memory>
#include <vector>

#include "archive/archive_table.h"

namespace fkt::archive {

class ArchiveModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ArchiveModel(QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

    // Takes a new listing, keeping the order and the search.
    void setEntries(std::vector<std::shared_ptr<const ArchiveEntry>> entries);
    void setFilter(const ArchiveFilter& filter);

    // The entry shown in a row; nullptr outside the rows.
    const ArchiveEntry* entry(int row) const;
    // The row that shows the file, or -1.
    int rowOf(const std::string& file) const;
    std::size_t total() const { return all_.size(); }
    // Of the entries the search words let through, those the date range leaves out because their
    // examination date names no day.
    std::size_t undatedLeftOut() const { return undatedLeftOut_; }
    ArchiveColumn sortColumn() const { return column_; }
    Qt::SortOrder sortOrder() const { return order_; }

private:
    void Order();
    void Filter();

    std::vector<std::shared_ptr<const ArchiveEntry>> all_;  // in the order of the column
    std::vector<const ArchiveEntry*> shown_;
    ArchiveFilter filter_;
    ArchiveColumn column_ = ArchiveColumn::Code;
    Qt::SortOrder order_ = Qt::AscendingOrder;
    std::size_t undatedLeftOut_ = 0;
};

}  // namespace fkt::archive
