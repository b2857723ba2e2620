// The period filter bar of the three customer statistics pages: the filter
// kind ("全部数据", "年度统计", "月度统计", "今日统计"), the year, the month,
// the day, and optionally the page's own selector (department or creator),
// with the query last sent. A page reads the query from what the controls
// show, also before the page is on screen, so that the figures always
// match the controls; an unforced reload with an unchanged query sends
// nothing.
//
// GUI thread only.
#pragma once

#include <core/formathelpers.h>

#include <QDate>
#include <QList>
#include <QPair>
#include <QWidget>

class CComboBox;
class CDateEdit;

// The parameters of a statistics request.
struct StatisticsQuery
{
    int kind = 0;
    int year = 0;
    int month = 0;
    qint64 selector = 0;
    QDate date;

    bool operator==(const StatisticsQuery &o) const
    {
        return kind == o.kind && year == o.year && month == o.month && selector == o.selector
            && date == o.date;
    }
    bool operator!=(const StatisticsQuery &o) const { return !(*this == o); }
    // Year, month and day to send: the date's when a day applies.
    void period(int &y, int &m, int &d) const;
};

class CStatisticsPeriodFilter : public QWidget
{
    Q_OBJECT
public:
    // selectorName: the object name of the selector box; empty for none.
    explicit CStatisticsPeriodFilter(
        const QString &selectorName, QWidget *parent = nullptr, const QDate &today = serviceToday());

    CComboBox *kindBox() const { return m_kind; }
    CComboBox *yearBox() const { return m_year; }
    CComboBox *monthBox() const { return m_month; }
    CComboBox *selectorBox() const { return m_selector; }
    CDateEdit *dateEdit() const { return m_date; }
    QWidget *dateWidget() const { return m_dateWidget; }

    // The query the controls show.
    StatisticsQuery shownQuery() const;
    // The query to send now, stored as the last one; false when the
    // reload is not forced and the query did not change.
    bool takeQuery(bool force, StatisticsQuery &out);
    const StatisticsQuery &lastQuery() const { return m_last; }
    // A company change: the next reload sends whatever the controls show.
    void forgetLastQuery()
    {
        m_last = StatisticsQuery();
        m_hasLast = false;
    }

    // The selector is for administrators only.
    void setSelectorAllowed(bool allowed);
    bool selectorAllowed() const;
    // Refills the selector: the "all" row (0), then the rows. The row with
    // the previous selection stays selected when keepSelection is set and
    // it is still there; otherwise the "all" row. Sends nothing.
    void fillSelector(const QString &allText, const QList<QPair<QString, qint64>> &rows, bool keepSelection);

signals:
    // The user changed a control; the page reloads without force.
    void signal_changed();

private:
    void onKindChanged();

    CComboBox *m_kind;
    CComboBox *m_selector = nullptr;
    CComboBox *m_year;
    CComboBox *m_month;
    QWidget *m_dateWidget;
    CDateEdit *m_date;
    StatisticsQuery m_last;
    bool m_hasLast = false;
};
