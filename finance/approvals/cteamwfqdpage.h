// CTeamWFQDPage: the workbench page "我发起的" of a company: the company's
// header over two tabs, the work hours the user submitted ("工时审批",
// CGSSPage) and the claims the user made ("报销审批", CFQJZPage). "报项目工时"
// opens the filing of today's hours for the company; "设置审批人" (for the
// company's administrators) the approver settings.
//
// GUI thread only.
#pragma once

#include <finance/approvals/approvalframepage.h>

class CFQJZPage;
class CGSSPage;

class CTeamWFQDPage : public ApprovalFramePage
{
    Q_OBJECT
public:
    explicit CTeamWFQDPage(QWidget *parent = nullptr);

    CGSSPage *workHoursPage() const { return m_workHours; }
    CFQJZPage *claimsPage() const { return m_claims; }

public slots:
    void on_btn_Bgs_clicked();

private:
    CGSSPage *m_workHours = nullptr;
    CFQJZPage *m_claims = nullptr;
};
