#pragma once
// A read-only view of a core TextGrid in the look of a string grid: the first row and the first column are
// fixed header cells that stay in place while the rest scrolls; column widths and the row height are fixed;
// cells can be selected but not typed into. The view never owns the data: refresh() shows what the grid
// holds now and repaints only the cells whose text changed. Cells are addressed as (column, row) of the grid.

#include <QAbstractTableModel>
#include <QTableView>
#include <QVector>
#include <vector>

#include "model/text_grid.h"

class QLabel;

namespace fkt::ui {

class TextGridModel : public QAbstractTableModel {
public:
    TextGridModel(const TextGrid& grid, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QString shown(int column, int row) const { return shown_[row * grid_.columnCount() + column]; }
    // Takes over the grid's current texts; signals only the cells whose text changed.
    void refresh();

private:
    const TextGrid& grid_;
    QVector<QString> shown_;
};

class GridView : public QTableView {
    Q_OBJECT
public:
    GridView(const TextGrid& grid, const std::vector<int>& columnWidths, int rowHeight, QWidget* parent);

    void refresh();
    // The text the view shows in a cell.
    QString shownText(int column, int row) const { return model_->shown(column, row); }

    // Selects one cell, or the cells fromColumn..toColumn of one row (cells below and right of the headers).
    void selectCell(int column, int row) { selectCells(column, column, row); }
    void selectCells(int fromColumn, int toColumn, int row);
    void clearCellSelection();
    bool isCellSelected(int column, int row) const;
    // Scrolls so that row is the first visible row below the header, as far as the grid can scroll.
    void scrollToFirstRow(int row);
    int firstVisibleRow() const;

protected:
    bool viewportEvent(QEvent* e) override;

private:
    QModelIndex indexOf(int column, int row) const { return model_->index(row - 1, column - 1); }

    TextGridModel* model_;
    QLabel* corner_;
};

}  // namespace fkt::ui
