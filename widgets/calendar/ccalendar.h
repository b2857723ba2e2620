// The client's month calendar, as a pop-up under a date button or embedded in
// a form.
//
// One month as a grid of 6 × 7 day cells (CCalItem), Monday first, with the
// neighbouring months' days greyed out; a title bar with two arrows; an
// optional legend of coloured entries (CNavItem) saying what marked days
// mean. Owners register legend kinds with a colour, then mark days in a
// kind's colour. A click on a day emits signal_selectDate; a month turned by
// the arrows or the wheel emits signal_monthChanged. A second page holds the
// month picker (CNYCalendar) for month mode, and week mode paints the
// selected day's week as one band. A click does not change the selected
// date: the owner keeps it and hands it back with setSelectedDate.
// GUI thread only.
#pragma once

#include <QColor>
#include <QDate>
#include <QList>
#include <QMap>
#include <QWidget>

namespace Ui {
class CCalendar;
}
class CCalItem;
class CNavItem;

class CCalendar : public QWidget
{
    Q_OBJECT
public:
    explicit CCalendar(QWidget *parent = nullptr);
    ~CCalendar() override;

    void addNavItem(const QColor &color, const QString &text, int kind, int type);
    void setMarkedDates(const QList<QDate> &dates, int kind);
    void clearSelection();
    void setCompactCells(bool compact);
    void setSelectedDate(const QDate &date);
    void setMaximumDate(const QDate &date);
    void setMonthMode(bool on);
    void setWeekMode(bool on);
    void setSelectColor(const QColor &color);
    void setClearDayMarks(bool on) { m_clearDayMarks = on; }
    void setHighlightToday(bool on) { m_highlightToday = on; }
    void setHideOnDeactivate(bool on) { m_hideOnDeactivate = on; }
    void setResizable();
    void setLegendMaximumWidth(int width);

    int shownYear() const { return m_year; }
    int shownMonth() const { return m_month; }
    bool isMonthMode() const { return m_monthMode; }

    static bool isLeapYear(int year);

signals:
    void signal_selectDate(const QDate &date);
    void signal_monthChanged(const QDate &firstOfMonth);

public slots:
    void on_lastMouth_clicked();
    void on_nextMouth_clicked();
    void onSelectDate(bool selected);

protected:
    bool event(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void init();
    CCalItem *cell(int index) const;
    QWidget *row(int index) const;
    void fillGrid(int year, int month);
    void fillMonth(int year, int month);
    void showMonth(int year, int month, const QDate &selected, bool keepStyles);
    void markMonth(int year, int month, const QList<QDate> &dates, const QColor &color);
    void clearWeekRows();
    void paintSelectedWeek();
    void selectTodayIfNoneSelected();
    void updateNextButton();
    bool isDateAllowed(const QDate &date) const;
    void writeTitle();

    Ui::CCalendar *ui;
    QDate m_maxDate;
    int m_year = 0;
    int m_month = 0;
    bool m_highlightToday = true;
    bool m_clearDayMarks = true;
    bool m_hasMaxDate = false;
    QDate m_selectedDate;
    bool m_weekMode = false;
    QMap<int, QColor> m_colorByKind;
    QMap<CNavItem *, QColor> m_colorByNavItem;
    bool m_hideOnDeactivate = true;
    bool m_monthMode = false;
};
