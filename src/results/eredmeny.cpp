#include "results/eredmeny.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "marking/jelol.h"
#include "platform/cp1250.h"
#include "reports/edit.h"
#include "reports/r_inf.h"
#include "results/profile_chart.h"
#include "shell/window_set.h"
#include "ui/grid_view.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace fkt {
namespace {

constexpr QSize kClientSize{642, 488};
constexpr int kRowHeight = 16;

const std::vector<int> kMarksWidths{30, 36, 36, 36, 36, 40, 30};
const std::vector<int> kProfileWidths{40, 54, 52, 51, 31, 29, 30};
const std::vector<int> kSuperegoWidths{35, 50, 49, 46, 48};
const std::vector<int> kGuideWidths{37, 38, 37, 36, 38};  // "70-100%" whole in the last column

constexpr QPoint kProfileAt{12, 40};
constexpr QPoint kGuideAt{450, 20};

QString q(const char* utf8) {
    return ui::toQt(hu(utf8));
}

void ShowText(QLineEdit* e, const std::string& cp1250) {
    const QString text = ui::toQt(cp1250);
    if (e->text() != text) e->setText(text);
}

QLabel* Label(QWidget* box, const char* utf8, int x, int y) {
    auto* l = new QLabel(q(utf8), box);
    l->move(x, y);
    l->adjustSize();
    return l;
}

QLineEdit* Field(QWidget* box, const char* objectName, const char* label, QRect at) {
    auto* e = new QLineEdit(box);
    e->setObjectName(objectName);
    e->setAccessibleName(q(label));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setGeometry(at);
    return e;
}

ui::GridView* Grid(QWidget* box, const char* objectName, const TextGrid& grid, const std::vector<int>& widths,
                   QPoint at) {
    auto* g = new ui::GridView(grid, widths, kRowHeight, box);
    g->setObjectName(objectName);
    // Narrow cells as in a string grid: " 4.0/60" fits a column of 38 pixels, and what does not fit is cut.
    QFont f = g->font();
    f.setPixelSize(10);
    g->setFont(f);
    g->setTextElideMode(Qt::ElideNone);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    int width = 0;
    for (int w : widths) width += w;
    const int frame = 2 * g->frameWidth();
    g->setGeometry(QRect(at, QSize(width + frame, grid.rowCount() * kRowHeight + frame)));
    return g;
}

// The top-left corner of a cell of a grid built by Grid(), in the sheet's coordinates.
QPoint CellCorner(const ui::GridView* g, const std::vector<int>& widths, int column, int row) {
    int x = 0;
    for (int c = 0; c < column; ++c) x += widths[c];
    return g->pos() + QPoint(g->frameWidth() + x, g->frameWidth() + row * kRowHeight);
}

// The small glyph of the explanation buttons: an "i" in a blue disc.
QIcon InfoGlyph() {
    QPixmap pm(11, 11);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 64, 160));
    p.drawEllipse(QRectF(0.5, 0.5, 10, 10));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 4.5, 2, 4));
    p.drawRect(QRectF(4.5, 2, 2, 1.5));
    return QIcon(pm);
}

// Where a figure button lies: on a column or row header of the profile, on a row header of the guide, or
// nowhere (the superego buttons, reached only through their markers).
enum class On { ProfileColumn, ProfileRow, GuideRow, Nowhere };

struct FigureControl {
    const char* name;
    QToolButton* TEredm::*button;
    void (TEredm::*click)();
    void (TEredm::*markerClick)();
    On on;
    int index;              // the header's column or row
    const char* caption{};  // of a button that is never shown
};

// The figure a button explains as the sheet shows it: "O-D", "EV", "E", "EE+II".
QString FigureLabel(const FigureControl& c) {
    if (c.caption) return QString::fromLatin1(c.caption);
    QString label = QString::fromLatin1(c.name).section('_', 0, 0).toUpper();
    if (label == "OD" || label == "ED" || label == "NP") label.insert(1, '-');
    return label;
}

const FigureControl kFigureControls[] = {
    {"ev_gomb", &TEredm::ev_gomb, &TEredm::ev_gombClick, &TEredm::E1Click, On::GuideRow, 1},
    {"ne_gomb", &TEredm::ne_gomb, &TEredm::ne_gombClick, &TEredm::E2Click, On::GuideRow, 2},
    {"ke_gomb", &TEredm::ke_gomb, &TEredm::ke_gombClick, &TEredm::E3Click, On::GuideRow, 3},
    {"iv_gomb", &TEredm::iv_gomb, &TEredm::iv_gombClick, &TEredm::I1Click, On::GuideRow, 4},
    {"ni_gomb", &TEredm::ni_gomb, &TEredm::ni_gombClick, &TEredm::I2Click, On::GuideRow, 5},
    {"ki_gomb", &TEredm::ki_gomb, &TEredm::ki_gombClick, &TEredm::I3Click, On::GuideRow, 6},
    {"mv_gomb", &TEredm::mv_gomb, &TEredm::mv_gombClick, &TEredm::M1Click, On::GuideRow, 7},
    {"nm_gomb", &TEredm::nm_gomb, &TEredm::nm_gombClick, &TEredm::M2Click, On::GuideRow, 8},
    {"km_gomb", &TEredm::km_gomb, &TEredm::km_gombClick, &TEredm::M3Click, On::GuideRow, 9},
    {"e_gomb", &TEredm::e_gomb, &TEredm::e_gombClick, &TEredm::E4Click, On::ProfileRow, 1},
    {"i_gomb", &TEredm::i_gomb, &TEredm::i_gombClick, &TEredm::I4Click, On::ProfileRow, 2},
    {"m_gomb", &TEredm::m_gomb, &TEredm::m_gombClick, &TEredm::M4Click, On::ProfileRow, 3},
    {"od_gomb", &TEredm::od_gomb, &TEredm::od_gombClick, &TEredm::Pont8Click, On::ProfileColumn, 1},
    {"ed_gomb", &TEredm::ed_gomb, &TEredm::ed_gombClick, &TEredm::Pont9Click, On::ProfileColumn, 2},
    {"np_gomb", &TEredm::np_gomb, &TEredm::np_gombClick, &TEredm::Pont10Click, On::ProfileColumn, 3},
    {"ee_gomb", &TEredm::ee_gomb, &TEredm::ee_gombClick, &TEredm::Pont5Click, On::Nowhere, 0, "EE"},
    {"ii_gomb", &TEredm::ii_gomb, &TEredm::ii_gombClick, &TEredm::Pont6Click, On::Nowhere, 0, "II"},
    {"ee_ii_gomb", &TEredm::ee_ii_gomb, &TEredm::ee_ii_gombClick, &TEredm::Pont7Click, On::Nowhere, 0,
     "EE+II"},
};

}  // namespace

TEredm::TEredm(WindowSet& ws)
    : ui::Form(ws.platform, ws.owner(), "Eredm", hu("FKT eredmények"),
               ui::FormStyle{ui::FormKind::StaysOnTop, kClientSize, true, ui::TitleButtons::CloseOnly}),
      ws_(ws) {
    WriteSheetHeaders(sheet_);
    ui::SetBackground(*this, Qt::white);

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName("MainMenu1");
    MainMenu1->setNativeMenuBar(false);
    File1 = MainMenu1->addMenu(QStringLiteral("File"));
    File1->setObjectName("File1");
    Jkvsszelltsa1 = File1->addAction(q("Jkv. összeállítása"));
    Jkvsszelltsa1->setObjectName("Jkvsszelltsa1");
    Eredmnyeknyom = File1->addAction(q("A lenti eredménylap nyomtatása"));
    Eredmnyeknyom->setObjectName("Eredmnyeknyom");
    on(Jkvsszelltsa1, &QAction::triggered, [this] { Jkvsszelltsa1Click(); });
    on(Eredmnyeknyom, &QAction::triggered, [this] { EredmnyeknyomClick(); });

    // The whole client area is one scrollable box holding every control.
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName("ScrollBox1");
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    auto* box = new QWidget;
    box->setFixedSize(kClientSize);
    ui::SetBackground(*box, Qt::white);
    QFont small(QStringLiteral("Arial"));
    small.setPixelSize(11);
    box->setFont(small);

    chart = std::make_unique<ProfileChart>(box);
    BuildHeaderLine(box);
    BuildTables(box);
    BuildFigureButtons(box);
    ScrollBox1->setWidget(box);
    ui::SetBackground(*ScrollBox1->viewport(), Qt::white);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(ScrollBox1);
    setFixedSize(kClientSize + QSize(0, MainMenu1->sizeHint().height()));
    DrawAhead(box);
}

void TEredm::DrawAhead(QWidget* box) {
    // The first showing would be the first time the sheet's pictures, fonts and controls are drawn, twice as
    // slow as a later one; so each control is drawn once off the screen when the program is idle after
    // start-up, one in each turn of the event loop, so that a keystroke waits for one at most.
    std::vector<QPointer<QWidget>> controls{MainMenu1};
    for (QWidget* w : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden()) controls.emplace_back(w);
    auto next = std::make_shared<std::size_t>(0);
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this, controls = std::move(controls), next, timer] {
        if (*next >= controls.size() || isVisible()) {
            timer->deleteLater();
            return;
        }
        if (QWidget* w = controls[(*next)++]) w->grab();
    });
    timer->start(0);
}

TEredm::~TEredm() = default;

void TEredm::BuildHeaderLine(QWidget* box) {
    int x = 6;
    auto label = [&](const char* text) { x += Label(box, text, x, 6)->width() + 3; };
    auto field = [&](const char* objectName, const char* name, int width) {
        QLineEdit* e = Field(box, objectName, name, {x, 3, width, 20});
        x += width + 8;
        return e;
    };
    label("Vsz neve:");
    VszNeve = field("VszNeve", "Vsz neve:", 150);
    label("Feleletszám:");
    Fsz = field("Fsz", "Feleletszám:", 26);
    GCR_gomb = new QPushButton(QStringLiteral("GCR"), box);
    GCR_gomb->setObjectName("GCR_gomb");
    GCR_gomb->setGeometry(x, 3, 36, 20);
    on(GCR_gomb, &QPushButton::clicked, [this] { GCR_gombClick(); });
    x += 40;
    GCRnyerspont = field("GCRnyerspont", "GCR", 34);
    label("T=");
    GCRTpont = field("GCRTpont", "T=", 28);
}

void TEredm::BuildTables(QWidget* box) {
    StringGrid1 = Grid(box, "StringGrid1", sheet_.StringGrid1, kMarksWidths, {0, 0});
    StringGrid1->hide();  // the copy the profile is counted from; never shown or printed

    Label(box, "Profil", kProfileAt.x(), kProfileAt.y() - 14);
    StringGrid2 = Grid(box, "StringGrid2", sheet_.StringGrid2, kProfileWidths, kProfileAt);
    // Over the empty lower right corner of the profile (columns 4..6 of rows 4..6).
    StringGrid3 = Grid(box, "StringGrid3", sheet_.StringGrid3, kSuperegoWidths,
                       CellCorner(StringGrid2, kProfileWidths, 4, 4));
    Label(box, "Kiegészítő profil", StringGrid2->geometry().right() + 6, StringGrid3->y() - 15);

    Label(box, "Értelmezési támpontok", kGuideAt.x(), kGuideAt.y() - 15);
    StringGrid4 = Grid(box, "StringGrid4", sheet_.StringGrid4, kGuideWidths, kGuideAt);
    StringGrid2->setAccessibleName(q("a profil táblázata"));
    StringGrid3->setAccessibleName(q("a kiegészítő profil táblázata"));
    StringGrid4->setAccessibleName(q("az értelmezési támpontok táblázata"));

    // The band headers (" 0-40%" .. "70-100%") a pixel smaller than the figures, so that they show whole in
    // the narrow columns of both band tables.
    for (ui::GridView* g : {StringGrid3, StringGrid4}) {
        QFont f = g->font();
        f.setPixelSize(9);
        g->horizontalHeader()->setFont(f);
    }
}

void TEredm::BuildFigureButtons(QWidget* box) {
    const QIcon glyph = InfoGlyph();
    for (const FigureControl& c : kFigureControls) {
        auto* b = new QToolButton(box);
        b->setObjectName(c.name);
        this->*c.button = b;
        QPoint at;
        switch (c.on) {
            case On::ProfileColumn:
                at = CellCorner(StringGrid2, kProfileWidths, c.index + 1, 0);
                break;
            case On::ProfileRow:
                at = CellCorner(StringGrid2, kProfileWidths, 1, c.index);
                break;
            case On::GuideRow:
                at = CellCorner(StringGrid4, kGuideWidths, 1, c.index);
                break;
            case On::Nowhere:
                break;
        }
        if (c.on == On::Nowhere) {
            b->setText(QString::fromLatin1(c.caption));
            b->hide();
        } else {
            // At the right end of its header cell.
            b->setIcon(glyph);
            b->setIconSize({11, 11});
            b->setGeometry(at.x() - 14, at.y() + 2, 13, 13);
            b->setAccessibleName(FigureLabel(c) + q(" magyarázata"));
        }
        on(b, &QToolButton::clicked, [this, click = c.click] { (this->*click)(); });

        const std::string_view marker = FigureByButton(c.name).marker;
        for (QAbstractButton* m : chart->markers())
            if (m->objectName() == QLatin1String(marker.data(), qsizetype(marker.size()))) {
                m->setAccessibleName(FigureLabel(c) + q(" T-pontja a grafikonon"));
                on(m, &QAbstractButton::clicked, [this, click = c.markerClick] { (this->*click)(); });
            }
    }
}

void TEredm::FormActivate() {
    ShowResults();
}

void TEredm::paintEvent(QPaintEvent*) {
    // The sheet follows the marks whenever it is drawn. ShowResults writes only what differs, and the
    // controls it touches lie in the scroll box, so this does not draw the window again.
    ui::runGuarded(platform(), [this] { FormActivate(); });
}

void TEredm::showEvent(QShowEvent* e) {
    // Before the first paint of a showing: what changed since the last one (the markers' places, the
    // figures) is then drawn once, by that paint, and not once more by the next, as it would be when the
    // paint itself found the change.
    if (!e->spontaneous()) ui::runGuarded(platform(), [this] { FormActivate(); });
    ui::Form::showEvent(e);
}

void TEredm::ShowResults() {
    const Examination& exam = ws_.exam;
    FillResultsSheet(sheet_, exam.marks(), exam.personal().name, exam.gcr(), exam.profile());
    ShowText(GCRnyerspont, sheet_.GCRnyerspont);
    ShowText(GCRTpont, sheet_.GCRTpont);
    ShowText(VszNeve, sheet_.VszNeve);
    ShowText(Fsz, sheet_.Fsz);
    for (ui::GridView* g : {StringGrid1, StringGrid2, StringGrid3, StringGrid4}) g->refresh();
    chart->placeMarkers(sheet_.markerTops);
}

void TEredm::ClearMarkCopy() {
    ClearMarks(sheet_.StringGrid1);
    StringGrid1->refresh();
}

ui::GridView* TEredm::GridOf(SheetTable table) const {
    switch (table) {
        case SheetTable::StringGrid2:
            return StringGrid2;
        case SheetTable::StringGrid3:
            return StringGrid3;
        case SheetTable::StringGrid4:
            return StringGrid4;
        case SheetTable::None:
            break;
    }
    return nullptr;
}

void TEredm::ExplainFigure(std::string_view button) {
    const Figure& f = FigureByButton(button);
    if (f.highlights()) {
        for (ui::GridView* g : {StringGrid1, StringGrid2, StringGrid3, StringGrid4}) g->clearCellSelection();
        for (const CellSpan& span : f.highlight)
            if (ui::GridView* g = GridOf(span.table))
                g->selectCells(span.fromColumn, span.toColumn, span.row);
    }
    ws_.Rovid_inf->ShowShortInfo(LookUpFigure(f, ws_.exam.profile(), ws_.exam.gcr()));
}

void TEredm::Jkvsszelltsa1Click() {
    ws_.FKTjkv->show();
    ws_.FKTjkv->raise();
    ws_.FKTjkv->activateWindow();
}

void TEredm::EredmnyeknyomClick() {
    nyomtClick();
}

void TEredm::nyomtClick() {
    platform().printerSetupDialog(hu("FKT eredménylap"));  // confirmed or cancelled, the sheet is printed
    for (const FigureControl& c : kFigureControls) (this->*c.button)->hide();
    // The explanation buttons come back even when printing fails; the superego ones are never shown.
    const auto showAgain = qScopeGuard([this] {
        for (const FigureControl& c : kFigureControls)
            if (c.on != On::Nowhere) (this->*c.button)->show();
    });
    platform().printWidget(
        *ScrollBox1->widget());  // the sheet itself, whatever part of it is scrolled into view
}

}  // namespace fkt
