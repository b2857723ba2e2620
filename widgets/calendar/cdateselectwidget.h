// The bar that chooses one day, one week or one month above a statistics or
// list page: previous and next buttons, a date box that opens a month
// calendar (CCalendar) as a pop-up, and a "今天" button.
//
// The selector owns the pop-up calendar (a top-level window made without a
// parent) and feeds it the owner's legend entries and marked days. Every
// change of the chosen date or mode raises signal_dateChanged; listeners read
// the date back. GUI thread only.
#pragma once

#include <QDate>
#include <QList>
#include <QWidget>

#include <memory>

namespace Ui {
class CDateSelectWidget;
}
class CCalendar;

class CDateSelectWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CDateSelectWidget(QWidget *parent = nullptr);
    ~CDateSelectWidget() override;

    QDate currentDate() const { return m_date; }
    QDate weekStart() const;
    QDate weekEnd() const;

    void setDate(const QDate &date, bool unused = false);
    void setCalendarSelectedDate(const QDate &limit);
    void setSelectType(bool monthMode);
    void resetToToday();
    void setStepButtonsVisible(bool visible);

    void addCalendarEntry(const QColor &color, const QString &text, int statusKey);
    void setMarkedDates(const QList<QDate> &dates, int statusKey);
    void clearCalendarMarks();
    void setClearDayMarks(bool on);
    void setHighlightToday(bool on);

    // The pop-up calendar, for owners that style it further.
    CCalendar *calendarPopup() const { return m_calendar.get(); }

signals:
    void signal_dateChanged();
    void signal_monthChanged(const QDate &date);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void onBtnTodayClicked();
    void on_btnDate_clicked();
    void onBtnFrontClicked();
    void onBtnNextClicked();
    void onSelectDate(const QDate &date);

private:
    void refreshDisplay();
    void setTodayLook(bool current);

    Ui::CDateSelectWidget *ui;
    bool m_weekMode = false;
    bool m_monthMode = false;
    QDate m_date;
    QDate m_nextLimit;
    std::unique_ptr<CCalendar> m_calendar;
    bool m_highlightToday = true;
    QList<QDate> m_markedDates;
    int m_markedKey = -1;
};
