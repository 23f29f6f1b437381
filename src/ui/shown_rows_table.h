#pragma once
// A table as a screen reader is given it: the cells of the rows the view shows, not every row of its model.
// The reader learns the table's size, can ask for any cell, and follows the cell the user is on; a listing
// of the children no longer walks every cell of a model of thousands of rows.

#include <QAccessibleTableInterface>
#include <QAccessibleWidget>
#include <QHash>
#include <QPair>

class QTableView;

namespace fkt::ui {

// Gives the table view the interface below from now on.
void ShownRowsOnly(QTableView& view);

class ShownRowsTable : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit ShownRowsTable(QTableView* view);
    ~ShownRowsTable() override;
    ShownRowsTable(const ShownRowsTable&) = delete;
    ShownRowsTable& operator=(const ShownRowsTable&) = delete;

    // The interface for the view, when it is one of these.
    static QAccessibleInterface* create(const QString& className, QObject* object);

    QTableView* view() const;
    // The cell of the model's row and column (row -1: the column's header), made once and kept.
    QAccessibleInterface* cell(int row, int column) const;
    // The cell the user is on, or none.
    QAccessibleInterface* currentCell() const;
    // The model's rows the view shows now: first and one past the last.
    QPair<int, int> shownRows() const;

    // QAccessibleInterface
    void* interface_cast(QAccessible::InterfaceType t) override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int columnCount() const override;
    int rowCount() const override;
    int selectedCellCount() const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int) const override { return {}; }
    QList<QAccessibleInterface*> selectedCells() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override;
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

private:
    void forgetCells();

    mutable QHash<QPair<int, int>, QAccessible::Id> cells_;
};

}  // namespace fkt::ui
