// Every header text of the marking grid and of the three tables of the results sheet is shown whole in its
// cell, as the header draws it with the program's fonts.

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QStyle>

#include "marking/jelol.h"
#include "results/eredmeny.h"
#include "support/app_fixture.h"
#include "ui/grid_view.h"
#include "ui/text.h"

namespace fkt {
namespace {

class GridHeaderTest : public test::AppTest {};

// The width a header text needs: the header draws it after the style's margin and cuts it at the cell's
// right edge.
int needed(const QHeaderView* h, const QString& text) {
    return h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) +
           h->fontMetrics().horizontalAdvance(text);
}

// The header cells whose text does not fit, as "text: needed > width".
std::vector<std::string> clippedHeaders(ui::GridView& g) {
    std::vector<std::string> out;
    QHeaderView* top = g.horizontalHeader();
    for (int c = 0; c < top->count(); ++c) {
        const QString text = top->model()->headerData(c, Qt::Horizontal).toString();
        const int width = needed(top, text);
        if (width > top->sectionSize(c))
            out.push_back(ui::fromQt(text) + ": " + std::to_string(width) + " > " +
                          std::to_string(top->sectionSize(c)));
    }
    QHeaderView* left = g.verticalHeader();
    for (int r = 0; r < left->count(); ++r) {
        const QString text = left->model()->headerData(r, Qt::Vertical).toString();
        const int width = needed(left, text);
        if (width > left->width())
            out.push_back(ui::fromQt(text) + ": " + std::to_string(width) + " > " +
                          std::to_string(left->width()));
    }
    return out;
}

TEST_F(GridHeaderTest, EveryHeaderTextFitsItsCell) {
    startProgram();
    ws->Eredm->ShowResults();
    struct Grid {
        const char* name;
        ui::GridView* view;
    } grids[] = {{"Jeloles.StringGrid1", ws->Jeloles->StringGrid1},
                 {"Eredm.StringGrid2", ws->Eredm->StringGrid2},
                 {"Eredm.StringGrid3", ws->Eredm->StringGrid3},
                 {"Eredm.StringGrid4", ws->Eredm->StringGrid4}};
    for (const Grid& g : grids) EXPECT_EQ(clippedHeaders(*g.view), std::vector<std::string>{}) << g.name;
}

}  // namespace
}  // namespace fkt
