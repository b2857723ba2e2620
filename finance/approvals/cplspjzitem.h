// CPLSPJZItem: one claim waiting for the approver in the batch claim dialog:
// a check box, the claimant's avatar and name and the amount.
//
// GUI thread only.
#pragma once

#include <core/records/bookkeepingrecords.h>
#include <finance/approvals/cbatchapprovalrow.h>

class CElidedLabel;
class CLabel;
class QLabel;

class CPLSPJZItem : public CBatchApprovalRow
{
    Q_OBJECT
public:
    explicit CPLSPJZItem(QWidget *parent = nullptr);

    void setData(const ApprovalSheetBean &claim);
    void setCompanyId(qint64 companyId) { m_companyId = companyId; }
    const ApprovalSheetBean &claim() const { return m_claim; }
    qint64 relationId() const { return m_claim.relationId; }

private:
    qint64 m_companyId = 0;
    ApprovalSheetBean m_claim;
    CLabel *m_avatar;
    CElidedLabel *m_name;
    QLabel *m_title;
    QLabel *m_money;
};
