// The three customer statistics pages of "客户统计": channel resources
// (with the band of totals), the work of each responsible person (with the
// department selector) and the customer sources (with the creator
// selector). CSalesStatisticsPage holds what they share: the period filter
// bar over the paged table, the reloads (forced on activation and paging,
// otherwise only when the query changed), the company change, and the
// drill-down into the customers behind a row for the period shown.
//
// GUI thread only.
#pragma once

#include <company/teampages/iteampage.h>
#include <core/records/salesrecords.h>
#include <crm/sales/statistics/cstatisticsperiodfilter.h>

#include <QVariantMap>
#include <QWidget>

class CXsglGztjlbTable;
class DeferredRefresh;
class CXsglKhlytjlbTable;
class CXsglQdzytjlbTable;
class CXsglStatTableWidget;
class QLabel;
class QVBoxLayout;

class CSalesStatisticsPage : public QWidget, public ITeamPage
{
    Q_OBJECT
public:
    // The detail kind of the drill-down: 0 channels, 1 work, 2 creators.
    int detailKind() const { return m_detailKind; }
    CStatisticsPeriodFilter *filter() const { return m_filter; }
    CXsglStatTableWidget *table() const { return m_table; }

    void setTeamId(qint64 id) override;
    void activate() override;
    void reloadStatistics(bool force);

public slots:
    void onItemClicked(qint64 id, const QString &text);
    void onCurrentPageChanged(int page);

protected:
    CSalesStatisticsPage(int detailKind, const QString &title, const QString &selectorName,
        CXsglStatTableWidget *table, QWidget *parent);

    virtual void sendQuery(const StatisticsQuery &query) = 0;
    // The page's own deferred work (selector refill, totals), run once per
    // burst of notices and only while the page is on screen.
    virtual void refreshDeferred() { }
    void scheduleDeferred();
    // Shows the selector to administrators of the company only.
    void applyAdminRule();
    QVBoxLayout *bodyLayout() const { return m_body; }

private:
    const int m_detailKind;
    CStatisticsPeriodFilter *m_filter;
    CXsglStatTableWidget *m_table;
    QVBoxLayout *m_body;
    DeferredRefresh *m_deferred;
};

// 渠道资源统计, index 0 of the container.
class CTeamKhtjQdzytjPage : public CSalesStatisticsPage
{
    Q_OBJECT
public:
    explicit CTeamKhtjQdzytjPage(QWidget *parent = nullptr);

    CXsglQdzytjlbTable *channelTable() const;
    const ChannelStatBean &outline() const { return m_outline; }
    // The texts of the four cards: invalid, valid, invalid rate, valid rate.
    QStringList cardTexts() const;

public slots:
    void onResponseGetXsglQdzytjXx(const QVariant &query, bool ok, const ChannelStatBean &outline);

protected:
    void sendQuery(const StatisticsQuery &query) override;
    void refreshDeferred() override;

private:
    ChannelStatBean m_outline;
    QVariantMap m_outlineExpected;
    bool m_outlineDirty = false;
    QLabel *m_invalidLabel;
    QLabel *m_validLabel;
    QLabel *m_invalidRateLabel;
    QLabel *m_validRateLabel;
};

// 工作统计, index 1; every member reaches it.
class CTeamKhtjGztjPage : public CSalesStatisticsPage
{
    Q_OBJECT
public:
    explicit CTeamKhtjGztjPage(QWidget *parent = nullptr);
    void setTeamId(qint64 id) override;
    void activate() override;
    CXsglGztjlbTable *workTable() const;

public slots:
    void onResponseGetProjectDetial(qlonglong companyId);
    void onResponseGetDepartmentList(qlonglong companyId);

protected:
    void sendQuery(const StatisticsQuery &query) override;
    void refreshDeferred() override;
};

// 客户来源统计, index 2.
class CTeamKhtjKhlytjPage : public CSalesStatisticsPage
{
    Q_OBJECT
public:
    explicit CTeamKhtjKhlytjPage(QWidget *parent = nullptr);
    void setTeamId(qint64 id) override;
    void activate() override;
    CXsglKhlytjlbTable *sourceTable() const;

public slots:
    void onResponseGetProjectDetial(qlonglong companyId);
    void onResponseGetXsglKhcjrList(qlonglong companyId);

protected:
    void sendQuery(const StatisticsQuery &query) override;
    void refreshDeferred() override;
};
