// CBxmxWidget: the details of one claim inside the project's records window
// (embedded as a page, without its own title bar). A rejected claim offers
// "重新提交"; once the service accepted it the tip "重新提交成功" shows and
// the offer goes.
//
// GUI thread only.
#pragma once

#include <finance/claims/claimdetailsbase.h>

class CBxmxWidget : public CClaimDetailsBase
{
    Q_OBJECT
public:
    explicit CBxmxWidget(QWidget *parent = nullptr);

    void setEmbedded();
    // Id 0 loads the claim shown last (nothing before any claim).
    void loadClaim(qint64 approvalId);
    void reload();

public slots:
    void onBtnCxtjClicked();
    void onResponseBxmxInfo(const TaskTrialDetailedBo &claim);

protected:
    void resubmitAccepted() override;
};
