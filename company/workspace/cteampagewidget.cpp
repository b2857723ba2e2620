/*
 * Routes navigation requests, clicks in the company list and service notices to the pages of a
 * stacked widget, where page 0 is the list and page 1 the workbench. A request first passes
 * acceptNavigate(); it is then shown at once, held in m_delayed for the timer, or held in
 * m_pending until the company list arrives. onResponseGetProjects() looks up the pending company
 * and paintEvent() replays the request. Companies are opened through showTeam(), which sets the
 * current company before it switches the workbench. Sync notices change no page and just ask the
 * data managers to reload.
 */
#include "ui_cteampagewidget.h"
#include <company/workspace/cteampagewidget.h>

#include <app/mainpages/cmainpageregistry.h>
#include <company/logcategories.h>
#include <company/workspace/cteamhomepage.h>
#include <company/workspace/cteamworktablepage.h>
#include <company/workspace/cteamworktableproxypage.h>
#include <company/workspace/teamnavigate.h>
#include <core/cnavigatemanager.h>
#include <data/business/cxsglmanager.h>
#include <data/cdatasyncmanager.h>
#include <data/im/cmessagemanager.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/currentcompany.h>
#include <data/organisation/cusermanager.h>
#include <projects/csummarymanager.h>
#include <widgets/ctools.h>

#include <QDateTime>
#include <QDebug>
#include <QTimer>

ORV_MAIN_PAGE(NavigateParam::kCompany, CTeamPageWidget);

namespace {

constexpr int kWholeCompanyList = 999;
constexpr int kCompanyCategory = 5;
constexpr int kChatMessageCategory = 12;

} // namespace

qint64 CTeamPageWidget::currentTeamId = 0;

void CTeamPageWidget::setCurrentTeam(qint64 id)
{
    currentTeamId = id;
    setCurrentCompanyId(id);
}

CTeamPageWidget::CTeamPageWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CTeamPageWidget)
    , m_delayTimer(new QTimer(this))
{
    ui->setupUi(this);
    CNavigateManager::instance()->clear();
    m_delayTimer->setSingleShot(true);
    // The current company is static and thus shared by all code that reads it, so a new page
    // starts from "none open".
    setCurrentTeam(0);

    CTeamManager *teams = CTeamManager::instance();
    teams->GetProjects(0, kWholeCompanyList);
    CXsglManager::instance()->requestListApprovalRecord(0);
    CXsglManager::instance()->requestListCustomerLabel();
    // Set directly rather than through showPage(), so activate() is not called on the first page
    // here.
    ui->stackedWidget->setCurrentIndex(0);

    connect(ui->homepage, &CTeamHomePage::signal_goteamclicked, this, &CTeamPageWidget::onGoTeamClicked);
    connect(
        teams, &CTeamManager::signal_response_createproject, this, &CTeamPageWidget::onResponseCreateProject);
    connect(
        teams, &CTeamManager::signal_response_removeproject, this, &CTeamPageWidget::onResponseRemoveProject);
    connect(teams, &CTeamManager::signal_response_getprojects, this, &CTeamPageWidget::onResponseGetProjects);
    connect(CDataSyncManager::instance(), &CDataSyncManager::signal_syncProject, this,
        &CTeamPageWidget::onResponseSyncProject);
    connect(CDataSyncManager::instance(), &CDataSyncManager::signal_syncTask, this,
        &CTeamPageWidget::onResponseSyncTask);
    connect(m_delayTimer, &QTimer::timeout, this, &CTeamPageWidget::onDelayTimer);
}

CTeamPageWidget::~CTeamPageWidget()
{
    // The static id outlives the widget; without the reset it would still name a company after the
    // page is gone.
    setCurrentTeam(0);
}

int CTeamPageWidget::currentIndex() const
{
    return ui->stackedWidget->currentIndex();
}

CTeamHomePage *CTeamPageWidget::homePage() const
{
    return ui->homepage;
}

CTeamWorkTableProxyPage *CTeamPageWidget::workPage() const
{
    return ui->workpage;
}

void CTeamPageWidget::navigate(NavigateParam &param)
{
    handleNavigate(param, true);
}

void CTeamPageWidget::handleNavigate(const NavigateParam &request, bool allowDefer)
{
    // A new request discards the one still waiting for the company list. Because request is a
    // reference, callers must not pass m_pending itself: it would be emptied here before it is
    // read.
    m_pending.clear();
    if (!acceptNavigate(request, allowDefer))
        return;
    if (teamnavigate::deferred(request) != 0) {
        // Only the last of several requests within the delay is carried out.
        m_delayed = request;
        m_delayTimer->start(kDelayMs);
        return;
    }
    showPage(teamnavigate::index(request));
}

// Returns true when the request can be carried out now. False means either that it was parked in
// m_pending or that the company is unknown and the user has been told. A request with neither an
// object id nor the chat sub-id names no company and is accepted as it is.
bool CTeamPageWidget::acceptNavigate(const NavigateParam &request, bool allowDefer)
{
    if (request.objectId != 0) {
        if (CTeamManager::instance()->hasTeam(request.objectId))
            return true;
    } else if (request.subId != teamnavigate::kChatTeamSubId) {
        return true;
    } else if (allowDefer) {
        // The company is named by its chat-side key only: look it up once
        // the company list is fresh.
        m_pending = request;
        m_resolved = false;
        CTeamManager::instance()->GetProjects(0, kWholeCompanyList);
        return false;
    } else {
        // This is the replay of a parked request whose key matched no company. It must not be
        // parked again, or the list would be requested over and over, so the list page is shown
        // and the tip below follows.
        showPage(0);
    }
    // Reached for an unknown object id and for an unresolved chat key; the chat messages stored
    // under that key are cleared because they lead to no company.
    CMessageManager::instance()->clearMessage(kChatMessageCategory, teamnavigate::imTeamId(request));
    CTools::showTipMessage(QStringLiteral("该公司已被删除或者您已经不在该公司！"), 0);
    return false;
}

void CTeamPageWidget::showPage(int index)
{
    // An index outside the stack is ignored, and so is the page already showing, which therefore
    // gets no second activate().
    if (index < 0 || index >= ui->stackedWidget->count() || index == ui->stackedWidget->currentIndex())
        return;
    ui->stackedWidget->setCurrentIndex(index);
    if (auto *page = dynamic_cast<ITeamPage *>(ui->stackedWidget->currentWidget()))
        page->activate();
}

void CTeamPageWidget::showTeam(qint64 teamId)
{
    qCDebug(lcWorkspace) << "clicked 003:" << QDateTime::currentMSecsSinceEpoch();
    // The id is set before the workbench switches, so code run by switchTeam() already sees the
    // new company. switchTeam() is called even when page 1 is showing, which is how one company
    // replaces another there.
    setCurrentTeam(teamId);
    if (ui->stackedWidget->count() > 1 && ui->stackedWidget->currentIndex() != 1)
        ui->stackedWidget->setCurrentIndex(1);
    ui->workpage->switchTeam(teamId);
}

void CTeamPageWidget::onGoTeamClicked(qint64 teamId)
{
    qCDebug(lcWorkspace) << "clicked 002:" << QDateTime::currentMSecsSinceEpoch();
    showTeam(teamId);
}

void CTeamPageWidget::onResponseCreateProject(qlonglong teamId)
{
    showTeam(teamId);
}

void CTeamPageWidget::onResponseRemoveProject(qlonglong teamId, const QString &)
{
    // The user is sent back to the list only if the removed company is the current one; the list
    // is marked dirty in either case.
    if (teamId == currentTeamId && ui->stackedWidget->currentIndex() != 0)
        showPage(0);
    ui->homepage->markDirty();
}

void CTeamPageWidget::onResponseGetProjects()
{
    // The company list also arrives for reasons unrelated to navigation. Unless an unresolved
    // request with a chat key is waiting, the answer just causes a repaint.
    if (m_resolved || m_pending.subId != teamnavigate::kChatTeamSubId
        || teamnavigate::imTeamId(m_pending) == 0 || m_pending.objectId != 0) {
        update();
        return;
    }
    TaskBo company;
    if (CTeamManager::instance()->teamByImTeamId(company, teamnavigate::imTeamId(m_pending)))
        m_pending.objectId = company.summaryBean.id;
    // Set even when the lookup failed. The object id is then still 0, and the replay ends in the
    // tip instead of waiting forever. update() schedules the paint that performs the replay.
    m_resolved = true;
    update();
}

void CTeamPageWidget::paintEvent(QPaintEvent *event)
{
    if (m_resolved) {
        // Cleared before the replay so that a further paint does not run it again. Qt paints
        // visible widgets only, so a request resolved while the page is hidden waits until it is
        // shown.
        m_resolved = false;
        // A copy is needed because handleNavigate() clears m_pending first.
        const NavigateParam replay = m_pending;
        handleNavigate(replay, false);
    }
    QWidget::paintEvent(event);
}

void CTeamPageWidget::onDelayTimer()
{
    // Copied before m_delayed is cleared. The company is opened first, and then the workbench
    // handles the rest of the request.
    const NavigateParam request = m_delayed;
    m_delayed.clear();
    showTeam(request.objectId);
    ui->workpage->navigate(request);
}

void CTeamPageWidget::onResponseSyncProject(const BehSummaryBean &bean)
{
    if (bean.tCategory != kCompanyCategory)
        return;
    CUserManager *users = CUserManager::instance();
    const qint64 actor = bean.ext1.toLongLong();
    const bool actorIsMe = users->isCurrentUser(actor);
    const bool ownerIsMe = users->isCurrentUser(bean.belongToResId);
    // Compared with the company loaded in the workbench page, not with currentTeamId.
    const bool onWorkbench = bean.resId == CTeamWorkTablePage::workTeamId;
    using namespace syncbehaviour;
    switch (bean.behType) {
    case kCompanyProjectsChanged:
        // A change made by somebody else in a company that belongs to the current user is skipped;
        // one made by the user, or in another owner's company, goes on to the workbench test.
        if (!actorIsMe && ownerIsMe)
            return;
        if (onWorkbench) {
            CTeamManager::instance()->GetGsDetail(bean.resId);
            CXsglManager::instance()->requestListApprovalRecord(bean.resId);
        }
        return;
    case kMemberJoined:
        if (!actorIsMe && onWorkbench)
            CDepartmentManager::instance()->GetDepartmentList(bean.resId);
        return;
    case kMemberLeft:
    case kMemberChanged:
        if (!actorIsMe && !ownerIsMe && onWorkbench)
            CDepartmentManager::instance()->GetDepartmentList(bean.resId);
        return;
    case kAdministratorAdded:
    case kAdministratorRemoved:
        // Unlike the cases above, this reloads the details whoever acted and whether or not the
        // company is in the workbench.
        CTeamManager::instance()->GetGsDetail(bean.resId);
        return;
    default:
        return;
    }
}

void CTeamPageWidget::onResponseSyncTask(const BehSummaryBean &bean)
{
    // In these notices taskId carries the company id, so notices about companies other than the
    // open one stop here.
    if (bean.tCategory != kCompanyCategory || bean.taskId != currentTeamId)
        return;
    CSummaryManager *tasks = CSummaryManager::instance();
    const auto reloadGroups = [&] { tasks->findSummaryList(bean.taskId, CSummaryManager::kCompanyOwner); };
    // The same behaviour type is read in two ways: a non-zero itemId makes it a notice about a
    // task, zero one about a group. The resulting scope decides how much is reloaded, from the
    // whole group list down to a single group or task.
    const TaskNoticeScope scope = bean.itemId != 0 ? CDataSyncManager::taskNoticeScope(bean.behType)
                                                   : CDataSyncManager::groupNoticeScope(bean.behType);
    switch (scope) {
    case TaskNoticeScope::GroupList:
    case TaskNoticeScope::TaskList:
        reloadGroups();
        return;
    case TaskNoticeScope::Group:
        tasks->findSummaryBo(bean.summaryId);
        return;
    case TaskNoticeScope::Task:
    case TaskNoticeScope::TaskInPlace:
        tasks->findItemBo(bean.itemId);
        return;
    case TaskNoticeScope::None:
        return;
    }
}
