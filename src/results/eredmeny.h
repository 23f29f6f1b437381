#pragma once
// The results sheet: the header line, the profile, supplementary and interpretation-guide tables, the chart
// of the 18 T-scores and the buttons and markers that explain each figure. Recomputed at every activation and
// repaint; printed on one page from its menu.

#include <QAction>
#include <QMenuBar>
#include <memory>
#include <string_view>

#include "results/lookups.h"
#include "results/results_sheet.h"
#include "ui/form.h"

class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace fkt {

namespace ui {
class GridView;
}
class ProfileChart;
class WindowSet;

class TEredm : public ui::Form {
    Q_OBJECT
public:
    explicit TEredm(WindowSet& ws);
    ~TEredm() override;

    // Fills the sheet, shown or not, with the figures the examination scored. Only what changed is written
    // to the controls, so a run from a repaint does not ask for another.
    void ShowResults();
    // Empties columns 1..4 of the hidden copy of the marks.
    void ClearMarkCopy();

    const ResultsSheet& sheet() const { return sheet_; }

    // Menu "File".
    void Jkvsszelltsa1Click();  // "Jkv. összeállítása": the text protocol window
    void EredmnyeknyomClick();  // "A lenti eredménylap nyomtatása": prints the sheet, as nyomtClick
    void nyomtClick();          // the printer set-up, then the sheet printed without its buttons

    // The figure buttons; each highlights its figure and explains it in the short information window.
    void ev_gombClick() { ExplainFigure("ev_gomb"); }
    void ne_gombClick() { ExplainFigure("ne_gomb"); }
    void ke_gombClick() { ExplainFigure("ke_gomb"); }
    void iv_gombClick() { ExplainFigure("iv_gomb"); }
    void ni_gombClick() { ExplainFigure("ni_gomb"); }
    void ki_gombClick() { ExplainFigure("ki_gomb"); }
    void mv_gombClick() { ExplainFigure("mv_gomb"); }
    void nm_gombClick() { ExplainFigure("nm_gomb"); }
    void km_gombClick() { ExplainFigure("km_gomb"); }
    void e_gombClick() { ExplainFigure("e_gomb"); }
    void i_gombClick() { ExplainFigure("i_gomb"); }
    void m_gombClick() { ExplainFigure("m_gomb"); }
    void od_gombClick() { ExplainFigure("od_gomb"); }
    void ed_gombClick() { ExplainFigure("ed_gomb"); }
    void np_gombClick() { ExplainFigure("np_gomb"); }
    void ee_gombClick() { ExplainFigure("ee_gomb"); }
    void ii_gombClick() { ExplainFigure("ii_gomb"); }
    void ee_ii_gombClick() { ExplainFigure("ee_ii_gomb"); }
    void GCR_gombClick() { ExplainFigure("GCR_gomb"); }

    // The chart markers run what their buttons run.
    void E1Click() { ev_gombClick(); }
    void E2Click() { ne_gombClick(); }
    void E3Click() { ke_gombClick(); }
    void I1Click() { iv_gombClick(); }
    void I2Click() { ni_gombClick(); }
    void I3Click() { ki_gombClick(); }
    void M1Click() { mv_gombClick(); }
    void M2Click() { nm_gombClick(); }
    void M3Click() { km_gombClick(); }
    void E4Click() { e_gombClick(); }
    void I4Click() { i_gombClick(); }
    void M4Click() { m_gombClick(); }
    void Pont8Click() { od_gombClick(); }
    void Pont9Click() { ed_gombClick(); }
    void Pont10Click() { np_gombClick(); }
    void Pont5Click() { ee_gombClick(); }
    void Pont6Click() { ii_gombClick(); }
    void Pont7Click() { ee_ii_gombClick(); }

    QMenuBar* MainMenu1;
    QMenu* File1;
    QAction *Jkvsszelltsa1, *Eredmnyeknyom;
    QScrollArea* ScrollBox1;  // the whole sheet, scrolled on a small screen
    // The subject's name, the number of answers, the GCR raw score and its T-score.
    QLineEdit *VszNeve, *Fsz, *GCRnyerspont, *GCRTpont;
    // The hidden copy of the marks, the profile, the supplementary profile, the interpretation guide
    // (ResultsSheet's tables of the same names).
    ui::GridView *StringGrid1, *StringGrid2, *StringGrid3, *StringGrid4;
    // The figure buttons, one for each figure of the profile, the supplementary profile and the guide.
    QToolButton *ev_gomb, *ne_gomb, *ke_gomb, *iv_gomb, *ni_gomb, *ki_gomb, *mv_gomb, *nm_gomb, *km_gomb;
    QToolButton *e_gomb, *i_gomb, *m_gomb, *od_gomb, *ed_gomb, *np_gomb, *ee_gomb, *ii_gomb, *ee_ii_gomb;
    QPushButton* GCR_gomb;                // the GCR figure's button
    std::unique_ptr<ProfileChart> chart;  // the chart of the 18 T-scores, with its markers E1..Pont10

protected:
    void FormActivate() override;
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void BuildHeaderLine(QWidget* box);
    void BuildTables(QWidget* box);
    void BuildFigureButtons(QWidget* box);
    void DrawAhead(QWidget* box);
    void ExplainFigure(std::string_view button);
    ui::GridView* GridOf(SheetTable table) const;

    WindowSet& ws_;
    ResultsSheet sheet_;
};

}  // namespace fkt
