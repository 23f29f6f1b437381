#include "ui/grid_view.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

#include "ui/text.h"

namespace fkt::ui {
namespace {

// Cell text as a string grid draws it: 2 pixels from the left edge and cut at the right, never shortened to
// an ellipsis, so that narrow columns still show "EVMV" or "(NE)".
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        const QWidget* widget = opt.widget;
        widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (opt.state & QStyle::State_Active) ? QPalette::Active
                                                                                : QPalette::Inactive;
        painter->save();
        painter->setClipRect(opt.rect);
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(
            group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(opt.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        painter->restore();
    }
};

// Whether an activation change leaves the widget's look as it is: the colours of an inactive window are those
// of an active one (as with Qt's own palette; a desktop's theme may set others).
bool LooksTheSameInactive(const QWidget& w, const QEvent* e) {
    return (e->type() == QEvent::WindowActivate || e->type() == QEvent::WindowDeactivate) &&
           w.palette().isEqual(QPalette::Active, QPalette::Inactive);
}

// A header that, like the grid, is not drawn again when its window is activated.
class GridHeader : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

protected:
    bool viewportEvent(QEvent* e) override {
        // NOLINTNEXTLINE(bugprone-parent-virtual-call): skipping the item view's handler is the point
        return LooksTheSameInactive(*this, e) ? QAbstractScrollArea::viewportEvent(e)
                                              : QHeaderView::viewportEvent(e);
    }
};

}  // namespace

TextGridModel::TextGridModel(const TextGrid& grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid), shown_(grid.columnCount() * grid.rowCount()) {
    for (int r = 0; r < grid_.rowCount(); ++r)
        for (int c = 0; c < grid_.columnCount(); ++c)
            shown_[r * grid_.columnCount() + c] = toQt(grid_.cell(c, r));
}

int TextGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_.rowCount() - 1;
}

int TextGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_.columnCount() - 1;
}

QVariant TextGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    return shown(index.column() + 1, index.row() + 1);
}

QVariant TextGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    return orientation == Qt::Horizontal ? shown(section + 1, 0) : shown(0, section + 1);
}

Qt::ItemFlags TextGridModel::flags(const QModelIndex&) const {
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void TextGridModel::refresh() {
    const int columns = grid_.columnCount();
    for (int r = 0; r < grid_.rowCount(); ++r) {
        for (int c = 0; c < columns; ++c) {
            const std::string& text = grid_.cell(c, r);
            QString& shown = shown_[r * columns + c];
            if (shown.size() == qsizetype(text.size()) && fromQt(shown) == text) continue;
            shown = toQt(text);
            if (r == 0 && c > 0)
                emit headerDataChanged(Qt::Horizontal, c - 1, c - 1);
            else if (c == 0 && r > 0)
                emit headerDataChanged(Qt::Vertical, r - 1, r - 1);
            else if (r > 0 && c > 0)
                emit dataChanged(index(r - 1, c - 1), index(r - 1, c - 1), {Qt::DisplayRole});
        }
    }
}

GridView::GridView(const TextGrid& grid, const std::vector<int>& columnWidths, int rowHeight, QWidget* parent)
    : QTableView(parent), model_(new TextGridModel(grid, this)), corner_(new QLabel(this)) {
    setHorizontalHeader(new GridHeader(Qt::Horizontal, this));
    setVerticalHeader(new GridHeader(Qt::Vertical, this));
    setModel(model_);
    setItemDelegate(new CellDelegate(this));
    QHeaderView* top = horizontalHeader();
    QHeaderView* left = verticalHeader();
    for (QHeaderView* h : {top, left}) {
        h->setMinimumSectionSize(1);
        h->setSectionResizeMode(QHeaderView::Fixed);
        h->setSectionsClickable(false);
        h->setHighlightSections(false);
    }
    left->setDefaultSectionSize(rowHeight);
    top->setFixedHeight(rowHeight);
    if (!columnWidths.empty()) left->setFixedWidth(columnWidths[0]);
    for (std::size_t c = 1; c < columnWidths.size(); ++c) setColumnWidth(int(c) - 1, columnWidths[c]);
    setCornerButtonEnabled(false);
    corner_->setText(model_->shown(0, 0));
    corner_->setGeometry(0, 0, columnWidths.empty() ? 0 : columnWidths[0], rowHeight);
    corner_->setIndent(2);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    setTabKeyNavigation(false);
}

bool GridView::viewportEvent(QEvent* e) {
    // An item view draws its whole viewport again at every activation change, in case its selection has
    // other colours in an inactive window; here it has the same, so that handler is passed over.
    // NOLINTNEXTLINE(bugprone-parent-virtual-call): skipping the item view's handler is the point
    return LooksTheSameInactive(*this, e) ? QAbstractScrollArea::viewportEvent(e)
                                          : QTableView::viewportEvent(e);
}

void GridView::refresh() {
    model_->refresh();
    const QString corner = model_->shown(0, 0);
    if (corner_->text() != corner) corner_->setText(corner);
}

void GridView::selectCells(int fromColumn, int toColumn, int row) {
    QItemSelection range(indexOf(fromColumn, row), indexOf(toColumn, row));
    selectionModel()->select(range, QItemSelectionModel::ClearAndSelect);
    selectionModel()->setCurrentIndex(indexOf(fromColumn, row), QItemSelectionModel::NoUpdate);
}

void GridView::clearCellSelection() {
    selectionModel()->clearSelection();
}

bool GridView::isCellSelected(int column, int row) const {
    return selectionModel()->isSelected(indexOf(column, row));
}

void GridView::scrollToFirstRow(int row) {
    verticalScrollBar()->setValue(std::clamp(row - 1, 0, verticalScrollBar()->maximum()));
}

int GridView::firstVisibleRow() const {
    return verticalScrollBar()->value() + 1;
}

}  // namespace fkt::ui
