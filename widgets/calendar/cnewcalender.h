// A month calendar that a page embeds as an ordinary child widget.
//
// A title bar with the month and two arrows, a row of weekday names and six
// rows of seven round day numbers (CCalLabel), Monday first; the days of the
// neighbouring months are shown disabled. Exactly one day is selected at a
// time; a pick is reported by signal_selectDate and every turn of the month
// by signal_monthChanged. An optional maximum date disables later days from
// the next fill on and the next arrow in its month. GUI thread only.
#pragma once

#include <QDate>
#include <QList>
#include <QWidget>

namespace Ui {
class CNewCalender;
}
class CCalLabel;

class CNewCalender : public QWidget
{
    Q_OBJECT
public:
    explicit CNewCalender(QWidget *parent = nullptr);
    ~CNewCalender() override;

    void resetToCurrentMonth(bool highlightToday);
    void setSelectColor(const QColor &color);
    void setHideOnDeactivate(bool hide) { m_hideOnDeactivate = hide; }
    void fillMonth(int year, int month);
    void setMaximumDate(const QDate &date);
    bool isNotAfterMaximumDate(const QDate &date) const;

    int shownYear() const { return m_year; }
    int shownMonth() const { return m_month; }

signals:
    void signal_selectDate(const QDate &date);
    void signal_monthChanged(const QDate &firstOfMonth);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void on_lastMouth_clicked();
    void on_nextMouth_clicked();
    void onSelectDate(bool selected);

private:
    CCalLabel *cell(int index) const;
    void writeTitle();
    void updateNextButton();
    void monthTurned();

    Ui::CNewCalender *ui;
    int m_year = 0;
    int m_month = 0;
    bool m_hideOnDeactivate = true;
    bool m_highlightToday = true;
    QDate m_maxDate;
    bool m_hasMaxDate = false;
};
