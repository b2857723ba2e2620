// One paged list of a company's customers in one sales state (the table
// kind, sent as "state": -1 public pool, 0 customer pool, 1 not closed,
// 2 closed, 3 pending approval). It asks CXsglManager for the page shown,
// searches with the shared text of its family and lists the answer in a
// table view; the pages of the two frames add their buttons to the tool row.
//
// GUI thread only.
#pragma once

#include <company/workspace/iteampage.h>
#include <crm/sales/isearchxsglpage.h>

#include <QWidget>

class CSalesCustomerModel;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTableView;

class CSalesListPage : public QWidget, public ITeamPage, public ISearchXsglPage
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 30;

    int kind() const { return m_kind; }
    CSalesCustomerModel *model() const { return m_model; }
    QTableView *view() const { return m_view; }
    int currentPage() const { return m_page; }
    int pageCount() const;
    // The customers of the last answer.
    int totalCount() const { return m_total; }

    void setTeamId(qint64 id) override;
    void activate() override;
    void searchList() override;

    // Asks for the current page again.
    void reload();
    void showPage(int page);

signals:
    void signal_resetsearch();
    // A row was opened (double click).
    void signal_customerOpened(qint64 customerId);

protected:
    // gpgl: the list reads the public-pool search text, otherwise the
    // customer-management one; extraTitle: the last column.
    CSalesListPage(int kind, bool checkable, bool gpgl, const QString &extraTitle, QWidget *parent);

    QHBoxLayout *toolLayout() const { return m_tools; }
    QPushButton *addToolButton(const QString &objectName, const QString &text);
    // The label code of the request; empty unless the page filters by label.
    virtual QString labelCode() const { return QString(); }

private slots:
    void onResponseCustomers(qlonglong taskId, int state);

private:
    QString searchText() const;
    void updatePager();

    const int m_kind;
    const bool m_gpgl;
    CSalesCustomerModel *m_model;
    QTableView *m_view;
    QHBoxLayout *m_tools;
    QLabel *m_pageLabel;
    QPushButton *m_prev;
    QPushButton *m_next;
    int m_page = 1;
    int m_total = 0;
    bool m_waiting = false;
};
