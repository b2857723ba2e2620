// The customer lists behind the tabs of customer management and of the
// public pool. Each is a CSalesListPage of one state with the buttons of its
// work: importing and assigning from the customer pool, assigning from the
// public pool, approving the pending customers, closing a deal from the
// customers not closed, opening a closed customer's form.
//
// GUI thread only.
#pragma once

#include <crm/sales/csaleslistpage.h>

class CGjjlMenuWidget;

// Public pool (state -1).
class CTeamGpglGplbPage : public CSalesListPage
{
    Q_OBJECT
public:
    explicit CTeamGpglGplbPage(QWidget *parent = nullptr);
public slots:
    void onBtnKhfpClicked();
};

// Customers waiting for approval (state 3).
class CTeamGpglDsplbPage : public CSalesListPage
{
    Q_OBJECT
public:
    explicit CTeamGpglDsplbPage(QWidget *parent = nullptr);
    // Reloads unless the page is hidden and force is false.
    void reloadList(bool force);
public slots:
    void onBtnApprove();
    void onBtnReject();

private:
    void decide(int approvalType);
};

// The customer pool of customer management (state 0).
class CTeamKhglKplbPage : public CSalesListPage
{
    Q_OBJECT
public:
    explicit CTeamKhglKplbPage(QWidget *parent = nullptr);
public slots:
    void onBtnImportClicked();
    void onBtnKhfpClicked();
    void onResponseDrwc();
};

// Customers assigned but not closed (state 1), filtered by follow-up label.
class CTeamKhglWcjkhPage : public CSalesListPage
{
    Q_OBJECT
public:
    explicit CTeamKhglWcjkhPage(QWidget *parent = nullptr);
    CGjjlMenuWidget *labelMenu() const { return m_labels; }
public slots:
    void onBtnKhcjClicked();

protected:
    QString labelCode() const override;

private:
    CGjjlMenuWidget *m_labels;
};

// Closed customers (state 2); a row opens the customer's form.
class CTeamKhglYcjkhPage : public CSalesListPage
{
    Q_OBJECT
public:
    explicit CTeamKhglYcjkhPage(QWidget *parent = nullptr);
public slots:
    void onBtnViewClicked();
    void openCustomer(qint64 customerId);
};

namespace salespages {
// Opens the assignment dialog for the ticked customers of a list; a tip and
// nothing else when none is ticked.
void assignChecked(CSalesListPage *page);
} // namespace salespages
