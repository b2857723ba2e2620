// CXsglTableWidget: the paged customer table of the sales pages. It asks
// CXsglManager for one page of a company's customers in one state (its
// table kind), shows them in rows of its row class under a header row whose
// check box checks the page, and keeps the checks of kinds up to 3 in the
// manager's checked-customers store, so that they survive paging. A page
// drives it: company, rights, pager page, then a query or a search.
//
// Rows are synchronised, not rebuilt: customers that stay on the page keep
// their row and check. Row widgets exist only for the rows in view and a few
// around them, so a page of any length stays cheap: they are children of the
// list's viewport, made there once and placed where the view would put an
// item widget, and those that leave the view are kept and refilled for the
// rows that come into it (the header row alone is the list's item widget).
// The checks live in the table, not in the widgets: in the store for kinds
// up to 3, on the page for the others. Answers arrive as manager signals; an
// accepted answer marks the table for a refill, which runs once per burst of
// answers from the event loop, and only while the table is on screen.
//
// GUI thread only.
#pragma once

#include <core/records/salepagerecords.h>
#include <core/records/salesrecords.h>
#include <crm/sales/lists/pagedtableframe.h>

#include <QDate>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QSet>

class CCommonTableWidget;
class DeferredRefresh;
class CSalesRowWidget;
class QListWidgetItem;

class CXsglTableWidget : public PagedTableFrame
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 30;
    static constexpr int kRowHeight = 50;
    // Rows kept as widgets above and below the rows in view. The rows coming
    // into view are filled before the view paints, so one either side is
    // enough; each more is one more row filled on every jump.
    static constexpr int kRowsAround = 1;

    int tableKind() const { return m_tableKind; }
    qint64 companyId() const { return m_companyId; }
    bool companyAdmin() const { return m_companyAdmin; }
    int totalCount() const { return m_totalCount; }
    int pageSize() const { return m_pageSize; }
    // Customer rows listed (the header not counted).
    int rowCount() const { return m_rowItems.size(); }
    // Row widgets kept hidden for the rows that come into view.
    int spareRowCount() const { return m_spare.size(); }
    bool isLoading() const { return m_waiting; }
    // No request out and no answer waiting for its refill.
    bool isSettled() const;
    const SaleCustomerPage &pageCopy() const { return m_page; }

    // A company change empties the checks of the table's kind: ids of one
    // company must never reach an action of another.
    virtual void setCompanyId(qint64 id);
    virtual void setCompanyAdmin(bool admin);
    virtual void onActivated() { }

    // Shows these customers as the table's page (refilled at the next turn
    // of the event loop while on screen), as if the service had answered.
    void showCustomers(const SaleCustomerPage &page);

    void queryCustomers(const QDate &startDate, const QDate &endDate, const QString &labelCode,
        const QString &searchText, qint64 memberId);
    void searchCustomers(const QString &searchText);
    void setCurrentPage(int page);

    // Checked customers of every page (kinds up to 3), in ascending id,
    // never id 0.
    void checkedCustomerIds(QList<qint64> &ids) const;
    void checkedCustomers(QList<SaleCustomerBean> &customers) const;
    // Checked customers of the page shown, in row order.
    QList<qint64> checkedIdsOnPage() const;

    CCommonTableWidget *commonTableWidget() const { return m_table; }
    CSalesRowWidget *headerRow() const;
    QListWidgetItem *rowItem(qint64 customerId) const { return m_rowItems.value(customerId); }
    // The row widget of a customer; null while its row is out of view.
    CSalesRowWidget *rowWidget(qint64 customerId) const;
    // Customer ids in the order shown.
    QList<qint64> rowOrder() const;
    // Row widgets showing rows (the header included).
    int rowWidgetCount() const;
    // Those widgets, the header first.
    QList<CSalesRowWidget *> rowWidgets() const;

signals:
    void signal_currentpagechanged(int page);

public slots:
    void onKhzyClicked(qint64 customerId, int type);
    void onCurrentPageChanged(int page);
    void onResponseGetXszyKhxxList(qlonglong id, int state);
    void onResponseCheckedItemChanged();
    // Gives widgets to the rows in view (and a few around them).
    void ensureRowWidgets();

protected:
    CXsglTableWidget(int tableKind, int rowWidth, QWidget *parent);

    bool eventFilter(QObject *watched, QEvent *event) override;

    virtual void onQueryChanged(const QDate &, const QDate &, const QString &, qint64) { }
    // Marks the table for a refill at the next turn of the event loop while
    // it is on screen.
    void scheduleRefill();
    // A request of the table is out: the loading page until its answer.
    void beginWait();
    // The request got no usable answer: the wait ends. Rows shown stay, with
    // the message (when any) as a tip while the table is on screen; without
    // rows, the list's place says why with 重新加载, which asks for the same
    // page again (a table that sends its own requests keeps the tip only).
    void endWait(const QString &message);
    virtual void refreshView();
    virtual void fillRows();
    void clearRows();
    void sortRows();
    void restoreCheckedRows();
    void ensureHeaderRow();
    void addRow(const SaleCustomerBean &customer);
    void updateRow(QListWidgetItem *item, const SaleCustomerBean &customer);

    // The table's row class, without customer, made inside `parent`.
    virtual CSalesRowWidget *createRow(QWidget *parent) = 0;
    // The sort text of a customer's row ("     0_" and a date of it).
    virtual QString sortText(const SaleCustomerBean &customer) const;
    virtual QDateTime sortDate(const SaleCustomerBean &customer) const = 0;
    // True when an update moves the row to its new date.
    virtual bool resortsOnUpdate() const { return false; }
    // Rights of a row: check box, lock, mark column.
    virtual void prepareRow(CSalesRowWidget *row);
    virtual void prepareHeader(CSalesRowWidget *header);
    // A locked customer is left out of check-all.
    virtual bool isRowLocked(const SaleCustomerBean &) const { return false; }
    virtual bool showsContacts() const { return m_companyAdmin; }
    // False for a list whose rows open no customer form.
    virtual bool opensForm() const { return true; }
    bool keepsChecks() const { return m_tableKind <= 3; }

    SaleCustomerPage m_page;
    SaleRoleBean m_role;
    int m_rowWidth;

private slots:
    void onListFailed(qlonglong id, int state, const QString &message);
    void onHeaderCheckChanged(bool checked);
    void retryLastRequest();
    void onRowCheckChanged(bool checked);

private:
    CSalesRowWidget *makeRow();
    // Shows the customer of the item in a made row.
    void fillRow(CSalesRowWidget *row, QListWidgetItem *item);
    // Puts a row widget where the view puts the item's widget.
    void placeRow(int rowIndex, QWidget *row) const;
    void releaseRow(QListWidgetItem *item);
    bool isChecked(qint64 id) const;
    void updateHeaderCheck();
    void requestPage(const QDate &startDate, const QDate &endDate, const QString &labelCode,
        const QString &searchText, qint64 memberId);

    QPointer<CSalesRowWidget> m_headerRow;
    QMap<qint64, QListWidgetItem *> m_rowItems;
    QHash<qint64, SaleCustomerBean> m_customers; // the customers behind m_rowItems
    QHash<QListWidgetItem *, CSalesRowWidget *> m_made; // customer rows that have a widget
    QList<CSalesRowWidget *> m_spare; // hidden, for the rows that come into view
    QSet<qint64> m_pageChecks; // the checks of kinds the store does not keep
    qint64 m_companyId = 0;
    bool m_companyAdmin = false;
    const int m_tableKind;
    int m_pageSize = kPageSize;
    int m_totalCount = 0;
    DeferredRefresh *m_refill;
    bool m_waiting = false;
    // The last page asked through requestPage, for 重新加载.
    struct PageQuery
    {
        QDate startDate;
        QDate endDate;
        QString labelCode;
        QString searchText;
        qint64 memberId = 0;
    };
    PageQuery m_lastQuery;
    bool m_hasLastQuery = false;
};
