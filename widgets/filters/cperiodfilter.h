// CPeriodFilter: the period choice of the statistics pages' filter bars:
// the kind box (all time, a year, a month; its three texts are the page's),
// the year box (the current year down to 2010, "%1年") and the month box
// ("%1月", today's month chosen; today is the service's day unless given). The year shows for a year or a
// month, the month for a month only; both start hidden, as the kind starts at all time.
//
// Each change of a box (kind, year or month, also one a program makes)
// raises signal_periodChanged once, after the boxes' visibility follows the
// kind; the page then asks for period() and sends its own request. Filling
// the boxes raises nothing.
//
// The boxes stand in the filter's own row (no margins, 10 px apart):
// together, or the kind box apart at the left with a stretch before the year
// (then the filter takes the bar's width, and insertBeforeYear puts the
// page's own boxes after the stretch).
//
// GUI thread only.
#pragma once

#include <core/formathelpers.h>

#include <QDate>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QHBoxLayout;

class CPeriodFilter : public QWidget
{
    Q_OBJECT
public:
    enum Arrangement { Together, KindApart };

    // What the boxes ask for: year 0 for all time; month 0 but for a month.
    struct Period
    {
        int year = 0;
        int month = 0;
        bool operator==(const Period &o) const { return year == o.year && month == o.month; }
    };

    // kindTexts: the texts of all time, a year and a month, in that order.
    CPeriodFilter(const QStringList &kindTexts, Arrangement arrangement, QWidget *parent = nullptr,
        const QDate &today = serviceToday());

    QComboBox *kindBox() const { return m_kind; }
    QComboBox *yearBox() const { return m_year; }
    QComboBox *monthBox() const { return m_month; }

    // The kind chosen: 0 all time, 1 a year, 2 a month.
    int kind() const;
    Period period() const;
    // Puts a widget of the page in the filter's row, before the year box.
    void insertBeforeYear(QWidget *widget);

    // The grey box of the filter bars (at least 36 px high), also for a
    // page's own boxes beside the filter.
    static QComboBox *makeBox(QWidget *parent, const char *objectName, int minWidth);

signals:
    void signal_periodChanged();

private:
    void onKindChanged();

    QHBoxLayout *m_row;
    QComboBox *m_kind;
    QComboBox *m_year;
    QComboBox *m_month;
};
