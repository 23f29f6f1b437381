/*
 * Drives the calendar window with real clicks and key presses and compares what it holds with what
 * it displays: the date inside it, the year and month captions, and the day grid. A chosen date is
 * then followed on to the personal data form's field and the examination's record. Each test calls
 * startProgram() before anything else, because the helpers reach the window through ws.
 */
#include "personal/kalendar.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include "personal/szem_ad.h"
#include "platform/cp1250.h"
#include "support/app_fixture.h"
#include "ui/text.h"

namespace fkt {
namespace {

using test::AppTest;

class CalendarTest : public AppTest {
protected:
    TKalend& calendar() { return *ws->Kalend; }
    // The captions are read back from the window itself, so one left behind by a date change is
    // caught even when ShownDate() is right.
    std::string year() { return ui::fromQt(calendar().EvSzam->text()); }
    std::string month() { return ui::fromQt(calendar().Honap->text()); }
    void press(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
};

TEST_F(CalendarTest, StartsOnTheDayOfStartWithSundayFirstAndTheHungarianDayNames) {
    startProgram();
    TKalend& k = calendar();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(k.StartDate(), (CalendarDate{today.year(), today.month(), today.day()}));
    EXPECT_EQ(k.ShownDate(), k.StartDate());
    EXPECT_EQ(year(), std::to_string(today.year()) + ".");
    EXPECT_EQ(month(), MonthCaption(today.month()));
    EXPECT_EQ(k.Calendar1->firstDayOfWeek(), Qt::Sunday);
    EXPECT_FALSE(k.Calendar1->isNavigationBarVisible());
    // Listed from Sunday to match the grid's first weekday; the leading spaces are part of the
    // expected text.
    const char* names[] = {" vas.", "hétfő", " kedd", "szerda", " csüt.", "péntek", " szomb."};
    ASSERT_EQ(k.NapokNeve->columnCount(), 7);
    for (int c = 0; c < 7; ++c) EXPECT_EQ(k.NapokNeve->item(0, c)->text(), QString::fromUtf8(names[c]));
    EXPECT_EQ(k.OKbutton->text(), "O.K.");
    for (QPushButton* b : {k.PrevMonth, k.Now, k.nextMonth}) EXPECT_FALSE(b->icon().isNull());
}

TEST_F(CalendarTest, MonthMovesCrossTheYearAndARefusedMoveKeepsTheDate) {
    startProgram();
    TKalend& k = calendar();
    k.SetShownDate({2024, 12, 31});
    press(k.nextMonth);
    EXPECT_EQ(k.ShownDate(), (CalendarDate{2025, 1, 31}));
    EXPECT_EQ(year(), "2025.");
    EXPECT_EQ(month(), hu("január."));

    press(k.nextMonth);  // no 31 February
    EXPECT_EQ(k.ShownDate(), (CalendarDate{2025, 1, 31}));
    EXPECT_EQ(month(), hu("január."));
    // An assertion rather than an expectation, since the next line indexes the first message.
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].find(hu("február 31.")), std::string::npos);

    // Also shows that the refused move left the day alone: a date cut back to 28 January would
    // lead to 28 December here, not the 31st.
    press(k.PrevMonth);
    EXPECT_EQ(k.ShownDate(), (CalendarDate{2024, 12, 31}));
    EXPECT_EQ(year(), "2024.");
    EXPECT_EQ(month(), hu("december."));

    k.SetShownDate({2030, 6, 1});
    press(k.Now);
    EXPECT_EQ(k.ShownDate(), k.StartDate());
}

TEST_F(CalendarTest, ChoosingWritesTheDateAndTheCalendarReopensOnIt) {
    startProgram();
    TKalend& k = calendar();
    k.SetShownDate({2024, 3, 5});
    k.show();
    press(k.OKbutton);
    EXPECT_EQ(ws->SzemAd->Edit3->text(), "2024.03.05.");
    EXPECT_EQ(ws->exam.personal().examDate, "2024.03.05.");
    EXPECT_FALSE(k.isVisible());

    k.show();
    EXPECT_EQ(k.ShownDate(), (CalendarDate{2024, 3, 5}));
    EXPECT_EQ(month(), hu("március."));
    // The key goes to the table view inside the calendar widget, which is where the days are
    // navigated.
    QTest::keyClick(k.Calendar1->findChild<QTableView*>(), Qt::Key_Right);  // to the 6th
    EXPECT_EQ(k.ShownDate(), (CalendarDate{2024, 3, 6}));
    QTest::keyClick(k.Calendar1->findChild<QTableView*>(), Qt::Key_Return);  // as a double click does
    EXPECT_EQ(ws->SzemAd->Edit3->text(), "2024.03.06.");
    EXPECT_FALSE(k.isVisible());
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(CalendarTest, TheGridHoldsOnlyTheDaysOfTheShownMonth) {
    startProgram();
    TKalend& k = calendar();
    k.SetShownDate({2024, 3, 5});  // March 2024 begins on a Friday: its first week starts with 25 February
    auto* view = k.Calendar1->findChild<QTableView*>();
    ASSERT_TRUE(view);
    k.show();
    // The click positions below come from visualRect(), so the grid must be laid out on screen
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&k));
    const QModelIndex firstCell = view->model()->index(0, 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(firstCell).center());
    EXPECT_EQ(k.ShownDate(), (CalendarDate{2024, 3, 5}));
    // With 25 February in the first cell, the sixth week runs from 31 March to 6 April, so this
    // cell belongs to April.
    const QModelIndex lastCell = view->model()->index(view->model()->rowCount() - 1, 6);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(lastCell).center());
    EXPECT_EQ(k.ShownDate(), (CalendarDate{2024, 3, 5}));
    // Row 0 ends on 2 March and row 1 on the 9th. This click must change the date, which proves
    // that clicks reach the grid and that the two before it were refused, not lost.
    const QModelIndex day9 = view->model()->index(1, 6);  // Saturday of the second week: 9 March
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(day9).center());
    EXPECT_EQ(k.ShownDate(), (CalendarDate{2024, 3, 9}));
}

}  // namespace
}  // namespace fkt
