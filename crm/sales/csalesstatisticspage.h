// One customer statistics table of a company for a period (all time, this
// year or this month): the channel resources, the work of each salesperson,
// or the customers each creator brought. A double click on a row opens the
// customers behind it in CQdzyListWidget.
//
// GUI thread only.
#pragma once

#include <company/workspace/iteampage.h>

#include <QDate>
#include <QVariantMap>
#include <QWidget>

class QComboBox;
class QStandardItemModel;
class QTableView;

class CSalesStatisticsPage : public QWidget, public ITeamPage
{
    Q_OBJECT
public:
    // The detail window's kind: 0 channels, 1 work, 2 creators.
    int kind() const { return m_kind; }
    QStandardItemModel *model() const { return m_model; }
    QTableView *view() const { return m_view; }
    QComboBox *periodBox() const { return m_period; }

    void setTeamId(qint64 id) override;
    void activate() override;
    void reload();
    // Opens the detail window of a row.
    void openRow(int row);
    // The period of the box: (year, month), 0 for what is not set.
    void period(int &year, int &month) const;
    // The day the periods count from; today unless set (tests).
    void setToday(const QDate &today) { m_today = today; }

protected:
    CSalesStatisticsPage(int kind, const QStringList &headers, QWidget *parent);

private slots:
    void onResponse(const QVariant &tag, const QVariantMap &dataMap);

private:
    void fillRows(const QVariantList &rows);

    const int m_kind;
    bool m_waiting = false;
    QDate m_today;
    QComboBox *m_period;
    QStandardItemModel *m_model;
    QTableView *m_view;
};

// 渠道资源统计
class CTeamKhtjQdzytjPage : public CSalesStatisticsPage
{
    Q_OBJECT
public:
    explicit CTeamKhtjQdzytjPage(QWidget *parent = nullptr);
};

// 工作统计
class CTeamKhtjGztjPage : public CSalesStatisticsPage
{
    Q_OBJECT
public:
    explicit CTeamKhtjGztjPage(QWidget *parent = nullptr);
};

// 客户来源统计
class CTeamKhtjKhlytjPage : public CSalesStatisticsPage
{
    Q_OBJECT
public:
    explicit CTeamKhtjKhlytjPage(QWidget *parent = nullptr);
};
