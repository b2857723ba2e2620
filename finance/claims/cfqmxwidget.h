// CFQMXWidget: the dialog "报销明细-<project>" of a claim on the company side:
// the claims the user initiated (with "重新提交" when an approver rejected
// it) and, in approver mode, the claims waiting for the user's approval
// (never resubmission). It follows changes of its own claim's entries:
// a saved one reloads the claim, a deleted one too, and when the last entry
// is gone it closes and tells its opener (signal_update). Closing with the
// title bar's button tells the opener as well.
//
// GUI thread only.
#pragma once

#include <finance/claims/claimdetailsbase.h>

#include <QSet>

class CFQMXWidget : public CClaimDetailsBase
{
    Q_OBJECT
public:
    explicit CFQMXWidget(QWidget *parent = nullptr);

    void loadClaim(qint64 approvalId);
    // The company whose claims the dialog's claim is among; decides about
    // resubmission from its cached sheet.
    void setTeamId(qint64 companyId);
    void setTitle(const QString &text);
    void setApproverMode(bool on);
    qint64 projectId() const { return m_projectId; }
    qint64 teamId() const { return m_teamId; }

signals:
    void signal_update();

public slots:
    void on_btnClose_clicked();
    void on_sendBtn_clicked();
    void onResponseDetailed(const TaskTrialDetailedBo &claim);
    void onResponseUpdateZminfo(qlonglong projectId, qlonglong entryId);
    void onResponseDeleteZmjl(qlonglong projectId, qlonglong entryId);

protected:
    void resubmitAccepted() override;

private:
    qint64 m_teamId = 0;
    qint64 m_projectId = 0;
    bool m_approverMode = false;
    QSet<qint64> m_entryIds;
};
