/*
 * Shows a member's projects and evaluations on two stacked pages under one row of state buttons.
 * showMember stores the ids and sends three requests; the manager's signals carry only ids, so
 * each handler compares them, sets its pending flag and schedules applyReplies. The data is then
 * read back from the manager by the pages and the count methods. The numbers on the state buttons
 * depend on the tab: the project tab uses the outline, the evaluation tab counts the evaluated
 * projects itself.
 */
#include <company/hr/cgzdtwidget.h>

#include <company/hr/ccyxmpagewidget.h>
#include <company/hr/cgzpjpagewidget.h>
#include <company/hr/hrassess.h>
#include <company/hr/hrforms.h>
#include <company/hr/hrtabs.h>
#include <core/records/taskbo.h>
#include <data/organisation/cdepartmentmanager.h>
#include <widgets/deferredwork.h>

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

CGzdtWidget::CGzdtWidget(QWidget *parent)
    : CUserDialog(parent)
    , m_apply(new DeferredWork(this, [this] { applyReplies(); }))
{
    QVBoxLayout *column
        = hrforms::dialogFrame(this, "CGzdtWidget", QSize(720, 700), QStringLiteral("工作动态"));

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("widget_2"));
    body->setAttribute(Qt::WA_StyledBackground);
    body->setMinimumWidth(600);
    body->setStyleSheet(QStringLiteral("#widget_2{background:#f8f8f8;}"));
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(30, 0, 30, 20);
    bodyColumn->setSpacing(0);
    auto *tabBar = new QWidget(body);
    tabBar->setObjectName(QStringLiteral("widget_3"));
    tabBar->setMinimumHeight(70);
    auto *tabRow = new QHBoxLayout(tabBar);
    tabRow->addStretch(1);
    // As in the stack below, 0 is the projects page and 1 the evaluations page; the click handler
    // uses the key as the stack index.
    m_tabs.insert(0, hrforms::tabButton(tabBar, "cyxmButton", QStringLiteral("参与项目"), 100));
    m_tabs.insert(1, hrforms::tabButton(tabBar, "gzpjButton", QStringLiteral("工作评价"), 100));
    tabRow->addWidget(m_tabs.value(0));
    tabRow->addWidget(m_tabs.value(1));
    tabRow->addStretch(1);
    bodyColumn->addWidget(tabBar);

    auto *filterShadow = new QWidget(body);
    filterShadow->setObjectName(QStringLiteral("widget_6s"));
    filterShadow->setAttribute(Qt::WA_StyledBackground);
    filterShadow->setFixedHeight(66);
    filterShadow->setStyleSheet(hrforms::shadowFrameStyle(QStringLiteral("widget_6s")));
    auto *shadowRow = new QHBoxLayout(filterShadow);
    shadowRow->setContentsMargins(5, 5, 5, 5);
    auto *filterBar = new QWidget(filterShadow);
    filterBar->setObjectName(QStringLiteral("widget_6"));
    filterBar->setAttribute(Qt::WA_StyledBackground);
    filterBar->setMinimumWidth(200);
    filterBar->setStyleSheet(QStringLiteral("#widget_6{background:#ffffff;border:1px solid #dbdbdb;}"));
    auto *filterRow = new QHBoxLayout(filterBar);
    filterRow->setContentsMargins(20, 0, 20, 0);
    filterRow->setSpacing(12);
    // The keys are the state numbers handed to setStateFilter on both pages, and writeCounts fills
    // the buttons by the same keys.
    m_states.insert(0, hrforms::pillButton(filterBar, "allButton", QStringLiteral("所有项目(0)"), 98));
    m_states.insert(1, hrforms::pillButton(filterBar, "runButton", QStringLiteral("进行中(0)"), 82));
    m_states.insert(2, hrforms::pillButton(filterBar, "completeButton", QStringLiteral("已完成(0)"), 82));
    m_states.insert(3, hrforms::pillButton(filterBar, "suspendButton", QStringLiteral("已中止(0)"), 82));
    // QMap iterates in key order, so the buttons stand from 0 to 3 from left to right.
    for (QAbstractButton *button : qAsConst(m_states))
        filterRow->addWidget(button);
    filterRow->addStretch(1);
    shadowRow->addWidget(filterBar);
    bodyColumn->addWidget(filterShadow);

    m_stack = new QStackedWidget(body);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    m_projects = new CCyxmPageWidget(m_stack);
    m_evaluations = new CGzpjPageWidget(m_stack);
    m_stack->addWidget(m_projects);
    m_stack->addWidget(m_evaluations);
    m_stack->setCurrentIndex(0);
    bodyColumn->addWidget(m_stack, 1);
    column->addWidget(body, 1);

    m_tabs.value(0)->setChecked(true);
    m_states.value(0)->setChecked(true);
    hrtabs::connectTabs(m_tabs, this, &CGzdtWidget::onBtttonClicked);
    hrtabs::connectTabs(m_states, this, &CGzdtWidget::onBtttonFilterClicked);
    // The manager is shared, so replies for other members also reach these slots, which is why
    // each one checks the ids.
    CDepartmentManager *departments = CDepartmentManager::instance();
    connect(departments, &CDepartmentManager::signal_response_getgzdtxmtj, this,
        &CGzdtWidget::onResponseGetGzdtXmtj);
    connect(departments, &CDepartmentManager::signal_response_getgzdtcyxmlist, this,
        &CGzdtWidget::onResponseGetGzdtCyxmList);
    connect(departments, &CDepartmentManager::signal_response_getgzdtgzpjlist, this,
        &CGzdtWidget::onResponseGetGzdtGzpjList);
}

void CGzdtWidget::showMember(qint64 companyId, qint64 memberId)
{
    // The ids are stored before the requests go out, since the handlers compare replies with them.
    // From here on a reply for the member shown before is dropped.
    m_companyId = companyId;
    m_memberId = memberId;
    m_projects->setMember(companyId, memberId);
    m_evaluations->setMember(companyId, memberId);
    CDepartmentManager *departments = CDepartmentManager::instance();
    departments->GetTaskOutline(companyId, memberId);
    departments->FindWorkTrends(companyId, memberId);
    departments->FindTaskAssess(companyId, memberId);
}

void CGzdtWidget::onBtttonClicked(int tab)
{
    // An unknown tab or the one already in view changes nothing, so the counts are not worked out
    // again.
    if (!m_tabs.contains(tab) || tab == m_stack->currentIndex())
        return;
    m_stack->setCurrentIndex(tab);
    hrtabs::checkOnly(m_tabs, tab);
    // The same four buttons serve both tabs, so their numbers must be rewritten on each switch.
    if (tab == 1)
        showAssessedCounts();
    else
        showOutlineCounts();
}

void CGzdtWidget::onBtttonFilterClicked(int state)
{
    if (!m_states.contains(state))
        return;
    hrtabs::checkOnly(m_states, state);
    // Both pages get the filter, not just the visible one, so the state button stays true after a
    // tab switch.
    m_projects->setStateFilter(state);
    m_evaluations->setStateFilter(state);
}

void CGzdtWidget::onResponseGetGzdtXmtj(qint64 company, qint64 member)
{
    if (company != m_companyId || member != m_memberId)
        return;
    // Only a flag is set here. Replies that come in before the deferred pass runs are gathered,
    // and two replies of the same kind lead to one update.
    m_countsPending = true;
    m_apply->schedule();
}

void CGzdtWidget::onResponseGetGzdtCyxmList(qint64 company, qint64 member)
{
    if (company != m_companyId || member != m_memberId)
        return;
    m_projectsPending = true;
    m_apply->schedule();
}

void CGzdtWidget::onResponseGetGzdtGzpjList(qint64 company, qint64 member)
{
    if (company != m_companyId || member != m_memberId)
        return;
    m_evaluationsPending = true;
    m_apply->schedule();
}

void CGzdtWidget::applyReplies()
{
    if (m_countsPending) {
        // Each flag is cleared before its work, so a reply marked during the update is not wiped
        // out afterwards.
        m_countsPending = false;
        showOutlineCounts();
    }
    if (m_projectsPending) {
        m_projectsPending = false;
        m_projects->reload();
        // The evaluations page is reloaded for this reply as well as for its own, so it is brought
        // up to date whichever of the two comes last.
        m_evaluations->reload();
    }
    if (m_evaluationsPending) {
        m_evaluationsPending = false;
        m_evaluations->reload();
    }
}

void CGzdtWidget::writeCounts(int all, int doing, int finished, int suspended)
{
    // The whole caption is replaced, so the former number never has to be taken out of the text.
    m_states.value(0)->setText(QStringLiteral("所有项目（%1）").arg(all));
    m_states.value(1)->setText(QStringLiteral("进行中（%1）").arg(doing));
    m_states.value(2)->setText(QStringLiteral("已完成（%1）").arg(finished));
    m_states.value(3)->setText(QStringLiteral("已中止（%1）").arg(suspended));
}

void CGzdtWidget::showOutlineCounts()
{
    TaskOutlineBO outline;
    // Without an outline for this member, as after a tab switch before the reply, the buttons keep
    // their present texts.
    if (!CDepartmentManager::instance()->gzdtXmtj(m_companyId, m_memberId, outline))
        return;
    writeCounts(outline.count, outline.doingNum, outline.finishedNum, outline.suspendedNum);
}

void CGzdtWidget::showAssessedCounts()
{
    QMap<qint64, TaskBo> projects;
    if (!CDepartmentManager::instance()->gzdtCyxmList(m_companyId, m_memberId, projects))
        return;
    const QMap<qint64, MemberAssessBean> index = hrassess::latestByProject(m_memberId);
    // Slot 0 is the total and slots 2 to 4 are indexed directly by tstate; slot 1 stays unused.
    // Evaluated projects with states 2, 3 and 3 give a total of 3, then 1, 2 and 0 on the other
    // buttons.
    int counts[5] = {};
    for (const TaskBo &project : qAsConst(projects)) {
        const MemberAssessBean assessment = index.value(project.summaryBean.id);
        // value() returns a default bean for a missing id, so contains() tells whether there is an
        // evaluation at all. One with empty content is not counted either.
        if (!index.contains(project.summaryBean.id) || assessment.assessContent.isEmpty())
            continue;
        ++counts[0];
        const int state = project.summaryBean.tstate;
        // The range test also protects the array of five from other state values. A project in
        // such a state still counts in the total, so the three state counts may add up to less.
        if (state >= 2 && state <= 4)
            ++counts[state];
    }
    // tstate 2 goes to button 1, 3 to button 2 and 4 to button 3: the button keys are one lower
    // than the project states.
    writeCounts(counts[0], counts[2], counts[3], counts[4]);
}
