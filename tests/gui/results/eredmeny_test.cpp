#include "results/eredmeny.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <tuple>

#include "platform/cp1250.h"
#include "reports/edit.h"
#include "reports/r_inf.h"
#include "results/lookups.h"
#include "results/marks_fixture.h"
#include "results/profile_chart.h"
#include "shell/fo_menu.h"
#include "support/app_fixture.h"
#include "ui/grid_view.h"
#include "ui/text.h"

namespace fkt {
namespace {

using test::AppTest;

// Columns 1..3 of the worked example into the marking grid, which keeps its headers and GCR columns.
void PutMarks(MarkingGrid& marks, const MarkingGrid& from) {
    for (int p = 1; p <= kPictureCount; ++p)
        for (int c = MarkColumn::OD; c <= MarkColumn::NP; ++c) marks.setCell(c, p, from.cell(c, p));
}

std::string TextOf(std::string_view file) {
    return hu("Értelmezés: ") + std::string(file) + "\r\n2. sor\r\n";
}

// Every interpretation text, each telling its own name.
void PutHelpTexts(const test::TempDrive& drive) {
    for (const Figure& f : kFigures)
        for (std::string_view file : f.files)
            if (!file.empty()) drive.put("c:\\kelmar\\fkt\\help\\" + std::string(file), TextOf(file));
}

std::string Shown(const QLineEdit* e) {
    return ui::fromQt(e->text());
}

class ResultsSheetTest : public AppTest {
protected:
    void SetUp() override {
        startProgram();
        PutMarks(ws->exam.marks(), test::WorkedExample());
        ws->exam.personal().name = hu("Kovács Éva");
        sheet().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet()));
        test::activate(sheet());
    }

    TEredm& sheet() { return *ws->Eredm; }
    TRovid_inf& info() { return *ws->Rovid_inf; }

    QAbstractButton* control(const char* name) {
        auto* b = sheet().findChild<QAbstractButton*>(name);
        EXPECT_TRUE(b) << name;
        return b;
    }

    // Every selected cell of the four grids as (grid number, column, row).
    std::vector<std::tuple<int, int, int>> selectedCells() {
        std::vector<std::tuple<int, int, int>> cells;
        const std::pair<int, ui::GridView*> grids[] = {{1, sheet().StringGrid1},
                                                       {2, sheet().StringGrid2},
                                                       {3, sheet().StringGrid3},
                                                       {4, sheet().StringGrid4}};
        for (auto [n, g] : grids)
            for (int r = 1; r < g->model()->rowCount() + 1; ++r)
                for (int c = 1; c < g->model()->columnCount() + 1; ++c)
                    if (g->isCellSelected(c, r)) cells.emplace_back(n, c, r);
        return cells;
    }
};

TEST_F(ResultsSheetTest, ShowsTheWorkedExampleForEitherSex) {
    TEredm& s = sheet();
    EXPECT_EQ(Shown(s.VszNeve), hu("Kovács Éva"));
    EXPECT_EQ(Shown(s.Fsz), "20");
    // The worked example against the small installation's key earns 2 points: T 20 for a man.
    EXPECT_EQ(Shown(s.GCRnyerspont), " 2.0");
    EXPECT_EQ(Shown(s.GCRTpont), "20");

    struct Case {
        Sex sex;
        std::vector<std::tuple<int, int, const char*>> profile;  // (column, row, text) of StringGrid2
        int niColumn;
        const char* ni;
        int e1Top;
    } cases[] = {
        {Sex::Male,
         {{1, 1, " 4.0/60"},
          {2, 1, " 3.0/45"},
          {3, 1, " 2.0/51"},
          {4, 1, " 9.0"},
          {5, 1, "45"},
          {6, 1, "49"},
          {1, 4, " 7.5"},
          {1, 5, "38"},
          {1, 6, "66"}},
         3,
         " 2.5/62",
         270},
        // The raw scores, sums and percentages stay; the T-scores come from the women's tables.
        {Sex::Female,
         {{1, 1, " 4.0/57"}, {4, 1, " 9.0"}, {5, 1, "45"}, {6, 1, "49"}, {1, 5, "38"}, {1, 6, "63"}},
         3,
         " 2.5/61",
         276},
    };
    for (const Case& c : cases) {
        ws->exam.personal().sex = c.sex;
        test::activate(*ws->fomenu);
        test::activate(s);
        // Every cell, headers included, shows what the sheet holds.
        const std::pair<ui::GridView*, const TextGrid*> grids[] = {{s.StringGrid2, &s.sheet().StringGrid2},
                                                                   {s.StringGrid3, &s.sheet().StringGrid3},
                                                                   {s.StringGrid4, &s.sheet().StringGrid4}};
        for (auto [view, grid] : grids)
            for (int r = 0; r < grid->rowCount(); ++r)
                for (int col = 0; col < grid->columnCount(); ++col)
                    EXPECT_EQ(ui::fromQt(view->shownText(col, r)), grid->cell(col, r)) << col << "," << r;
        for (auto [column, row, text] : c.profile)
            EXPECT_EQ(ui::fromQt(s.StringGrid2->shownText(column, row)), text) << column << "," << row;
        for (int r = 4; r <= 6; ++r)
            for (int col = 4; col <= 6; ++col)
                EXPECT_EQ(s.StringGrid2->shownText(col, r), "") << col << "," << r;
        for (int r = 1; r <= 3; ++r) {
            for (int col = 1; col <= 4; ++col)
                EXPECT_EQ(s.StringGrid3->shownText(col, r).isEmpty(), col != 2);
        }
        EXPECT_EQ(s.StringGrid3->shownText(2, 1), " 1.5/50");
        for (int r = 1; r <= 9; ++r) {
            const int filled = r == 5 ? c.niColumn : 2;
            for (int col = 1; col <= 4; ++col)
                EXPECT_EQ(s.StringGrid4->shownText(col, r).isEmpty(), col != filled) << col << "," << r;
        }
        EXPECT_EQ(ui::fromQt(s.StringGrid4->shownText(c.niColumn, 5)), c.ni);
        EXPECT_EQ(control("E1")->geometry(), QRect(51, c.e1Top, 17, 17));
        EXPECT_EQ(control("Pont8")->size(), QSize(21, 20));
    }
}

TEST_F(ResultsSheetTest, FollowsTheMarksAtTheNextActivation) {
    TEredm& s = sheet();
    // Picture 7 loses its NI: T_NI falls from 62 to 55, from the 60-70% column to the 40-60% one.
    ws->exam.marks().setCell(MarkColumn::ED, 7, "");
    ws->exam.marks().setCell(MarkColumn::NP, 21, "KE");
    test::activate(*ws->fomenu);
    test::activate(s);
    EXPECT_EQ(Shown(s.Fsz), "20");
    EXPECT_EQ(s.StringGrid4->shownText(3, 5), "");
    EXPECT_EQ(ui::fromQt(s.StringGrid4->shownText(2, 5)), " 1.5/55");
    EXPECT_EQ(s.sheet().StringGrid1.cell(MarkColumn::NP, 21), "KE");

    // A repaint recomputes too. No O-D mark at all: T_OD 20 puts Pont8 at 350.
    MarkingGrid onlyNe;
    for (int p = 1; p <= 19; ++p) onlyNe.setCell(MarkColumn::ED, p, "NE");
    PutMarks(ws->exam.marks(), onlyNe);
    s.repaint();
    EXPECT_EQ(Shown(s.Fsz), "19");
    EXPECT_EQ(ui::fromQt(s.StringGrid2->shownText(1, 6)), "20");
    EXPECT_EQ(control("Pont8")->pos(), QPoint(453, 350));
}

// Counts the paint events of each widget of one window while it lives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& window) : window_(window) { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    PaintCounter(const PaintCounter&) = delete;
    PaintCounter& operator=(const PaintCounter&) = delete;

    // "objectName ClassName" of each widget painted, with its paints.
    std::map<std::string, int> paints;

    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && o->isWidgetType() && static_cast<QWidget*>(o)->window() == &window_)
            ++paints[o->objectName().toStdString() + " " + o->metaObject()->className() + " " +
                     std::to_string(reinterpret_cast<std::uintptr_t>(o))];
        return false;
    }

private:
    QWidget& window_;
};

// Delivers every event already waiting and those they post in turn, the paints a change asked for among
// them, without waiting for the clock: a paint that asked for another would go on asking through every round.
void DeliverPendingEvents() {
    for (int round = 0; round < 20; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// The sheet follows the marks on every repaint (ShowResults); that must not make it repaint itself.
TEST_F(ResultsSheetTest, ARepaintAsksForNoOther) {
    TEredm& s = sheet();
    DeliverPendingEvents();
    const PaintCounter counter(s);
    s.update();
    DeliverPendingEvents();
    ASSERT_FALSE(counter.paints.empty());
    for (const auto& [control, paints] : counter.paints) EXPECT_EQ(paints, 1) << control;
}

// Where the colours are the same active or not (as offscreen), gaining or losing the keyboard changes
// nothing on the sheet, so nothing of it is drawn again: the grids' redraw there made every showing of the
// sheet paint it twice.
TEST_F(ResultsSheetTest, ActivationDrawsNothingAgain) {
    TEredm& s = sheet();
    ASSERT_TRUE(qApp->palette().isEqual(QPalette::Active, QPalette::Inactive));
    DeliverPendingEvents();
    const PaintCounter counter(s);
    for (const QEvent::Type type : {QEvent::WindowDeactivate, QEvent::WindowActivate}) {
        QEvent e(type);
        QApplication::sendEvent(&s, &e);
        DeliverPendingEvents();
    }
    EXPECT_EQ(counter.paints, (std::map<std::string, int>{}));
}

// A showing after the marks changed moves the chart's markers and changes the figures; each control is then
// drawn once, not once more because the first paint found the change.
TEST_F(ResultsSheetTest, AShowingAfterAChangeDrawsEachControlOnce) {
    TEredm& s = sheet();
    s.hide();
    MarkingGrid onlyNe;
    for (int p = 1; p <= 19; ++p) onlyNe.setCell(MarkColumn::ED, p, "NE");
    PutMarks(ws->exam.marks(), onlyNe);
    const PaintCounter counter(s);
    s.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
    DeliverPendingEvents();
    EXPECT_EQ(control("Pont8")->pos(), QPoint(453, 350));  // moved
    EXPECT_EQ(Shown(s.Fsz), "19");
    ASSERT_FALSE(counter.paints.empty());
    for (const auto& [control, paints] : counter.paints) EXPECT_EQ(paints, 1) << control;
}

class FigureTest : public ResultsSheetTest {
protected:
    void SetUp() override {
        PutHelpTexts(drive);
        ResultsSheetTest::SetUp();
    }
};

TEST_F(FigureTest, EveryButtonAndMarkerExplainsItsFigure) {
    using Cells = std::vector<std::tuple<int, int, int>>;
    auto row = [](int grid, int r) { return Cells{{grid, 1, r}, {grid, 2, r}, {grid, 3, r}, {grid, 4, r}}; };
    auto plus = [](Cells a, const Cells& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The worked example for men.
    struct Case {
        const char* button;
        const char* marker;
        const char* file;
        const char* mutato;
        const char* t;
        const char* mertek;
        const char* kieg;
        Cells highlight;
    } cases[] = {
        {"ev_gomb", "E1", "egy_EV.txt", "EV", "60", "norm.", "átlagos", plus({{2, 1, 1}}, row(4, 1))},
        {"ne_gomb", "E2", "egy_NE.txt", "NE", "45", "norm.", "átlagos", plus({{2, 2, 1}}, row(4, 2))},
        {"ke_gomb", "E3", "egy_KE.txt", "KE", "51", "norm.", "átlagos", plus({{2, 3, 1}}, row(4, 3))},
        {"iv_gomb", "I1", "egy_IV.txt", "IV", "59", "norm.", "átlagos", plus({{2, 1, 2}}, row(4, 4))},
        {"ni_gomb", "I2", "egy_NI.txt", "NI", "62", "emelkedett", "fokozott", plus({{2, 2, 2}}, row(4, 5))},
        {"ki_gomb", "I3", "egy_KI.txt", "KI", "47", "norm.", "átlagos", plus({{2, 3, 2}}, row(4, 6))},
        {"mv_gomb", "M1", "egy_MV.txt", "MV", "54", "norm.", "átlagos", plus({{2, 1, 3}}, row(4, 7))},
        {"nm_gomb", "M2", "egy_NM.txt", "NM", "53", "norm.", "átlagos", plus({{2, 2, 3}}, row(4, 8))},
        {"km_gomb", "M3", "egy_KM.txt", "KM", "44", "norm.", "átlagos", plus({{2, 3, 3}}, row(4, 9))},
        {"e_gomb", "E4", "EXPnorm.txt", "E-összes", "49", "norm.", "**", {{2, 6, 1}}},
        {"i_gomb", "I4", "INPnorm.txt", "I-összes", "56", "norm.", "**", {{2, 6, 2}}},
        {"m_gomb", "M4", "IMPnorm.txt", "M-összes", "50", "norm.", "**", {{2, 6, 3}}},
        {"od_gomb", "Pont8", "ODplusz.txt", "O-D", "66", "emelkedett", "**", {{2, 1, 6}}},
        {"ed_gomb", "Pont9", "EDnorm.txt", "E-D", "43", "norm.", "**", {{2, 2, 6}}},
        {"np_gomb", "Pont10", "NPnorm.txt", "N-P", "44", "norm.", "**", {{2, 3, 6}}},
        {"ee_gomb", "Pont5", "ee.txt", "EE", "50", "norm.", "átlagos", row(3, 1)},
        {"ii_gomb", "Pont6", "ii.txt", "II", "56", "norm.", "átlagos", row(3, 2)},
        {"ee_ii_gomb", "Pont7", "ee_ii.txt", "EE+II", "50", "norm.", "átlagos", row(3, 3)},
        {"GCR_gomb", nullptr, "GCRminus.txt", "GCR", "20", "alacsony", "**", {}},
    };
    for (const Case& c : cases) {
        for (const char* name : {c.button, c.marker}) {
            if (!name) continue;
            SCOPED_TRACE(name);
            info().hide();
            for (ui::GridView* g : {sheet().StringGrid2, sheet().StringGrid3, sheet().StringGrid4})
                g->clearCellSelection();
            sheet().StringGrid1->selectCell(1, 1);  // the hidden copy loses its selection too
            if (name == c.button)
                control(name)->click();
            else
                QTest::mouseClick(control(name), Qt::LeftButton);
            const std::string path = std::string("c:\\kelmar\\fkt\\help\\") + c.file;
            EXPECT_EQ(ws->state.HelpFile, path);
            EXPECT_EQ(info().caption(), path);
            EXPECT_EQ(Shown(info().mutato), hu(c.mutato));
            EXPECT_EQ(Shown(info().Tertek), c.t);
            EXPECT_EQ(Shown(info().mertek), c.mertek);
            EXPECT_EQ(Shown(info().kieg), hu(c.kieg));
            EXPECT_EQ(info().Memo1->toPlainText(), ui::toQt(hu("Értelmezés: ") + c.file + "\n2. sor"));
            EXPECT_TRUE(info().isVisible());
            if (c.highlight.empty())
                EXPECT_EQ(selectedCells(), (Cells{{1, 1, 1}}));  // GCR_gomb leaves every selection alone
            else
                EXPECT_EQ(selectedCells(), c.highlight);
        }
    }
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(FigureTest, GcrKeepsTheHighlightOfTheFigureBefore) {
    control("ev_gomb")->click();
    control("GCR_gomb")->click();
    EXPECT_TRUE(sheet().StringGrid2->isCellSelected(1, 1));
    EXPECT_TRUE(sheet().StringGrid4->isCellSelected(4, 1));
    EXPECT_EQ(ws->state.HelpFile, "c:\\kelmar\\fkt\\help\\GCRminus.txt");  // T 20
}

TEST_F(FigureTest, GcrAboveEveryBandOrWithoutTScoreShowsThePlusText) {
    // Every picture marked with its key's first code: a total of 24, which no table row holds.
    MarkingGrid& marks = ws->exam.marks();
    ClearMarks(marks);
    for (int p = 1; p <= kPictureCount; ++p) {
        const std::string& code = ws->exam.gcrKeys()[p - 1].first;
        ASSERT_TRUE(IsMarkCode(code)) << p;
        marks.setCell(MarkCodeOf(MarkCodeNumber(code)).column, p, code);
    }
    ws->exam.changed();
    control("GCR_gomb")->click();
    EXPECT_EQ(ws->exam.gcr(), (GcrFigures{24.0, std::nullopt}));
    EXPECT_EQ(ws->state.HelpFile, "c:\\kelmar\\fkt\\help\\GCRplusz.txt");
    EXPECT_EQ(Shown(info().Tertek), "--");
    EXPECT_EQ(Shown(info().mertek), "");
    EXPECT_EQ(Shown(info().kieg), "**");
}

// A button explains the figure as the examination now scores it, also after a change the sheet has not
// been drawn since: the short information follows the band of the new T-score (the tables' own bands are
// checked in the core, Lookups).
TEST_F(FigureTest, TextAndWordsFollowTheExaminationsFigures) {
    for (const Sex sex : {Sex::Male, Sex::Female, Sex::Male}) {
        ws->exam.personal().sex = sex;
        ws->exam.changed();
        for (const char* button : {"od_gomb", "ev_gomb", "ee_gomb", "GCR_gomb"}) {
            SCOPED_TRACE(std::string(button) + (sex == Sex::Male ? " male" : " female"));
            control(button)->click();
            const ShortInfo expected =
                LookUpFigure(FigureByButton(button), ws->exam.profile(), ws->exam.gcr());
            EXPECT_EQ(ws->state.HelpFile, expected.HelpFile);
            EXPECT_EQ(Shown(info().Tertek), expected.Tertek);
            EXPECT_EQ(Shown(info().mertek), expected.mertek);
            EXPECT_EQ(Shown(info().kieg), expected.kieg);
        }
    }
    // The worked example's O-D T-score differs between the sexes, so what was shown did change.
    ws->exam.personal().sex = Sex::Female;
    const std::uint8_t women = ws->exam.profile().T_OD;
    ws->exam.personal().sex = Sex::Male;
    EXPECT_NE(ws->exam.profile().T_OD, women);
}

TEST_F(FigureTest, UnreadableTextIsReportedAndTheWindowStaysHidden) {
    control("ki_gomb")->click();
    info().hide();
    const QString before = info().Memo1->toPlainText();
    std::filesystem::remove(drive.drive().hostPath("c:\\kelmar\\fkt\\help\\EXPnorm.txt"));

    QTest::mouseClick(control("E4"), Qt::LeftButton);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].find("EXPnorm.txt"), std::string::npos);
    EXPECT_FALSE(info().isVisible());
    EXPECT_EQ(ws->state.HelpFile, "c:\\kelmar\\fkt\\help\\EXPnorm.txt");
    EXPECT_EQ(info().caption(), ws->state.HelpFile);
    EXPECT_EQ(Shown(info().mutato), hu("E-összes"));
    EXPECT_EQ(Shown(info().kieg), "**");
    EXPECT_EQ(info().Memo1->toPlainText(), before);
    EXPECT_TRUE(sheet().StringGrid2->isCellSelected(6, 1));
}

// The blue of the explanation glyph.
int GlyphPixels(const QImage& image, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) n += image.pixelColor(x, y) == QColor(0, 64, 160);
    return n;
}

TEST_F(ResultsSheetTest, PrintsTheSheetWithoutTheExplanationButtons) {
    const std::vector<std::string> shown = {"e_gomb",  "i_gomb",  "m_gomb",  "od_gomb", "ed_gomb",
                                            "np_gomb", "ev_gomb", "iv_gomb", "mv_gomb", "ne_gomb",
                                            "ni_gomb", "nm_gomb", "ke_gomb", "ki_gomb", "km_gomb"};
    const QRect evArea = control("ev_gomb")->geometry();
    ASSERT_GT(GlyphPixels(sheet().ScrollBox1->grab().toImage(), evArea), 0);

    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        platform.calls.clear();
        platform.messages.clear();
        platform.printerSetupAnswer = false;  // cancelled: printed all the same
        QImage printed;
        platform.onPrintWidget = [&](QWidget& widget) {
            EXPECT_EQ(&widget, sheet().ScrollBox1->widget());  // the sheet, without the menu bar
            printed = widget.grab().toImage();
            for (const std::string& name : shown) EXPECT_FALSE(control(name.c_str())->isVisible()) << name;
            if (fails) throw std::runtime_error("no printer");
        };
        sheet().Eredmnyeknyom->trigger();
        std::vector<std::string> calls{"printerSetup", "printWidget"};
        if (fails) calls.push_back("message: no printer");
        EXPECT_EQ(platform.calls, calls);
        EXPECT_EQ(platform.printDocuments.back(), hu("FKT eredménylap"));
        EXPECT_EQ(printed.size(), QSize(642, 488));
        EXPECT_EQ(GlyphPixels(printed, evArea), 0);
        EXPECT_TRUE(control("GCR_gomb")->isVisible());
        EXPECT_TRUE(control("Pont8")->isVisible());
        for (const std::string& name : shown) EXPECT_TRUE(control(name.c_str())->isVisible()) << name;
        for (const char* name : {"ee_gomb", "ii_gomb", "ee_ii_gomb"})
            EXPECT_FALSE(control(name)->isVisible());
        EXPECT_EQ(platform.messages,
                  fails ? std::vector<std::string>{"no printer"} : std::vector<std::string>{});
    }
}

TEST_F(ResultsSheetTest, MenuOpensTheTextProtocol) {
    QMenu* file = sheet().File1;
    EXPECT_EQ(file->title(), "File");
    ASSERT_EQ(file->actions().size(), 2);
    EXPECT_EQ(file->actions()[0]->text(), QString::fromUtf8("Jkv. összeállítása"));
    EXPECT_EQ(file->actions()[1]->text(), QString::fromUtf8("A lenti eredménylap nyomtatása"));
    sheet().Jkvsszelltsa1->trigger();
    EXPECT_TRUE(ws->FKTjkv->isVisible());
}

}  // namespace
}  // namespace fkt
