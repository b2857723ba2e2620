// CTeamWFQDPage: the workbench page "我发起的" of a company: the company's
// header over two tabs, the work hours the user submitted ("工时审批",
// CGSSPage) and the claims the user made ("报销审批", CFQJZPage); the task
// tab between them is never reached. A tab's page is activated before the
// other tabs are left, and clicking the shown tab refreshes it. "报项目工时"
// opens the filing of today's hours for the company.
//
// GUI thread only.
#pragma once

#include <crm/sales/csalesframepage.h>

class CFQJZPage;
class CGSSPage;

class CTeamWFQDPage : public CSalesFramePage
{
    Q_OBJECT
public:
    static constexpr int kWorkHoursTab = 0;
    static constexpr int kTasksTab = 1;
    static constexpr int kClaimsTab = 2;

    explicit CTeamWFQDPage(QWidget *parent = nullptr);

    void setTeamId(qint64 id) override;
    void activate() override;

    CGSSPage *workHoursPage() const { return m_workHours; }
    CFQJZPage *claimsPage() const { return m_claims; }

public slots:
    void onBtttonClicked(int index) override;
    void on_btn_Bgs_clicked();

private:
    CGSSPage *m_workHours;
    CFQJZPage *m_claims;
};
