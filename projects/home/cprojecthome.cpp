/*
 * Runs the projects page: two filters and the project list on the left, the open project on the
 * right. Filter changes and refresh signals end in onResponseNeedRefresh, which turns the chosen
 * owner and state into requests to the projects manager. Its answers only mark the owner filter
 * stale, and paintEvent refills it. Sync notices go through onResponseSyncProject, which fetches
 * one project, reloads the lists or closes the open project, depending on the code.
 */
#include <projects/home/cprojecthome.h>

#include <app/createdialogs/ccreateprojectwidget.h>
#include <projects/home/cprojectpagewidget.h>
#include <projects/home/cxmswidget.h>
#include <projects/projectnavigate.h>

#include <app/mainpages/cmainpageregistry.h>
#include <core/cnavigatemanager.h>
#include <data/cdatasyncmanager.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>
#include <projects/currentproject.h>
#include <widgets/controls/cstatebutton.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/dialogs/cgointowidget.h>
#include <widgets/inputs/ccombobox.h>
#include <widgets/showwidgetbyname.h>

#include <QDateTime>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QVBoxLayout>

ORV_MAIN_PAGE(NavigateParam::kProjects, CProjectHome);

namespace {

// The page built last; instance() returns null before the first and after that page is destroyed.
CProjectHome *g_home = nullptr;

constexpr int kPersonalOwnerType = 10000003;
// This and kPersonalOwner are stored as the data of two owner filter rows; the other rows carry a
// company's id.
constexpr qint64 kAllOwners = 0;
constexpr qint64 kPersonalOwner = 1;

using namespace syncbehaviour;

// Codes answered by fetching the one project's detail, without reloading the lists.
bool refreshesDetail(int code)
{
    return code == kDetailChanged || code == kDetailChangedOtherwise || code == kMemberChanged
        || code == kMemberChangedOtherwise || code == kAdministratorAdded || code == kAdministratorRemoved;
}

// Both ends of the range belong to it.
bool reloadsLists(int code)
{
    return (code >= kListsChangedFirst && code <= kListsChangedLast) || code == kDiscussionGroupsChanged;
}

} // namespace

CProjectHome::CProjectHome(QWidget *parent)
    : QWidget(parent)
    , m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    g_home = this;
    setObjectName(QStringLiteral("CProjectHome"));
    // Lets the pointer type be used by name in queued signals and in QVariant.
    qRegisterMetaType<BehSummaryBean *>("BehSummaryBean*");
    m_navigationWindow.length = kNavigationWindowMs;

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_navigation = new QWidget(this);
    m_navigation->setObjectName(QStringLiteral("xmdh_widget"));
    m_navigation->setAttribute(Qt::WA_StyledBackground);
    m_navigation->setFixedWidth(250);
    m_navigation->setStyleSheet(
        QStringLiteral("QWidget#xmdh_widget{background:#ffffff;border-right:1px solid #eeeeee;}"));
    auto *navigation = new QVBoxLayout(m_navigation);
    navigation->setContentsMargins(0, 0, 1, 0);
    navigation->setSpacing(0);
    auto *filters = new QWidget(m_navigation);
    filters->setObjectName(QStringLiteral("xmsx_widget"));
    auto *filterColumn = new QVBoxLayout(filters);
    filterColumn->setContentsMargins(20, 16, 20, 16);
    filterColumn->setSpacing(10);
    m_owner = new CComboBox(filters);
    m_owner->setObjectName(QStringLiteral("ssComboBox"));
    m_owner->setMinimumSize(200, 36);
    m_state = new CComboBox(filters);
    m_state->setObjectName(QStringLiteral("ztComboBox"));
    m_state->setMinimumSize(200, 36);
    m_newProject = new QPushButton(QStringLiteral("新建项目"), filters);
    m_newProject->setObjectName(QStringLiteral("xjxmBtn"));
    m_newProject->setFixedHeight(34);
    m_newProject->setMaximumWidth(210);
    m_newProject->setCursor(Qt::PointingHandCursor);
    m_newProject->setStyleSheet(QStringLiteral(
        "QPushButton{background:#409cf2;color:#ffffff;border:0px;border-radius:4px;font:14px \"微软雅黑\";}"
        "QPushButton:hover{background:#66b1ff;}"));
    filterColumn->addWidget(m_owner);
    filterColumn->addWidget(m_state);
    filterColumn->addWidget(m_newProject);
    navigation->addWidget(filters);
    m_list = new CXmsWidget(m_navigation);
    m_list->setObjectName(QStringLiteral("xmlist_widget"));
    navigation->addWidget(m_list, 1);
    row->addWidget(m_navigation);

    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("widget_4"));
    strip->setFixedWidth(23);
    auto *stripColumn = new QVBoxLayout(strip);
    stripColumn->setContentsMargins(1, 0, 2, 0);
    m_stretch = new CStateButton(strip);
    m_stretch->setObjectName(QStringLiteral("stretchButton"));
    m_stretch->setFixedSize(20, 24);
    m_stretch->setCursor(Qt::PointingHandCursor);
    m_stretch->setStateStyle(ButtonState_Off,
        QStringLiteral("QPushButton{border:0px;image:url(:/style/blue/zksq/icon_xz.png);}"),
        QStringLiteral("QPushButton:hover{image:url(:/style/blue/zksq/icon_xz.png);}"));
    m_stretch->setStateStyle(ButtonState_On,
        QStringLiteral("QPushButton{border:0px;image:url(:/style/blue/zksq/icon_xy.png);}"),
        QStringLiteral("QPushButton:hover{image:url(:/style/blue/zksq/icon_xy.png);}"));
    m_stretch->setState(ButtonState_Off);
    stripColumn->addStretch();
    stripColumn->addWidget(m_stretch);
    stripColumn->addStretch();
    row->addWidget(strip);
    m_page = new CProjectPageWidget(this, 1);
    m_page->setObjectName(QStringLiteral("xmgz_widget"));
    row->addWidget(m_page, 1);

    // The filters are filled before the connections below are made, so filling them sends no
    // request.
    m_state->addItemText(QStringLiteral("所有状态"), 0);
    m_state->addItemText(QStringLiteral("进行中"), 2);
    m_state->addItemText(QStringLiteral("已完成"), 3);
    m_state->addItemText(QStringLiteral("已中止"), 4);
    fillOwnerFilter();

    connect(m_list, &CXmsWidget::signal_projectClicked, this, &CProjectHome::onProjectClicked);
    connect(m_list, &CXmsWidget::signal_jzgdclicked, this, &CProjectHome::onJzgdClicked);
    connect(m_list, &CXmsWidget::signal_retry, this, &CProjectHome::onResponseNeedRefresh);
    CProjectManager *projects = CProjectManager::instance();
    connect(projects, &CProjectManager::signal_response_getprojects, this, &CProjectHome::onResponseProject);
    connect(projects, &CProjectManager::signal_response_getgsxms, this, &CProjectHome::onResponseGetGsXms);
    connect(projects, &CProjectManager::signal_response_removeproject, this,
        &CProjectHome::onResponseRemoveProject);
    connect(
        projects, &CProjectManager::signal_response_needrefresh, this, &CProjectHome::onResponseNeedRefresh);
    connect(CDataSyncManager::instance(), &CDataSyncManager::signal_syncProject, this,
        &CProjectHome::onResponseSyncProject);
    // One change of state has two receivers: this page sends the requests, and the list is told as
    // well.
    connect(m_state, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CProjectHome::onXmztClicked);
    connect(m_state, QOverload<int>::of(&QComboBox::currentIndexChanged), m_list, &CXmsWidget::onXmztClicked);
    connect(m_stretch, &QPushButton::clicked, this, &CProjectHome::onStretchClicked);
    connect(m_newProject, &QPushButton::clicked, this, &CProjectHome::on_xjxmBtn_clicked);
}

CProjectHome::~CProjectHome()
{
    // A newer page may have taken over the pointer, and destroying an older one must not clear it.
    if (g_home == this)
        g_home = nullptr;
}

CProjectHome *CProjectHome::instance()
{
    return g_home;
}

// navigate takes the time from this function only, so a replaced clock decides when its window
// ends.
void CProjectHome::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

qint64 CProjectHome::ownerId() const
{
    // The box's own current row, which programmatic changes move too.
    return m_owner->itemDataAt(m_owner->currentIndex()).toLongLong();
}

int CProjectHome::stateFilterValue() const
{
    return m_state->itemDataAt(m_state->currentIndex()).toInt();
}

void CProjectHome::refreshProjects()
{
    onResponseNeedRefresh();
}

// Asks for the lists anew from the start, for the current filters. "All" needs two requests,
// personal projects and company projects; the personal row needs the first only, and a single
// company has a request of its own.
void CProjectHome::onResponseNeedRefresh()
{
    CProjectManager *projects = CProjectManager::instance();
    const qint64 owner = ownerId();
    const int state = stateFilterValue();
    if (owner == kAllOwners) {
        projects->GetProjects(kPersonalOwnerType, 0, state, 0, kWholeListSize);
        projects->GetGsXms(0, state, 1, 0, 0);
    } else if (owner == kPersonalOwner) {
        projects->GetProjects(kPersonalOwnerType, 0, state, 0, kWholeListSize);
    } else {
        projects->GetZdGsXms(owner, state, 1, 0, 0);
    }
}

void CProjectHome::onXmztClicked(int)
{
    onResponseNeedRefresh();
}

void CProjectHome::onCurrentIndexChanged(int)
{
    onResponseNeedRefresh();
    m_list->setCompanyId(ownerId());
}

// `start` is the number of projects already loaded, so with 20 rows the next page begins at 20.
// The state filter goes along so that the page continues the same list.
void CProjectHome::onJzgdClicked(qlonglong ownerId, int start)
{
    const int state = stateFilterValue();
    if (ownerId == kPersonalOwner)
        CProjectManager::instance()->GetProjects(kPersonalOwnerType, 0, state, start, kMorePageSize);
    else
        CProjectManager::instance()->GetZdGsXms(ownerId, state, 1, start, kMorePageSize);
}

void CProjectHome::onProjectClicked(qlonglong projectId)
{
    CNavigateManager::instance()->clear();
    NavigateParam param = projectnavigate::openProject(projectId);
    m_page->setProject(param);
}

void CProjectHome::on_xjxmBtn_clicked()
{
    ShowWidgetByName<CCreateProjectWidget>(
        QStringLiteral("CCreateProjectWidget"), QStringLiteral("新建项目"));
}

void CProjectHome::onStretchClicked()
{
    // isHidden() is the panel's own setting, so the switch works the same whether or not the page
    // is on screen.
    m_navigation->setVisible(m_navigation->isHidden());
}

void CProjectHome::onResponseProject()
{
    // Several answers in a row cost one refill: update() merges repaints, and paintEvent does the
    // work. While the page is hidden the refill waits until it is painted again.
    m_ownerStale = true;
    update();
}

void CProjectHome::onResponseGetGsXms(qlonglong)
{
    m_ownerStale = true;
    update();
}

void CProjectHome::onResponseRemoveProject(qlonglong projectId, const QString &)
{
    // Removing another project leaves the page as it is. For the open one the current id is
    // cleared too, so later notices about it no longer match isOpenProject.
    if (!isOpenProject(projectId))
        return;
    setCurrentProjectId(0);
    m_page->setCurrentPage(0);
}

void CProjectHome::paintEvent(QPaintEvent *)
{
    if (m_ownerStale && isVisible()) {
        // Cleared before the refill, so that an answer arriving meanwhile can mark the filter
        // stale again.
        m_ownerStale = false;
        fillOwnerFilter();
    }
    // A QWidget subclass has to draw this primitive itself for a style sheet background to show.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void CProjectHome::fillOwnerFilter()
{
    // The refill must trigger nothing.
    m_owner->disconnect(this);
    // The box's own slot is cut off as well as this page's, since clearing and adding rows changes
    // the current index.
    disconnect(m_owner, QOverload<int>::of(&QComboBox::currentIndexChanged), m_owner,
        &CComboBox::onCurrentIndexChanged);
    // Read before clearItems, which takes the rows and their ids away; the choice is found again
    // by its text.
    const QString remembered = m_owner->currentText();
    m_owner->clearItems();
    m_owner->addItemText(QStringLiteral("全部"), kAllOwners);
    QMap<qint64, CompanyProjectSet> groups;
    CProjectManager::instance()->companyGroupsOf(0, groups);
    for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
        TaskBo record;
        // An owner's title comes from the projects manager or, failing that, the team manager. An
        // owner known to neither gets no row.
        if (CProjectManager::instance()->projectById(record, it.key(), false)
            || CTeamManager::instance()->teamById(record, it.key()))
            m_owner->addItemText(record.summaryBean.title, it.key());
    }
    m_owner->addItemText(QStringLiteral("个人项目"), kPersonalOwner);
    m_owner->setCurrentText(remembered);
    m_owner->connectIndexChanged();
    // Connected after setCurrentText, so restoring the old choice neither sends requests nor
    // resets the list.
    connect(m_owner, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &CProjectHome::onCurrentIndexChanged);
}

void CProjectHome::navigate(NavigateParam &param)
{
    // A navigation during the window is dropped whole, with no refresh and no change of page. It
    // returns before start(), so repeated attempts do not lengthen the window.
    if (m_navigationWindow.isActive(m_clock()))
        return;
    m_navigationWindow.start(m_clock());
    onResponseNeedRefresh();
    handleNavigation(param);
}

void CProjectHome::handleNavigation(const NavigateParam &param)
{
    // Three cases: no object shows page 0, a non-zero first payload value opens the project, and
    // an object without one only refills the owner filter.
    if (param.objectId == 0) {
        m_page->setCurrentPage(0);
        return;
    }
    if (param.payload[0] != 0) {
        m_page->setProject(param);
        return;
    }
    fillOwnerFilter();
}

bool CProjectHome::isOpenProject(qint64 id) const
{
    // 0 stands for no open project, so a notice with id 0 never matches, even while nothing is
    // open.
    return id != 0 && id == currentProjectId();
}

void CProjectHome::closeView()
{
    m_page->setCurrentPage(0);
}

void CProjectHome::closeWithNotice(const QString &text)
{
    closeView();
    // The page is closed already, so if no notice dialog can be had, only the text is missing.
    auto *notice = dynamic_cast<CGoIntoWidget *>(
        ShowWidgetByName<CGoIntoWidget>(QStringLiteral("CGoIntoWidget"), QStringLiteral("新建项目")));
    if (notice)
        notice->setMessage(text, QString());
}

// Sorts a notice by its code in three stages: detail codes, list codes, then the switch. The first
// two return, so a code they claim never reaches the switch.
void CProjectHome::onResponseSyncProject(const BehSummaryBean &bean)
{
    if (bean.tCategory != kProjectRecord)
        return;
    const int code = bean.behType;
    const qint64 id = bean.resId;
    CProjectManager *projects = CProjectManager::instance();
    CUserManager *users = CUserManager::instance();
    if (refreshesDetail(code)) {
        TaskBo record;
        // Projects without a cached record need no detail, so nothing is fetched for them.
        if (!projects->projectById(record, id, true))
            return;
        // The current user's own kMemberChanged is the one detail code that sends no request.
        if (!(code == kMemberChanged && users->isCurrentUser(bean.belongToResId)))
            projects->GetProjectDetail(id);
        const int state = record.summaryBean.tstate;
        // The state filter lists 3 as finished and 4 as stopped. Someone who loses administrator
        // rights on such a project loses the open view, in line with kFinished and kStopped below,
        // which close it for non-administrators.
        if ((state == 3 || state == 4 || state == 5) && code == kAdministratorRemoved && isOpenProject(id)) {
            closeView();
            CTools::showTip(QStringLiteral("你已经被移除该项目管理员组！"));
        }
        return;
    }
    if (reloadsLists(code)) {
        onResponseNeedRefresh();
        return;
    }
    switch (code) {
    case kDeleted:
        if (isOpenProject(id))
            closeWithNotice(QStringLiteral("抱歉，当前项目已被删除！"));
        break;
    case kCompanyProjectsChanged:
        if (!users->isCurrentUser(bean.belongToResId))
            projects->GetProjectDetail(id);
        break;
    case kFinished:
    case kStopped: {
        TaskBo record;
        // A project missing from the cache counts as not administered, so its open view is closed.
        const bool admin = projects->projectById(record, id, false) && record.isCurrentUserAdmin();
        if (isOpenProject(id) && !admin) {
            closeView();
            CTools::showTip(QStringLiteral("项目负责人已%1该项目！")
                                .arg(code == kFinished ? QStringLiteral("完结") : QStringLiteral("中止")));
        }
        // Runs for administrators too, whose view stays open while the lists are reloaded.
        onResponseNeedRefresh();
        projects->applyProjectStateCode(id, code);
        break;
    }
    case kRestarted:
        onResponseNeedRefresh();
        projects->applyProjectStateCode(id, code);
        break;
    case kMemberJoined:
        // ext1 holds the id of the member who joined. Someone else joining the open project calls
        // for its new detail; the user's own joining does not.
        if (!users->isCurrentUser(bean.ext1.toLongLong()) && isOpenProject(id))
            projects->GetProjectDetail(id);
        break;
    case kMemberLeft:
        // Someone leaving matters only while that project is open. If it is the user, the view
        // closes with a notice; otherwise the detail is fetched again.
        if (!isOpenProject(id))
            break;
        if (users->isCurrentUser(bean.ext1.toLongLong()))
            closeWithNotice(QStringLiteral("抱歉，你已被移除当前项目！"));
        else
            projects->GetProjectDetail(id);
        break;
    default:
        break;
    }
}
