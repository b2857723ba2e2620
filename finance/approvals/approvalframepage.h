// The frame the two approval pages of the workbench share ("我发起的",
// "我审批的"): the company's header with "设置审批人" (for the company's
// administrators only) and the tabs "工时审批", "任务审批" (never reached) and
// "报销审批" over their pages. A tab's page refreshes before the other tabs
// are left, and clicking the shown tab refreshes it again. A company the
// companies manager does not hold, or the one shown, is ignored. New
// details of the company that arrive while the page is hidden are applied
// (names and "设置审批人") when it is shown next.
//
// GUI thread only.
#pragma once

#include <company/teamframe/csalesframepage.h>

class QPushButton;

class ApprovalFramePage : public CSalesFramePage
{
    Q_OBJECT
public:
    static constexpr int kWorkHoursTab = 0;
    static constexpr int kTasksTab = 1;
    static constexpr int kClaimsTab = 2;

    void setTeamId(qint64 id) override;
    void activate() override;

    QPushButton *approverButton() const { return m_approvers; }

public slots:
    void onBtttonClicked(int index) override;
    void onResponseUpdateTeam(qlonglong id);
    void on_setMemberBtn_clicked();

protected:
    // followsAdminChanges: a company update refreshes the approver button
    // too, not only the names.
    ApprovalFramePage(QWidget *workHours, QWidget *claims, bool followsAdminChanges, QWidget *parent);

    void updateTeamInfo() override;
    void refreshApproverButton();

private:
    QPushButton *m_approvers;
    bool m_followsAdminChanges;
    bool m_detailsWhileHidden = false; // the company's details changed unseen
};
