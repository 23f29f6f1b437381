/*
 * Shows one month at a time and writes the chosen date into Edit3 of the SzemAd form. The selected
 * date of Calendar1 is the calendar's state: ShownDate reads it, a month button computes a new
 * date from it, SetShownDate puts that back, and ShowMonthCaption renews the captions from it. A
 * DateError from a move leaves the handler before SetShownDate, so the shown date and captions
 * stay as they were. The window closes by hiding itself once a date is chosen.
 */
#include "personal/kalendar.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QDate>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTableWidget>

#include "personal/szem_ad.h"
#include "platform/cp1250.h"
#include "shell/window_set.h"
#include "ui/icons.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace fkt {
namespace {

// Side in pixels of the icons on the three month buttons.
constexpr int kPicture = 22;

QDate toQDate(const CalendarDate& d) {
    return QDate(d.year, d.month, d.day);
}
CalendarDate fromQDate(const QDate& d) {
    return {d.year(), d.month(), d.day()};
}

// The month grid shows the days of the shown month only; the neighbouring months' days are blank.
class MonthGrid : public QCalendarWidget {
public:
    using QCalendarWidget::QCalendarWidget;

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override {
        if (date.month() == monthShown() && date.year() == yearShown())
            QCalendarWidget::paintCell(painter, rect, date);
        else
            painter->fillRect(rect, palette().base());
    }
};

QPushButton* button(QWidget* parent, const char* name, const char* caption, const QRect& place) {
    auto* b = new QPushButton(ui::toQt(hu(caption)), parent);
    b->setObjectName(name);
    b->setGeometry(place);
    return b;
}

}  // namespace

TKalend::TKalend(WindowSet& ws)
    : ui::Form(ws.platform, ws.SzemAd, "Kalend",  // not blocked while the form is modal
               hu("Naptár"),
               ui::FormStyle{ui::FormKind::StaysOnTop, {418, 223}, true, ui::TitleButtons::None, true}),
      ws_(ws) {
    ui::SetBackground(*this, QColor(0, 255, 255));

    QFont heavy = font();
    heavy.setPixelSize(16);
    heavy.setWeight(QFont::Black);
    EvSzam = new QLabel(this);
    EvSzam->setObjectName("EvSzam");
    EvSzam->setFont(heavy);
    EvSzam->setGeometry(12, 4, 60, 24);
    Honap = new QLabel(this);
    Honap->setObjectName("Honap");
    Honap->setFont(heavy);
    Honap->setGeometry(76, 4, 200, 24);

    auto* frame = new QFrame(this);
    frame->setObjectName("CalendarFrame");
    frame->setGeometry(8, 32, 341, 145);
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Sunken);

    // The grid's own heading row is replaced by the day names, and its own navigation by the buttons.
    Calendar1 = new MonthGrid(frame);
    Calendar1->setObjectName("Calendar1");
    // The top of 25 is where the strip of day names ends (8 + 17), and the left edge and width
    // equal the strip's, so the names stand above their columns.
    Calendar1->setGeometry(8, 25, 325, 112);
    // Must agree with DayName, which numbers the days from Sunday as 0.
    Calendar1->setFirstDayOfWeek(Qt::Sunday);
    Calendar1->setNavigationBarVisible(false);
    Calendar1->setHorizontalHeaderFormat(QCalendarWidget::NoHorizontalHeader);
    Calendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    Calendar1->setGridVisible(true);
    Calendar1->setAccessibleName(ui::toQt(hu("a hónap napjai")));
    // Keys reach the inner table view and wheel turns its viewport, so both need the filter for
    // eventFilter to stop them.
    if (auto* view = Calendar1->findChild<QTableView*>()) {
        view->setAccessibleName(Calendar1->accessibleName());
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    }

    NapokNeve = new QTableWidget(1, 7, frame);
    NapokNeve->setObjectName("NapokNeve");
    NapokNeve->setAccessibleName(ui::toQt(hu("a napok neve")));
    NapokNeve->setGeometry(8, 8, 325, 17);
    NapokNeve->horizontalHeader()->hide();
    NapokNeve->verticalHeader()->hide();
    // Lowered before the sizes are set, so that a larger default minimum of the style cannot stand
    // in the way of the 17-pixel row.
    NapokNeve->horizontalHeader()->setMinimumSectionSize(1);
    NapokNeve->verticalHeader()->setMinimumSectionSize(1);
    NapokNeve->setRowHeight(0, 17);
    NapokNeve->setShowGrid(false);
    NapokNeve->setFrameShape(QFrame::NoFrame);
    NapokNeve->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    NapokNeve->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    NapokNeve->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // No cell is ever selected or focused, so the seven cells always look alike.
    NapokNeve->setSelectionMode(QAbstractItemView::NoSelection);
    NapokNeve->setFocusPolicy(Qt::NoFocus);
    NapokNeve->setStyleSheet("QTableWidget { background: navy; color: yellow; }");
    // 325 / 7 is 46 in whole pixels; six columns take 276 and the last gets the remaining 49, so
    // the strip is filled without a gap.
    const int cell = 325 / 7;
    for (int c = 0; c < 7; ++c) {
        NapokNeve->setColumnWidth(c, c < 6 ? cell : 325 - 6 * cell);
        auto* item = new QTableWidgetItem(ui::toQt(DayName(c)));
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        NapokNeve->setItem(0, c, item);
    }

    OKbutton = button(this, "OKbutton", "O.K.", {356, 32, 57, 25});
    ui::PressedByReturn(*OKbutton);  // choosing is the only way out: Escape does nothing
    PrevMonth = button(this, "PrevMonth", "előző hónap", {8, 184, 153, 33});
    PrevMonth->setIcon(ui::ArrowIcon(true));
    Now = button(this, "Now", "mai nap", {168, 184, 89, 33});
    Now->setIcon(ui::DotIcon());
    nextMonth = button(this, "nextMonth", "következő hónap", {264, 184, 149, 33});
    nextMonth->setIcon(ui::ArrowIcon(false));
    nextMonth->setLayoutDirection(Qt::RightToLeft);  // the arrow after the text, where it points
    for (QPushButton* b : {PrevMonth, Now, nextMonth}) b->setIconSize({kPicture, kPicture});

    on(Calendar1, &QCalendarWidget::selectionChanged, [this] { Calendar1Click(); });
    // Return or a double click on a day emits activated, which chooses the date just as the O.K.
    // button does.
    on(Calendar1, &QCalendarWidget::activated, [this] { OKbuttonClick(); });
    on(NapokNeve, &QTableWidget::cellClicked, [this] { NapokNeveClick(); });
    on(OKbutton, &QPushButton::clicked, [this] { OKbuttonClick(); });
    on(PrevMonth, &QPushButton::clicked, [this] { PrevMonthClick(); });
    on(Now, &QPushButton::clicked, [this] { NowClick(); });
    on(nextMonth, &QPushButton::clicked, [this] { nextMonthClick(); });

    // Read from the clock once, at construction. NowClick returns to this stored date, so it does
    // not follow a change of day while the program runs.
    startDate_ = fromQDate(QDate::currentDate());
    SetShownDate(startDate_);
    // Needed although selectionChanged is connected: the signal comes when the selection changes,
    // and the widget may already stand on today's date.
    ShowMonthCaption();
}

CalendarDate TKalend::ShownDate() const {
    return fromQDate(Calendar1->selectedDate());
}

void TKalend::SetShownDate(const CalendarDate& date) {
    const QDate d = toQDate(date), first(d.year(), d.month(), 1);
    // The range must move before the selection, because Calendar1 accepts a selected date only
    // inside its range. For February 2024 it runs from the 1st to 1 March less one day, the 29th.
    Calendar1->setDateRange(first, first.addMonths(1).addDays(-1));  // other months' days cannot be picked
    Calendar1->setSelectedDate(d);
}

// Takes the year and month from the selection, so it must run after SetShownDate.
void TKalend::ShowMonthCaption() {
    const CalendarDate shown = ShownDate();
    EvSzam->setText(ui::toQt(YearCaption(shown.year)));
    Honap->setText(ui::toQt(MonthCaption(shown.month)));
}

void TKalend::Calendar1Click() {
    ShowMonthCaption();
}

// Clicking a day name changes no date; the captions are written again from the same selection.
void TKalend::NapokNeveClick() {
    ShowMonthCaption();
}

void TKalend::nextMonthClick() {
    // ShownDate is read before SetShownDate changes the range, which could itself shift the
    // selection.
    SetShownDate(NextMonth(ShownDate()));
    ShowMonthCaption();
}

void TKalend::PrevMonthClick() {
    // From 15 January 2024 this goes to 15 December 2023.
    SetShownDate(PreviousMonth(ShownDate()));
    ShowMonthCaption();
}

void TKalend::NowClick() {
    SetShownDate(BackToStart(ShownDate(), startDate_));
    ShowMonthCaption();
}

void TKalend::OKbuttonClick() {
    ws_.SzemAd->Edit3->setText(ui::toQt(DateText(ShownDate())));
    // Must be hide and not close: closeEvent ignores the request, so close would leave the window
    // on the screen.
    hide();
    // The keyboard goes back to the form, to the field that opened the calendar.
    if (ws_.SzemAd->isVisible()) ws_.SzemAd->activateWindow();
}

void TKalend::FormActivate() {
    // With the focus in the grid, the arrow keys pick a day and Return chooses it without the
    // mouse.
    Calendar1->setFocus();
}

void TKalend::closeEvent(QCloseEvent* e) {
    e->ignore();  // the calendar closes only by choosing a date
}

bool TKalend::eventFilter(QObject* watched, QEvent* e) {
    // The month changes only through the three buttons, which keep the day or refuse the move; the grid's
    // own wheel and page keys would shorten the day instead.
    if (e->type() == QEvent::Wheel) return true;
    // Other keys pass on, so the arrow keys still move the selection, and the date range keeps it
    // within the shown month.
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) return true;
    }
    return ui::Form::eventFilter(watched, e);
}

}  // namespace fkt
