// The paged tables of the customer statistics: one page of 30 rows of the
// company's figures for a period, under a header row, with the pager below.
// CXsglStatTableWidget holds what the three share: the loading and no-data
// pages, the pager, rows painted in the column rows' look (ColumnRowDelegate;
// no widget per row), the refill once per burst of answers and only while on
// screen, and the
// answer check: only the answer to the table's latest request counts (the
// answer's tag is the request's parameter map), and a refused or lost
// request ends the wait with the figures kept and the reason shown.
//
// GUI thread only; answers arrive from the web service as queued signals.
#pragma once

#include <core/records/readerutil.h>
#include <core/records/salesrecords.h>
#include <crm/sales/lists/columnrowdelegate.h>
#include <crm/sales/lists/pagedtableframe.h>

#include <QList>
#include <QVariantMap>

class DeferredRefresh;
class CLoadingBaseWidget;
class QListWidgetItem;

class CXsglStatTableWidget : public PagedTableFrame
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 30;
    static constexpr int kRowHeight = 50;
    // The record index of a data row's list item.
    static constexpr int RecordIndexRole = Qt::UserRole + 2;

    int tableKind() const { return m_tableKind; }
    qint64 companyId() const { return m_companyId; }
    int totalCount() const { return m_totalCount; }
    int pageSize() const { return kPageSize; }
    bool isLoading() const { return m_waiting; }
    // No request out and no answer waiting for its refill.
    bool isSettled() const;
    virtual int recordCount() const = 0;

    virtual void setCompanyId(qint64 id);
    virtual void onActivated() { }
    // The first row of the pager's page.
    int startRow() const;

    CLoadingBaseWidget *loading() const { return m_loading; }
    ColumnRowDelegate *rowDelegate() const { return m_delegate; }
    // The header is the list's first row.
    bool isHeaderRow(int listRow) const;
    // What a list row paints, column by column (0 the header's captions).
    QVector<ColumnRowDelegate::Cell> paintedCells(int listRow) const;
    // The uncut texts of a list row.
    QStringList rowTexts(int listRow) const;
    // Record indices in the order shown.
    QList<int> shownOrder() const;

signals:
    void signal_currentpagechanged(int page);
    void signal_itemclicked(qint64 id, const QString &text);

protected:
    CXsglStatTableWidget(int tableKind, int methodType, int rowWidth,
        const QVector<ColumnRowDelegate::Column> &columns, const QStringList &captions, QWidget *parent);

    // Remembers what the answer's tag must hold (keys with their numbers;
    // a missing key reads as 0) and shows the loading page.
    void beginQuery(const QVariantMap &expected);
    // True for an accepted answer to the latest request. A failed answer to
    // the latest request ends the wait with its text; anything else is dropped.
    bool acceptReply(const QVariant &query, bool ok, const QString &message);
    // New records are in: the rows follow at the next refill.
    void recordsChanged(int total);
    // An accepted answer's rows replace the records, its count the total.
    template <class R>
    void takeRecords(const QVariant &query, bool ok, const QList<R> &rows, int count, const QString &message,
        QList<R> &records)
    {
        if (!acceptReply(query, ok, message))
            return;
        records = rows;
        recordsChanged(count);
    }

    virtual QString sortText(int index) const = 0;
    // The texts of the record of `index`, one per column.
    virtual QStringList recordTexts(int index) const = 0;
    // What a press on the record's row reports.
    virtual void recordClick(int index, qint64 &id, QString &text) const = 0;
    virtual void decorateItem(QListWidgetItem *, int) { }

private slots:
    void onRequestFailed(int type, const QVariant &tag, int code);

private:
    bool isLatest(const QVariant &tag) const;
    void endWaitWithMessage(const QString &message);
    void refreshView();
    QStringList textsOf(const QModelIndex &index) const;

    const int m_tableKind;
    const int m_methodType;
    const int m_rowWidth;
    const QStringList m_captions;
    ColumnRowDelegate *m_delegate;
    DeferredRefresh *m_refill;
    QVariantMap m_expected;
    qint64 m_companyId = 0;
    int m_totalCount = 0;
    bool m_waiting = false;
};

// 工作统计 (kind 5): per responsible person and channel.
class CXsglGztjlbTable : public CXsglStatTableWidget
{
    Q_OBJECT
public:
    explicit CXsglGztjlbTable(QWidget *parent = nullptr);
    void queryStatistics(qint64 departmentId, int year, int month, int day);
    const QList<ChannelStatBean> &records() const { return m_records; }
    // Shows these rows as if the service had answered them.
    void showRecords(const QList<ChannelStatBean> &records, int total);
    int recordCount() const override { return m_records.size(); }

public slots:
    void onResponseGetXsglGztjList(const QVariant &query, bool ok, const QList<ChannelStatBean> &rows,
        int count, const QString &message);

protected:
    QString sortText(int index) const override;
    QStringList recordTexts(int index) const override;
    void recordClick(int index, qint64 &id, QString &text) const override;

private:
    QList<ChannelStatBean> m_records;
};

// 渠道资源统计 (kind 4): per channel.
class CXsglQdzytjlbTable : public CXsglStatTableWidget
{
    Q_OBJECT
public:
    explicit CXsglQdzytjlbTable(QWidget *parent = nullptr);
    void queryStatistics(int year, int month, int day);
    const QList<ChannelStatBean> &statistics() const { return m_records; }
    int recordCount() const override { return m_records.size(); }

public slots:
    void onResponseGetXsglQdzytjList(const QVariant &query, bool ok, const QList<ChannelStatBean> &rows,
        int count, const QString &message);

protected:
    QString sortText(int index) const override;
    QStringList recordTexts(int index) const override;
    void recordClick(int index, qint64 &id, QString &text) const override;
    void decorateItem(QListWidgetItem *item, int index) override;

private:
    QList<ChannelStatBean> m_records;
};

// 客户来源统计 (kind 6): per creator and channel.
class CXsglKhlytjlbTable : public CXsglStatTableWidget
{
    Q_OBJECT
public:
    explicit CXsglKhlytjlbTable(QWidget *parent = nullptr);
    void queryStatistics(qint64 creatorId, int year, int month, int day);
    const QList<CustomerSourceStatBean> &records() const { return m_records; }
    int recordCount() const override { return m_records.size(); }

public slots:
    void onResponseGetXsglKhlytjList(const QVariant &query, bool ok,
        const QList<CustomerSourceStatBean> &rows, int count, const QString &message);

protected:
    QString sortText(int index) const override;
    QStringList recordTexts(int index) const override;
    void recordClick(int index, qint64 &id, QString &text) const override;

private:
    QList<CustomerSourceStatBean> m_records;
};

namespace statisticsquery {
// The numbers a statistics request's tag holds: "taskId", the selector
// (when a key is given), "start", "pageSize" and the period as far as it
// is set ("month" only with a year, "day" only with a month).
QVariantMap expected(qint64 taskId, const char *selectorKey, qint64 selector, int start, int pageSize,
    int year, int month, int day);
// True when the tag of an answer holds these values (texts compared as
// texts, the rest as numbers; a missing key reads as 0 or empty).
bool matches(const QVariant &tag, const QVariantMap &expected);
} // namespace statisticsquery
