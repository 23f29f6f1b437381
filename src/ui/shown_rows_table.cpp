/*
 * Gives assistive technology a view of a table whose children are just the column headers and the
 * rows now in the viewport, so a long model is not walked cell by cell. A view is marked by a
 * property, the factory then builds the table interface for it, and cell interfaces are made on
 * demand and kept until the model's layout changes or the table goes. Child numbers follow
 * scrolling, while the table interface's row numbers are those of the model.
 */
#include "ui/shown_rows_table.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QVariant>
#include <algorithm>

namespace fkt::ui {
namespace {

// Marks a view whose interface is a ShownRowsTable.
constexpr char kShownRowsOnly[] = "fktShownRowsOnly";

// One cell of the table, or (row -1) the header of a column.
class Cell : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    Cell(const ShownRowsTable& table, int row, int column) : table_(table), row_(row), column_(column) {}

    // A header's index, with row -1, is invalid by design, so a header is valid when its index is
    // not, and a cell when its index is.
    bool isValid() const override { return table_.isValid() && index().isValid() == (row_ >= 0); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return table_.window(); }
    // The cast is there because Qt's signature wants a mutable parent, while cells hold the table
    // as const.
    QAccessibleInterface* parent() const override { return const_cast<ShownRowsTable*>(&table_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return {};
        const QAbstractItemModel* m = table_.view()->model();
        return (row_ < 0 ? m->headerData(column_, Qt::Horizontal) : index().data()).toString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override {
        return row_ < 0 ? QAccessible::ColumnHeader : QAccessible::Cell;
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        const QTableView* v = table_.view();
        const auto [first, end] = table_.shownRows();
        // A cell can outlive its time on screen: with rows 20 to 34 shown, a kept cell of row 19
        // or 35 reports itself offscreen. A header never does.
        s.invisible = s.offscreen = row_ >= 0 && (row_ < first || row_ >= end);
        if (row_ < 0) return s;
        s.selectable = s.focusable = true;
        s.selected = v->selectionModel() && v->selectionModel()->isSelected(index());
        s.focused = v->hasFocus() && v->currentIndex() == index();
        return s;
    }

    QRect rect() const override {
        const QTableView* v = table_.view();
        if (row_ < 0) {
            const QHeaderView* h = v->horizontalHeader();
            return {h->mapToGlobal(QPoint(h->sectionViewportPosition(column_), 0)),
                    QSize(h->sectionSize(column_), h->height())};
        }
        // visualRect is relative to the viewport, not to the whole view, so the viewport does the
        // mapping to the screen.
        const QRect r = v->visualRect(index());
        return {v->viewport()->mapToGlobal(r.topLeft()), r.size()};
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        // The cast must name the base: it lies at another address than the object's first base,
        // and void* carries no type to correct that later.
        return t == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this)
                                                    : nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override { return state().selected; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {table_.cell(-1, column_)}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    QModelIndex index() const { return table_.view()->model()->index(row_, column_); }

    // A plain reference, so no cell may outlast its table; the table's destructor deletes them
    // all.
    const ShownRowsTable& table_;
    int row_, column_;
};

}  // namespace

// The factory is installed once per process, however many views are marked. The property must be
// set before the interface is queried, because the factory reads it to decide, and a view without
// an interface gets one made by that very query.
void ShownRowsOnly(QTableView& view) {
    static const bool installed = [] {
        QAccessible::installFactory(&ShownRowsTable::create);
        return true;
    }();
    (void)installed;
    view.setProperty(kShownRowsOnly, true);
    // An interface that Qt made for the view before it was marked gives way to this one.
    if (QAccessible::isActive())
        if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(&view);
            made && !dynamic_cast<ShownRowsTable*>(made))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

// Qt asks the factory about objects of every kind; null leaves the object to the other factories.
QAccessibleInterface* ShownRowsTable::create(const QString&, QObject* object) {
    auto* view = qobject_cast<QTableView*>(object);
    return view && view->property(kShownRowsOnly).toBool() ? new ShownRowsTable(view) : nullptr;
}

ShownRowsTable::ShownRowsTable(QTableView* view) : QAccessibleWidget(view, QAccessible::Table) {}

ShownRowsTable::~ShownRowsTable() {
    forgetCells();
}

QTableView* ShownRowsTable::view() const {
    return static_cast<QTableView*>(widget());
}

// Deletion goes by id through Qt's registry, which owns the cells. Pointers handed out earlier are
// dead after this.
void ShownRowsTable::forgetCells() {
    for (const QAccessible::Id id : std::as_const(cells_)) QAccessible::deleteAccessibleInterface(id);
    cells_.clear();
}

// Row -1 means the header, and anything outside the model gives null. A cell is registered once
// and found again by its row and column, so a reader sees the same id for it each time.
QAccessibleInterface* ShownRowsTable::cell(int row, int column) const {
    if (column < 0 || column >= columnCount() || row < -1 || row >= rowCount()) return nullptr;
    const auto key = qMakePair(row, column);
    if (const auto it = cells_.constFind(key); it != cells_.cend())
        return QAccessible::accessibleInterface(*it);
    auto* made = new Cell(*this, row, column);
    cells_.insert(key, QAccessible::registerAccessibleInterface(made));
    return made;
}

QAccessibleInterface* ShownRowsTable::currentCell() const {
    const QModelIndex current = view()->currentIndex();
    return current.isValid() ? cell(current.row(), current.column()) : nullptr;
}

// A half-open range of model rows: rows 20 to 34 in the viewport give {20, 35}. Where the rows end
// above the viewport's foot, rowAt returns -1 there and the range runs to the last row, so three
// rows in a tall view give {0, 3}.
QPair<int, int> ShownRowsTable::shownRows() const {
    const QTableView* v = view();
    const int rows = rowCount();
    if (rows == 0) return {0, 0};
    const int first = std::max(0, v->rowAt(0));
    const int last = v->rowAt(v->viewport()->height() - 1);
    return {first, last < 0 ? rows : last + 1};
}

void* ShownRowsTable::interface_cast(QAccessible::InterfaceType t) {
    return t == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this)
                                            : QAccessibleWidget::interface_cast(t);
}

// The children: the column headers, then the cells of the shown rows row by row.
int ShownRowsTable::childCount() const {
    // The extra row is the headers': ten shown rows of four columns make 44 children.
    const auto [first, end] = shownRows();
    return (end - first + 1) * columnCount();
}

// With four columns and row 20 shown first, child 9 is 9 / 4 - 1 = 1 row below it, in column 1:
// row 21. Indices 0 to 3 give row -1, the headers. With no columns the count is zero, so the
// division is never reached.
QAccessibleInterface* ShownRowsTable::child(int index) const {
    const int columns = columnCount();
    if (index < 0 || index >= childCount() || columns == 0) return nullptr;
    const int row = index / columns - 1;
    return cell(row < 0 ? -1 : shownRows().first + row, index % columns);
}

// The inverse of child: row 21, column 1 gives (21 - 20 + 1) * 4 + 1 = 9. A cell that has scrolled
// out of view is no child at the moment and gives -1, though its interface still exists.
int ShownRowsTable::indexOfChild(const QAccessibleInterface* child) const {
    const auto* c = dynamic_cast<const QAccessibleTableCellInterface*>(child);
    if (!c || child->parent() != this) return -1;
    const auto [first, end] = shownRows();
    const int row = c->rowIndex();
    if (row >= 0 && (row < first || row >= end)) return -1;
    return (row < 0 ? 0 : row - first + 1) * columnCount() + c->columnIndex();
}

QAccessibleInterface* ShownRowsTable::childAt(int x, int y) const {
    const QTableView* v = view();
    const QPoint inViewport = v->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex at = v->indexAt(inViewport);
    // The viewport check matters because a point over the header maps to a negative height, where
    // indexAt may find a row scrolled out beneath it.
    if (at.isValid() && v->viewport()->rect().contains(inViewport)) return cell(at.row(), at.column());
    const QHeaderView* h = v->horizontalHeader();
    const QPoint inHeader = h->mapFromGlobal(QPoint(x, y));
    // Beside the last column logicalIndexAt gives -1, which cell turns into null.
    if (h->rect().contains(inHeader)) return cell(-1, h->logicalIndexAt(inHeader));
    return nullptr;
}

QAccessibleInterface* ShownRowsTable::focusChild() const {
    return view()->hasFocus() ? currentCell() : nullptr;
}

// Takes a model row, shown or not, unlike child; row -1 is refused here, since headers are not
// part of the table's numbered rows.
QAccessibleInterface* ShownRowsTable::cellAt(int row, int column) const {
    return row < 0 ? nullptr : cell(row, column);
}

int ShownRowsTable::columnCount() const {
    return view()->model() ? view()->model()->columnCount() : 0;
}

// Counts the model's rows, also those out of view, and is the bound for cell and the row selection
// calls.
int ShownRowsTable::rowCount() const {
    return view()->model() ? view()->model()->rowCount() : 0;
}

QString ShownRowsTable::columnDescription(int column) const {
    return view()->model()->headerData(column, Qt::Horizontal).toString();
}

QList<int> ShownRowsTable::selectedRows() const {
    QList<int> rows;
    if (const QItemSelectionModel* s = view()->selectionModel())
        for (const QModelIndex& i : s->selectedRows()) rows.push_back(i.row());
    return rows;
}

int ShownRowsTable::selectedRowCount() const {
    return int(selectedRows().size());
}

QList<QAccessibleInterface*> ShownRowsTable::selectedCells() const {
    QList<QAccessibleInterface*> cells;
    if (const QItemSelectionModel* s = view()->selectionModel())
        for (const QModelIndex& i : s->selectedIndexes()) cells.push_back(cell(i.row(), i.column()));
    return cells;
}

int ShownRowsTable::selectedCellCount() const {
    const QItemSelectionModel* s = view()->selectionModel();
    return s ? int(s->selectedIndexes().size()) : 0;
}

bool ShownRowsTable::isRowSelected(int row) const {
    const QItemSelectionModel* s = view()->selectionModel();
    return s && s->isRowSelected(row, {});
}

bool ShownRowsTable::selectRow(int row) {
    if (row < 0 || row >= rowCount()) return false;
    // Goes through the view, so its own selection mode decides what happens to rows selected
    // before.
    view()->selectRow(row);
    return true;
}

bool ShownRowsTable::unselectRow(int row) {
    QItemSelectionModel* s = view()->selectionModel();
    if (!s || row < 0 || row >= rowCount()) return false;
    // The Rows flag widens the index in column 0 to the whole row.
    s->select(view()->model()->index(row, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    return true;
}

// Changed data needs nothing, as a cell reads its text from the model each time it is asked.
void ShownRowsTable::modelChange(QAccessibleTableModelChangeEvent* event) {
    // The cells stand for rows and columns of the model; when those move, they are made afresh.
    if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged) forgetCells();
}

}  // namespace fkt::ui
