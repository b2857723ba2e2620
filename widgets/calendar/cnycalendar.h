// The year-and-month picker: one year between two arrows that step the year,
// and twelve checkable month buttons. A click on a month checks it and
// reports the first day of that month; a maximum date disables the later
// months and the next-year arrow in its year. It is the second page of the
// month calendar CCalendar, shown there in month mode. GUI thread only.
#pragma once

#include <QDate>
#include <QWidget>

namespace Ui {
class CNYCalendar;
}
class QPushButton;
class QSignalMapper;

class CNYCalendar : public QWidget
{
    Q_OBJECT
public:
    explicit CNYCalendar(QWidget *parent = nullptr);
    ~CNYCalendar() override;

    void setDate(const QDate &date);
    void setMaximumDate(const QDate &date);

    int shownYear() const { return m_year; }

signals:
    void signal_checked(const QDate &firstOfMonth);

private slots:
    void onChecked(int month);
    void on_lastMouth_clicked();
    void on_nextMouth_clicked();

private:
    void init();
    QPushButton *monthButton(int month) const;
    void writeTitle();
    void refreshMonthButtons();
    void applyMaximumDate();

    Ui::CNYCalendar *ui;
    QSignalMapper *m_mapper = nullptr;
    int m_year = 0;
    QDate m_checkedDate;
    bool m_hasMaxDate = false;
    QDate m_maxDate;
};
