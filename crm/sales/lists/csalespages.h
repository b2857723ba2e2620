// The customer lists of the two sales containers: the public pool and the
// customers awaiting approval (public-pool container), and the customer
// pool, the not-closed and the closed customers (customer management). Each
// is a CSalesCustomerPage over its own table with the filters and buttons of
// its work.
//
// GUI thread only.
#pragma once

#include <crm/sales/lists/csalescustomerpage.h>

class CGjjlMenuWidget;
class CXsglDsplbTable;
class CXsglGplbTable;
class CXsglKplbTable;
class CXsglWcjkhlbTable;
class CXsglYcjkhlbTable;

// Public pool: assignment and export for company administrators, the
// take-out dialog for everybody else.
class CTeamGpglGplbPage : public CSalesCustomerPage
{
    Q_OBJECT
public:
    explicit CTeamGpglGplbPage(QWidget *parent = nullptr);
    void activate() override;
    CXsglGplbTable *gplbTable() const;

public slots:
    void onBtnKhfpClicked();
    void onBtnTcgpClicked();
    void onBtnExportExcelClicked();
    void onResponseGetProjectDetial(qlonglong id);

private:
    void refreshRights();
    void reloadAfterAction(qlonglong id);
};

// Customers awaiting approval: approve or reject the checked customers.
class CTeamGpglDsplbPage : public CSalesCustomerPage
{
    Q_OBJECT
public:
    explicit CTeamGpglDsplbPage(QWidget *parent = nullptr);
    void activate() override;
    // The container's pending count changed; reloads unless hidden and not forced.
    void reloadPendingApprovals(bool force);
    CXsglDsplbTable *dsplbTable() const;

public slots:
    void onBtnQbtgClicked();
    void onBtnQbbhClicked();
    void onApprovalOKCustomer();
    void onApprovalNoCustomer();

private:
    void refreshRights();
    void confirm(const QString &message, void (CTeamGpglDsplbPage::*action)());
};

// Customer pool: import, the template, assignment.
class CTeamKhglKplbPage : public CSalesCustomerPage
{
    Q_OBJECT
public:
    explicit CTeamKhglKplbPage(QWidget *parent = nullptr);
    void activate() override;

public slots:
    void onBtnImportClicked();
    void onBtnKhfpClicked();
    void onBtnXzmbClicked();
    void onResponseDrwc();
    void onResponseFpkh(qlonglong id);
};

// Not-closed customers: new customer, deal, into the public pool, and the
// reset of the follow-up marks.
class CTeamKhglWcjkhPage : public CSalesCustomerPage
{
    Q_OBJECT
public:
    explicit CTeamKhglWcjkhPage(QWidget *parent = nullptr);
    void activate() override;
    CXsglWcjkhlbTable *wcjkhTable() const;
    CGjjlMenuWidget *labelMenu() const { return m_labels; }

public slots:
    void onBtnXjClicked();
    void onBtnKhcjClicked();
    void onBtnRgpClicked();
    void onQxkhbjClicked(qint64 id, int type);
    void onGjjlActionClicked(int action);

protected:
    qint64 memberFilter() const override;
    QString labelFilter() const override;
    void fillMemberBox() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applySalesRole();
    void reloadAfterAction(qlonglong id);

    CGjjlMenuWidget *m_labels;
};

// Closed customers: export.
class CTeamKhglYcjkhPage : public CSalesCustomerPage
{
    Q_OBJECT
public:
    explicit CTeamKhglYcjkhPage(QWidget *parent = nullptr);
    void activate() override;

public slots:
    void onBtnExportExcelClicked();

private:
    void updateMemberFilterVisibility();
};
