// CFQJZPage: the company page of the claims the user initiated, grouped by
// day and filtered by state and date range. It asks on activation, "查看",
// a change of the state and whenever a claim was submitted, sent again or
// changed in its details dialog; requests go one at a time (RequestGuard),
// the last filter winning. The list is rebuilt from the manager's cache once
// per burst of answers, while the page is shown. A claim's "查看详情" opens
// its details dialog, an entry there the entry's details.
//
// GUI thread only.
#pragma once

#include <finance/claims/claimlistpage.h>

class RequestGuard;

class CFQJZPage : public ClaimListPage
{
    Q_OBJECT
public:
    explicit CFQJZPage(QWidget *parent = nullptr);

    void activate() override;

    // The parts tests look at.
    RequestGuard *guard() const { return m_guard; }

public slots:
    void onCkmxClicked(qint64 claimId);
    void on_ckButton_clicked();
    void on_comBox_Type_currentIndexChanged(int index);
    void onResponseMyReocrd(qlonglong companyId);
    void onResponseUpdateSpzm(qlonglong projectId);
    void onResponseUpdateApproval();
    void onUpdate();

protected:
    QList<ApprovalSheetBean> cachedClaims() const override;

private:
    void requestRecords();
    void sendRequest();

    RequestGuard *m_guard;
};
