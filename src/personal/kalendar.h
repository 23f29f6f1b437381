#pragma once
// The calendar: the examiner picks the examination date, which is written into the personal-data form's
// examination-date field; then the calendar hides itself and reopens later on the date last shown.

#include "personal/calendar_date.h"
#include "ui/form.h"

class QCalendarWidget;
class QLabel;
class QPushButton;
class QTableWidget;

namespace fkt {

class WindowSet;

class TKalend : public ui::Form {
    Q_OBJECT
public:
    explicit TKalend(WindowSet& ws);

    // The date the month grid shows.
    CalendarDate ShownDate() const;
    void SetShownDate(const CalendarDate& date);
    // The day the program was started; "mai nap" returns to it even after midnight.
    const CalendarDate& StartDate() const { return startDate_; }

    // The shown date's year and month in the two labels.
    void ShowMonthCaption();

    void Calendar1Click();  // a day chosen in the month grid
    void NapokNeveClick();  // a click on the row of the days' names
    void nextMonthClick();  // "következő hónap": the next month
    void PrevMonthClick();  // "előző hónap": the previous month
    void NowClick();        // "mai nap": back to the day the program was started
    // A double click on the month grid or "O.K.": the shown date goes into the examination-date field.
    void OKbuttonClick();

    QLabel *EvSzam, *Honap;                               // the year and the month shown
    QCalendarWidget* Calendar1;                           // the month grid
    QTableWidget* NapokNeve;                              // the days' names above the grid
    QPushButton *OKbutton, *PrevMonth, *Now, *nextMonth;  // "O.K." and the three moves

protected:
    void FormActivate() override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    WindowSet& ws_;
    CalendarDate startDate_;
};

}  // namespace fkt
