/*
 * Sets two supplied pages into a tabbed frame and keeps the company header and the approver button
 * in step with the company data. A new company id goes to the page of each tab, while activation
 * reaches only the tab being shown or clicked. Signals from CTeamManager arrive for any company,
 * so each handler compares the id with teamId before it acts. Details that come in while the page
 * is hidden only raise a flag, which the next activate() consumes.
 */
#include <finance/approvals/approvalframepage.h>

#include <data/organisation/cteammanager.h>
#include <finance/approvals/csetapprover.h>
#include <widgets/showwidgetbyname.h>

#include <QHBoxLayout>
#include <QPushButton>

ApprovalFramePage::ApprovalFramePage(
    QWidget *workHours, QWidget *claims, bool followsAdminChanges, QWidget *parent)
    : CSalesFramePage(false, parent)
    , m_followsAdminChanges(followsAdminChanges)
{
    addTab(QStringLiteral("工时审批"), workHours)->setObjectName(QStringLiteral("btnGssp"));
    // The empty page holds index 1, so that the claims page added next gets index 2, the value of
    // kClaimsTab. Its button is hidden and onBtttonClicked refuses the index as well.
    QPushButton *tasks = addTab(QStringLiteral("任务审批"), new QWidget);
    tasks->setObjectName(QStringLiteral("btnRwsp"));
    tasks->hide();
    addTab(QStringLiteral("报销审批"), claims)->setObjectName(QStringLiteral("btnBxsp"));

    m_approvers = new QPushButton(QStringLiteral("设置审批人"), this);
    m_approvers->setObjectName(QStringLiteral("setMemberBtn"));
    m_approvers->setFixedSize(120, 36);
    m_approvers->setCursor(Qt::PointingHandCursor);
    m_approvers->setStyleSheet(QStringLiteral("QPushButton{background:#409cf2;color:#ffffff;border:none;"
                                              "border-radius:3px;font:14px \"微软雅黑\";}"));
    titleLayout()->addWidget(m_approvers);
    connect(m_approvers, &QPushButton::clicked, this, &ApprovalFramePage::on_setMemberBtn_clicked);
    connect(CTeamManager::instance(), &CTeamManager::signal_response_updateteam, this,
        &ApprovalFramePage::onResponseUpdateTeam);
    // A visible page follows new details at once (the frame's own slot).
    connect(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail, this, [this](qlonglong id) {
        // Id 0 means that no company is set yet, so it never raises the flag.
        if (id == teamId && teamId != 0 && !isVisible())
            m_detailsWhileHidden = true;
    });
}

void ApprovalFramePage::setTeamId(qint64 id)
{
    if (!storeTeam(id))
        return;
    // updateTeamInfo() below reads the current details, so a flag left from the previous company
    // has nothing more to bring.
    m_detailsWhileHidden = false;
    updateTeamInfo();
    for (int i = 0; i <= kClaimsTab; ++i) {
        if (ITeamPage *page = pageOf(tabPage(i)))
            page->setTeamId(id);
    }
}

void ApprovalFramePage::activate()
{
    showTeamHeader();
    if (m_detailsWhileHidden) {
        m_detailsWhileHidden = false;
        refreshApproverButton();
    }
    if (ITeamPage *page = pageOf(tabPage(currentTab())))
        page->activate();
}

void ApprovalFramePage::onBtttonClicked(int index)
{
    if (!tabButton(index) || index == kTasksTab)
        return;
    // The new tab refreshes before the others are left; a second click on
    // the shown tab refreshes it.
    if (ITeamPage *page = pageOf(tabPage(index)))
        page->activate();
    switchToTab(index);
}

void ApprovalFramePage::updateTeamInfo()
{
    showTeamHeader();
    refreshApproverButton();
}

void ApprovalFramePage::refreshApproverButton()
{
    TaskBo company;
    // When the manager does not find the company, the button keeps the visibility it had.
    if (CTeamManager::instance()->teamById(company, teamId))
        m_approvers->setVisible(company.isCurrentUserAdmin());
}

void ApprovalFramePage::onResponseUpdateTeam(qlonglong id)
{
    if (id != teamId || teamId == 0)
        return;
    showTeamHeader();
    if (m_followsAdminChanges)
        refreshApproverButton();
}

void ApprovalFramePage::on_setMemberBtn_clicked()
{
    // The cast result is tested because the window is looked up by name; without a CSetApprover no
    // company id is handed on.
    if (auto *dialog
        = qobject_cast<CSetApprover *>(ShowWidgetByName<CSetApprover>(QStringLiteral("CSetApprover"))))
        dialog->setCompanyId(teamId);
}
