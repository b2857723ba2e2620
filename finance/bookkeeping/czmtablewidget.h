// CZmTableWidget: the bookkeeping entries of one project under a header row,
// or the empty page when there are none. It never asks for the list: it
// mirrors the entry cache of CExpenseManager whenever the manager reports a
// list, a saved or a deleted entry of its project. Rows are kept by entry id
// and refilled in place; they are ordered by entry date, then creation time,
// newest first. The rows are painted (EntryRowDelegate), not made of widgets,
// so the whole date range loads and scrolls at once without paging. A burst
// of reports costs one rebuild, done while the table is shown.
//
// GUI thread only.
#pragma once

#include <core/records/bookkeepingrecords.h>

#include <QHash>
#include <QPointer>
#include <QWidget>

class CListWidget;
class CProjectJzPage;
class CZmInfoItem;
class DeferredWork;
class EntryRowDelegate;
class QListWidgetItem;
class QStackedWidget;

class CZmTableWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CZmTableWidget(QWidget *parent = nullptr);

    void setProjectId(qint64 id) { m_projectId = id; }
    qint64 projectId() const { return m_projectId; }
    // The tab that learns the loaded entries' date range.
    void setPage(CProjectJzPage *page);

    // Rebuilds now from the manager's cache.
    void refreshRows();

    // For tests and the bench.
    CListWidget *listWidget() const { return m_list; }
    CZmInfoItem *titleWidget() const { return m_title; }
    EntryRowDelegate *rowDelegate() const { return m_delegate; }
    // The row of an entry, null when it is not listed.
    QListWidgetItem *rowItem(qint64 id) const { return m_rows.value(id); }
    // The entry a row shows.
    AccountRecordBean rowEntry(qint64 id) const { return m_entries.value(id); }
    QList<qint64> rowOrder() const;
    bool emptyPageShown() const;
    bool rebuildPending() const;
    int rebuildCount() const { return m_rebuilds; }

public slots:
    void onResponseGetXmZmlist(qlonglong projectId);
    void onResponseUpdateZminfo(qlonglong projectId, qlonglong entryId);
    void onResponseDeleteZmjl(qlonglong projectId, qlonglong entryId);
    // A press on a row: the entry's details window.
    void onZmxqClicked(qint64 entryId);

private:
    void removeRow(qint64 id);

    qint64 m_projectId = 0;
    QPointer<CProjectJzPage> m_page;
    CZmInfoItem *m_title;
    QStackedWidget *m_stack;
    CListWidget *m_list;
    EntryRowDelegate *m_delegate;
    DeferredWork *m_rebuild;
    QHash<qint64, QListWidgetItem *> m_rows;
    QHash<qint64, AccountRecordBean> m_entries;
    int m_rebuilds = 0;
};
