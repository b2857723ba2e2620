// The paged sales tables of the customer lists, one per list: each names its
// kind, row class, row width and sort date, and the rights its rows follow.
//
// GUI thread only.
#pragma once

#include <crm/sales/lists/cxsgltablewidget.h>

// Public pool (kind -1): rows by the date put into the pool; contacts shown
// to company administrators only.
class CXsglGplbTable : public CXsglTableWidget
{
    Q_OBJECT
public:
    explicit CXsglGplbTable(QWidget *parent = nullptr);

protected:
    CSalesRowWidget *createRow(QWidget *parent) override;
    QDateTime sortDate(const SaleCustomerBean &customer) const override;
};

// Pending approvals (kind 3): check boxes only for users who may approve
// ("memberAuth" not 2); a row moves up when its customer is updated.
class CXsglDsplbTable : public CXsglTableWidget
{
    Q_OBJECT
public:
    explicit CXsglDsplbTable(QWidget *parent = nullptr);
    // The sales role arrived: check boxes and the selected count follow it.
    void onRoleChanged();

protected:
    CSalesRowWidget *createRow(QWidget *parent) override;
    QDateTime sortDate(const SaleCustomerBean &customer) const override;
    bool resortsOnUpdate() const override { return true; }
    void prepareRow(CSalesRowWidget *row) override;
    void prepareHeader(CSalesRowWidget *header) override;

private:
    bool mayApprove() const { return m_role.memberAuth != 2; }
};

// Customer pool (kind 0).
class CXsglKplbTable : public CXsglTableWidget
{
    Q_OBJECT
public:
    explicit CXsglKplbTable(QWidget *parent = nullptr);

protected:
    CSalesRowWidget *createRow(QWidget *parent) override;
    QDateTime sortDate(const SaleCustomerBean &customer) const override;
    bool resortsOnUpdate() const override { return true; }
};

// Not-closed customers (kind 1). Its company-admin flag means the company's
// owner: no check boxes for the owner; anybody else may check only their
// own customers. The mark column shows while the list is filtered to the
// user's own customers.
class CXsglWcjkhlbTable : public CXsglTableWidget
{
    Q_OBJECT
public:
    explicit CXsglWcjkhlbTable(QWidget *parent = nullptr);

    void setCompanyAdmin(bool owner) override;
    bool filterIsCurrentUser() const { return m_filterIsCurrentUser; }

signals:
    void signal_qxkhbj_clicked(qint64 customerId, int type);

protected:
    void onQueryChanged(const QDate &, const QDate &, const QString &, qint64 memberId) override;
    CSalesRowWidget *createRow(QWidget *parent) override;
    QDateTime sortDate(const SaleCustomerBean &customer) const override;
    bool resortsOnUpdate() const override { return true; }
    void prepareRow(CSalesRowWidget *row) override;
    void prepareHeader(CSalesRowWidget *header) override;
    bool isRowLocked(const SaleCustomerBean &customer) const override;

private:
    qint64 m_filterMemberPersonId = 0;
    bool m_filterIsCurrentUser = false;
};

// Closed customers (kind 2): rows by deal date, kept where they were created.
class CXsglYcjkhlbTable : public CXsglTableWidget
{
    Q_OBJECT
public:
    explicit CXsglYcjkhlbTable(QWidget *parent = nullptr);

protected:
    CSalesRowWidget *createRow(QWidget *parent) override;
    QDateTime sortDate(const SaleCustomerBean &customer) const override;
};

// The list of the take-out dialog: exactly the customers to be taken out,
// contacts masked, by name; no pager, no check boxes, rows open nothing.
// It answers no list request (its company stays 0).
class CXsglTcgpTable : public CXsglTableWidget
{
    Q_OBJECT
public:
    explicit CXsglTcgpTable(QWidget *parent = nullptr);
    void setCustomers(const QList<SaleCustomerBean> &customers);
    QList<qint64> customerIds() const;

protected:
    CSalesRowWidget *createRow(QWidget *parent) override;
    QString sortText(const SaleCustomerBean &customer) const override;
    QDateTime sortDate(const SaleCustomerBean &) const override { return QDateTime(); }
    void prepareRow(CSalesRowWidget *row) override;
    void prepareHeader(CSalesRowWidget *header) override;
    bool showsContacts() const override { return false; }
    bool opensForm() const override { return false; }
};
