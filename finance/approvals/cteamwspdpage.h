// CTeamWSPDPage: the workbench page "我审批的" of a company: the company's
// header over two tabs, the work hours members filed for the user's
// approval ("工时审批", CWFQDPage) and the claims sent to the user
// ("报销审批", CSPJZPage); "设置审批人" (for the company's administrators)
// opens the approver settings.
//
// GUI thread only.
#pragma once

#include <finance/approvals/approvalframepage.h>

class CSPJZPage;
class CWFQDPage;

class CTeamWSPDPage : public ApprovalFramePage
{
    Q_OBJECT
public:
    explicit CTeamWSPDPage(QWidget *parent = nullptr);

    CWFQDPage *workHoursPage() const { return m_workHours; }
    CSPJZPage *claimsPage() const { return m_claims; }

private:
    CWFQDPage *m_workHours = nullptr;
    CSPJZPage *m_claims = nullptr;
};
