#include "archive/archive_model.h"

#include <QBrush>
#include <QColor>
#include <algorithm>

#include "ui/text.h"

namespace fkt::archive {

ArchiveModel::ArchiveModel(QObject* parent) : QAbstractTableModel(parent) {}

int ArchiveModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(shown_.size());
}

int ArchiveModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kArchiveColumnCount;
}

QVariant ArchiveModel::data(const QModelIndex& index, int role) const {
    const ArchiveEntry* e = entry(index.row());
    if (!e) return {};
    const auto column = ArchiveColumn(index.column());
    switch (role) {
        case Qt::DisplayRole:
            return ui::toQt(CellText(*e, column));
        case Qt::ToolTipRole:
            if (e->damaged()) return ui::toQt(e->fault);
            return {};
        case Qt::ForegroundRole:
            if (e->damaged()) return QBrush(QColor(180, 0, 0));
            return {};
        case Qt::TextAlignmentRole:
            if (column == ArchiveColumn::Marked || column == ArchiveColumn::GcrT)
                return int(Qt::AlignRight | Qt::AlignVCenter);
            return {};
        default:
            return {};
    }
}

QVariant ArchiveModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kArchiveColumnCount)
        return {};
    return ui::toQt(ColumnHeader(ArchiveColumn(section)));
}

void ArchiveModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= kArchiveColumnCount) return;
    beginResetModel();
    column_ = ArchiveColumn(column);
    order_ = order;
    Order();
    Filter();
    endResetModel();
}

void ArchiveModel::setEntries(std::vector<std::shared_ptr<const ArchiveEntry>> entries) {
    beginResetModel();
    all_ = std::move(entries);
    Order();
    Filter();
    endResetModel();
}

void ArchiveModel::setFilter(const ArchiveFilter& filter) {
    // Typing on narrows the search: only the rows shown can still match (each word of the longer text holds
    // a word of the shorter one), so only they are looked at.
    const bool narrower =
        !filter.from && !filter.to && !filter_.from && !filter_.to && filter.text.starts_with(filter_.text);
    beginResetModel();
    filter_ = filter;
    if (narrower) {
        const ArchiveSearch search(filter_);
        std::erase_if(shown_, [&search](const ArchiveEntry* e) { return !search.Matches(*e); });
    } else {
        Filter();
    }
    endResetModel();
}

const ArchiveEntry* ArchiveModel::entry(int row) const {
    return row >= 0 && std::size_t(row) < shown_.size() ? shown_[std::size_t(row)] : nullptr;
}

int ArchiveModel::rowOf(const std::string& file) const {
    for (std::size_t r = 0; r < shown_.size(); ++r)
        if (shown_[r]->file == file) return int(r);
    return -1;
}

void ArchiveModel::Order() {
    const ArchiveColumn column = column_;
    const bool descending = order_ == Qt::DescendingOrder;
    std::sort(all_.begin(), all_.end(), [column, descending](const auto& a, const auto& b) {
        return descending ? Before(*b, *a, column) : Before(*a, *b, column);
    });
}

void ArchiveModel::Filter() {
    const ArchiveSearch search(filter_);
    const ArchiveSearch words({filter_.text, std::nullopt, std::nullopt});
    shown_.clear();
    undatedLeftOut_ = 0;
    for (const auto& e : all_) {
        if (search.Matches(*e))
            shown_.push_back(e.get());
        else if (search.hasDateRange() && !e->examDay && words.Matches(*e))
            ++undatedLeftOut_;
    }
}

}  // namespace fkt::archive
