// The customer table of the customer profiles page: the company's cached
// customers (CCrmManager), filtered by the group the panel chose and, on
// request, by a keyword, under a header row whose check box checks them all.
// Rows are kept by customer id: a rebuild updates kept rows in place (their
// checks too), drops vanished ones and appends new ones; row widgets exist
// only for the rows in view and a few around them (LazyRowWidgets), so the
// checks live here, not in the widgets. Rebuilds for new data or another
// group run once per burst, from the event loop, while the table is shown.
//
// GUI thread only.
#pragma once

#include <core/records/customerrecords.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QWidget>

class CListWidget;
class CTeamKHInfoItem;
class DeferredRefresh;
class LazyRowWidgets;
class QListWidgetItem;
class QStackedWidget;

class CKhzlTableWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int IdRole = Qt::UserRole + 1;

    explicit CKhzlTableWidget(QWidget *parent = nullptr);

    void setTeamId(qint64 companyId);
    qint64 teamId() const { return m_companyId; }
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }
    // The checked customers, in row order.
    QList<qint64> checkedCustomerIds() const;

    // The customers of one group (0: all groups).
    static QList<TaskCustomerBean> filterByGroup(const QList<TaskCustomerBean> &customers, qint64 groupId);
    // Case-sensitive: the enterprise name, our contact or a contact's name
    // holds the keyword; an empty keyword keeps everyone.
    static QList<TaskCustomerBean> filterByKeyword(
        const QList<TaskCustomerBean> &customers, const QString &keyword);

    // Shows exactly these customers (kept rows stay where they are).
    void syncRows(const QList<TaskCustomerBean> &customers);

    CTeamKHInfoItem *headerRow() const { return m_header; }
    CListWidget *listWidget() const { return m_list; }
    QStackedWidget *pages() const { return m_pages; }
    LazyRowWidgets *rowWidgets() const { return m_rows; }
    // The made row widget of a customer; null when it is out of view.
    CTeamKHInfoItem *rowOf(qint64 customerId) const;
    QList<qint64> shownIds() const;

public slots:
    void onResponseFindTaskCustomer(qint64 companyId);
    void onResponseHyClicked(qint64 groupId);
    void onResponseSearch(const QString &keyword);
    void onCheckAllStateChanged(int state);
    void onCheckOneStateChanged(qint64 customerId, int state);
    void onResponseDelKHInfoItem(qint64 customerId);

private:
    void refreshRows();
    QWidget *makeRow(QListWidgetItem *item);
    void fillRow(CTeamKHInfoItem *row, QListWidgetItem *item) const;
    void updateHeaderCheck();

    qint64 m_companyId = 0;
    qint64 m_groupFilter = 0;
    bool m_editable = false;
    CTeamKHInfoItem *m_header;
    QStackedWidget *m_pages;
    CListWidget *m_list;
    LazyRowWidgets *m_rows;
    DeferredRefresh *m_deferred;
    QHash<qint64, QListWidgetItem *> m_items;
    QHash<qint64, TaskCustomerBean> m_records;
    QSet<qint64> m_checked;
};
