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

    void ShowMonthCaption();

    void Calendar1Click();
    void NapokNeveClick();
    void nextMonthClick();
    void PrevMonthClick();
    void NowClick();
    // A double click on the month grid or "O.K.": the shown date goes into the examination-date field.
    void OKbuttonClick();

    QLabel *EvSzam, *Honap;
    QCalendarWidget* Calendar1;
    QTableWidget* NapokNeve;
    QPushButton *OKbutton, *PrevMonth, *Now, *nextMonth;

protected:
    void FormActivate() override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    WindowSet& ws_;
    CalendarDate startDate_;
};

}  // namespace fkt
