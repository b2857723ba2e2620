#include <projects/home/cprojectpagewidget.h>

#include <app/createdialogs/ccreateprojectwidget.h>
#include <app/guide/cbubguidmanager.h>
#include <app/guide/cbubguidwidget.h>
#include <projects/home/cprojecttabs.h>
#include <projects/projectnavigate.h>

#include <data/documents/cconflictmanager.h>
#include <data/im/cmessagemanager.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>
#include <projects/currentproject.h>
#include <widgets/containers/ctabwidget.h>
#include <widgets/containers/itabwidget.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/controls/cpushbutton.h>
#include <widgets/showwidgetbyname.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kChatCategory = 1;

CProjectPageWidget *g_instance = nullptr;

struct TabSpec
{
    const char *button;
    const char *text;
    const char *page;
    const char *name;
};

// In tab order; the bar shows them in barOrder.
const TabSpec kTabs[CProjectPageWidget::kTabCount] = {
    {"btnDoc", "文件", "tabDoc", "项目文档"},
    {"btnStatus", "动态", "tabStatus", "项目动态"},
    {"btnChat", "聊天", "tabChat", "聊天窗口"},
    {"btnMembers", "成员", "tab", "成员"},
    {"btn_task", "任务组", "tabRw", "任务"},
    {"btn_jindu", "进度", "tab_3", "进度"},
    {"btnJz", "记账", "tabJz", "记账"},
};
const int kBarOrder[CProjectPageWidget::kTabCount] = {4, 5, 0, 2, 1, 3, 6};

} // namespace

CProjectPageWidget::CProjectPageWidget(QWidget *parent, int page)
    : QWidget(parent)
{
    buildForm(page);
    m_unreadMarker->hide();
    g_instance = this;
    setHost(this);
    setCurrentProjectId(0);
    initTabs();

    connect(m_btnXjxm, &QPushButton::clicked, this, &CProjectPageWidget::onBtnCreateProjectClicked);
    connect(m_btnFh, &QPushButton::clicked, this, &CProjectPageWidget::on_btnFh_clicked);
    CProjectManager *projects = CProjectManager::instance();
    connect(projects, &CProjectManager::signal_response_getprojects, this,
        &CProjectPageWidget::onResponseProject);
    connect(projects, &CProjectManager::signal_response_getprojectdetail, this,
        &CProjectPageWidget::onResponseGetProjectDetial);
    connect(projects, &CProjectManager::signal_response_copyxm, this, &CProjectPageWidget::onResponseCopyXm);
    connect(
        projects, &CProjectManager::signal_response_showzxm, this, &CProjectPageWidget::onResponseShowZXM);
    connect(CMessageManager::instance(), &CMessageManager::signal_comingchatmessage, this,
        &CProjectPageWidget::onResponseComingChatMessage);
    connect(projects, &CProjectManager::signal_projectDeleted, this,
        &CProjectPageWidget::onResponseDeleteProject);
    connect(CUserManager::instance(), &CUserManager::signal_response_getuserinfo, this,
        &CProjectPageWidget::onResponseGetUserInfo);
}

CProjectPageWidget::~CProjectPageWidget()
{
    if (g_instance == this)
        g_instance = nullptr;
    if (host() == this)
        setHost(nullptr);
    setCurrentProjectId(0);
}

CProjectPageWidget *CProjectPageWidget::instance()
{
    return g_instance;
}

void CProjectPageWidget::buildForm(int page)
{
    setObjectName(QStringLiteral("CProjectPageWidget"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    layout->addWidget(m_stack);

    auto *empty = new QWidget(m_stack);
    empty->setObjectName(QStringLiteral("page"));
    empty->setAttribute(Qt::WA_StyledBackground);
    empty->setStyleSheet(QStringLiteral("QWidget#page{background:rgb(237,239,245);}"));
    auto *emptyLayout = new QVBoxLayout(empty);
    auto *picture = new QLabel(empty);
    picture->setObjectName(QStringLiteral("label_empty"));
    picture->setMaximumSize(210, 102);
    picture->setMinimumSize(210, 102);
    picture->setStyleSheet(QStringLiteral("image: url(:/style/blue/index/icon_xm_empty_tip.png);"));
    emptyLayout->addWidget(picture, 0, Qt::AlignCenter);
    if (const EmptyPageFactory factory = emptyPageFactory()) {
        if (QWidget *panel = factory(this, empty)) {
            emptyLayout->setContentsMargins(0, 0, 0, 0);
            picture->hide();
            emptyLayout->addWidget(panel, 1);
        }
    }
    m_stack->addWidget(empty);

    auto *content = new QWidget(m_stack);
    content->setObjectName(QStringLiteral("page_2"));
    content->setAttribute(Qt::WA_StyledBackground);
    content->setStyleSheet(QStringLiteral("QWidget#page_2{background:#ffffff;}"));
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    contentLayout->addWidget(buildHeader(content));
    contentLayout->addWidget(buildTabBar(content));
    m_tabs = new CTabWidget(content);
    m_tabs->setObjectName(QStringLiteral("tabWidget"));
    m_tabs->setStyleSheet(QStringLiteral("QTabWidget::pane{border:0px;}"));
    contentLayout->addWidget(m_tabs, 1);
    m_stack->addWidget(content);
    buildTabs();
    m_tabs->setupTabIcons();
    m_stack->setCurrentIndex(page);
}

QWidget *CProjectPageWidget::buildTabBar(QWidget *parent)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("widget_tabbar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(58);
    bar->setStyleSheet(QStringLiteral(
        "QWidget#widget_tabbar{background:#ffffff;border-bottom:1px solid #eeeeee;}"
        "QPushButton{min-width:100px;max-width:120px;height:56px;font:14px \"微软雅黑\";color:#666666;"
        "border:0px;border-bottom:2px solid #ffffff;background:transparent;}"
        // Only the shown tab is underlined: a tab under the pointer (where a
        // closed dialog left it) only turns blue, or two tabs read as chosen.
        "QPushButton:hover{color:#4caff0;}"
        "QPushButton:checked{color:#4caff0;border-bottom:2px solid #4caff0;}"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(0);
    for (int tab = 0; tab < kTabCount; ++tab) {
        auto *button = new CPushButton(bar);
        button->setObjectName(QLatin1String(kTabs[tab].button));
        button->setText(QString::fromUtf8(kTabs[tab].text));
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        m_tabButtons.append(button);
    }
    for (const int tab : kBarOrder) {
        row->addWidget(m_tabButtons.at(tab));
        if (tab == ChatTab) {
            m_unreadMarker = new QLabel(bar);
            m_unreadMarker->setObjectName(QStringLiteral("msgLabel"));
            m_unreadMarker->setFixedSize(8, 8);
            m_unreadMarker->setStyleSheet(
                QStringLiteral("border:1px solid #fc4c45;\nborder-radius: 4px;\nbackground-color: #fc4c45;"));
            row->addWidget(m_unreadMarker, 0, Qt::AlignTop);
        }
    }
    row->addStretch();
    const QList<void (CProjectPageWidget::*)(bool)> handlers = {&CProjectPageWidget::on_btnDoc_clicked,
        &CProjectPageWidget::on_btnStatus_clicked, &CProjectPageWidget::on_btnChat_clicked,
        &CProjectPageWidget::on_btnMembers_clicked, &CProjectPageWidget::on_btn_task_clicked,
        &CProjectPageWidget::on_btn_jindu_clicked, &CProjectPageWidget::on_btnJz_clicked};
    for (int tab = 0; tab < kTabCount; ++tab)
        connect(m_tabButtons.at(tab), &QPushButton::clicked, this, handlers.at(tab));
    return bar;
}

void CProjectPageWidget::buildTabs()
{
    // Each tab's page is made when the tab is first chosen (tabPage): until
    // then a bare widget holds its place, so the page opens without building
    // seven pages nobody may look at.
    for (int tab = 0; tab < kTabCount; ++tab) {
        auto *holder = new QWidget(m_tabs);
        holder->setObjectName(QLatin1String(kTabs[tab].page));
        m_tabs->addTab(holder, QString::fromUtf8(kTabs[tab].name));
    }
}

QWidget *CProjectPageWidget::tabPage(int tab)
{
    if (tab < 0 || tab >= kTabCount)
        return nullptr;
    if (m_madeTabs & (1u << tab))
        return m_tabs->widget(tab);
    m_madeTabs |= 1u << tab;
    QWidget *page = nullptr;
    if (const TabFactory factory = tabFactory(tab))
        page = factory(m_tabs);
    else if (tab == TaskTab)
        page = new CProjectTaskGroupsPage(m_tabs);
    if (!page)
        page = new CProjectTabEmptyPage(m_tabs);
    page->setObjectName(QLatin1String(kTabs[tab].page));
    const int current = m_tabs->currentIndex();
    QWidget *holder = m_tabs->widget(tab);
    m_tabs->removeTab(tab);
    m_tabs->insertTab(tab, page, QString::fromUtf8(kTabs[tab].name));
    delete holder;
    m_tabs->setCurrentIndex(current);
    m_tabs->updateTabIcons(current);
    // A tab made after a project opened learns it as the others did.
    if (m_tabProjectId != 0)
        m_tabs->setPageProjectId(tab, m_tabProjectId);
    return page;
}

bool CProjectPageWidget::tabMade(int tab) const
{
    return tab >= 0 && tab < kTabCount && (m_madeTabs & (1u << tab));
}

void CProjectPageWidget::makeShownTab()
{
    if (isVisible() && m_stack->currentIndex() == 1)
        tabPage(m_tabs->currentIndex());
}

void CProjectPageWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    makeShownTab();
}

void CProjectPageWidget::initTabs()
{
    m_tabs->tabBar()->hide();
    m_tabButtons.at(DocTab)->setCheckedState(true);
    m_guideTimer = new QTimer(this);
    m_guideTimer->setInterval(200);
    connect(m_guideTimer, &QTimer::timeout, this, &CProjectPageWidget::onTimeOut);
}

QWidget *CProjectPageWidget::docPage()
{
    return tabPage(DocTab);
}

IProjectTaskTab *CProjectPageWidget::taskPage()
{
    return dynamic_cast<IProjectTaskTab *>(tabPage(TaskTab));
}

void CProjectPageWidget::setTaskProject(qint64 projectId, int resourceType)
{
    if (IProjectTaskTab *tasks = taskPage())
        tasks->setProject(projectId, resourceType);
}

void CProjectPageWidget::setCurrentPage(int index)
{
    m_stack->setCurrentIndex(index);
    makeShownTab();
}

int CProjectPageWidget::currentPage() const
{
    return m_stack->currentIndex();
}

int CProjectPageWidget::currentTab() const
{
    return m_tabs->currentIndex();
}

bool CProjectPageWidget::unreadMarkerShown() const
{
    return !m_unreadMarker->isHidden();
}

qint64 CProjectPageWidget::projectChatKey() const
{
    return m_project.summaryBean.id;
}

void CProjectPageWidget::setProject(const NavigateParam &param)
{
    if (param.objectId == -1) {
        setCurrentPage(0);
        return;
    }
    setCurrentProjectId(param.objectId);
    setCurrentPage(1);
    loadProject(param.objectId);
    m_lastNavigation = param;
    chooseTab(param);
    if (!m_guideTimer->isActive())
        m_guideTimer->start();
}

bool CProjectPageWidget::guidePending() const
{
    return m_guideTimer->isActive();
}

void CProjectPageWidget::onTimeOut()
{
    // Until the page is laid out its buttons sit at the origin and the
    // bubbles would point at nothing. The activity button is never the first
    // of its row and never hidden.
    if (!isVisible() || m_tabButtons.at(StatusTab)->pos() == QPoint(0, 0))
        return;
    m_guideTimer->stop();
    if (CBubGuidManager::instance()->needsProjectHomeGuide())
        showProjectGuide();
    else
        onGuidClose();
}

void CProjectPageWidget::showProjectGuide()
{
    delete m_guide;
    QList<BubGuidStep> steps;
    // With the members button hidden the sub-project button sits where the
    // switch button is; the bubble keeps the sub-project button's size. A
    // button this project does not offer gets no bubble.
    QPushButton *subProjects = m_btnCygl->isHidden() && !m_btnXmqh->isHidden() ? m_btnXmqh : m_btnXjxm;
    if (!subProjects->isHidden()) {
        const QPoint origin = subProjects->mapToGlobal(QPoint(0, 0));
        steps.append({origin.x() + m_btnXjxm->width() / 2, origin.y() + m_btnXjxm->height(),
            QStringLiteral("此处可新建子项目，子项目与主项目数据完全独立，只有子项目的成员才能看到子项目任务"
                           "、文件等信息"),
            1});
    }
    if (!m_btnSetting->isHidden()) {
        const QPoint setting = m_btnSetting->mapToGlobal(QPoint(0, 0));
        steps.append({setting.x(), setting.y() + m_btnSetting->height() / 2,
            QStringLiteral("此处可查看项目信息，变更项目状态（进行中、已完结、已中止)"), 2});
    }
    QWidget *status = m_tabButtons.at(StatusTab);
    const QPoint statusOrigin = status->mapToGlobal(QPoint(0, 0));
    steps.append({statusOrigin.x() + status->width() / 2, statusOrigin.y() + status->height(),
        QStringLiteral("\n当前项目的状态、任务、文件等有新的动态时，所有项目人员都能在此查看项目的动态信息"),
        1});
    // The guide ends when the user leaves the page.
    m_guide = new CBubGuidWidget(this);
    connect(m_guide, &CBubGuidWidget::signal_close, this, &CProjectPageWidget::onGuidClose);
    m_guide->setGuideSteps(steps);
    CBubGuidManager::instance()->setProjectHomeGuide(false);
}

void CProjectPageWidget::onGuidClose()
{
    if (m_guide)
        m_guide->deleteLater();
    m_guide = nullptr;
    // The tasks tab shows its own guide only after this one, never both; a
    // guide ended by leaving the page hands over at the next opening.
    if (isVisible() && currentTab() == TaskTab) {
        if (IProjectTaskTab *tasks = taskPage())
            tasks->handOverGuide();
    }
}

void CProjectPageWidget::loadProject(qint64 id)
{
    m_tabProjectId = id;
    m_tabs->setProjectId(id);
    CProjectManager::instance()->GetProjectDetail(id);
    TaskBo record;
    if (CProjectManager::instance()->projectById(record, id, false)) {
        m_project = record;
        fillHeader();
    } else {
        m_waiting = true;
    }
}

void CProjectPageWidget::chooseTab(const NavigateParam &param)
{
    const qint64 tab = param.payload[1];
    const qint64 item = param.payload[2];
    const qint64 id = param.objectId;
    if (tab == 0 && item != 0) {
        refreshUnreadMarker();
        checkButton(TaskTab);
        selectTab(true, TaskTab);
        setTaskProject(id, kProjectResourceType);
        CConflictManager::instance()->findConflict(1, param.payload[4]);
        return;
    }
    if (tab == 0) {
        selectDefaultTab();
        return;
    }
    if (tab < 1 || tab > 6)
        return;
    refreshUnreadMarker();
    switch (tab) {
    case 1:
        checkButton(TaskTab);
        selectTab(true, TaskTab);
        setTaskProject(id, kProjectResourceType);
        break;
    case 2:
        checkButton(GanttTab);
        on_btn_jindu_clicked(true);
        break;
    case 3:
        checkButton(DocTab);
        selectTab(true, DocTab);
        if (item != 0) {
            if (auto *documents = dynamic_cast<IProjectDocTab *>(docPage()))
                documents->loadProjectDocuments(item);
        }
        break;
    case 4:
        checkButton(ChatTab);
        on_btnChat_clicked(true);
        break;
    case 5:
        checkButton(StatusTab);
        on_btnStatus_clicked(true);
        break;
    case 6:
        checkButton(MembersTab);
        selectTab(true, MembersTab);
        break;
    }
}

void CProjectPageWidget::selectDefaultTab()
{
    CMessageManager *messages = CMessageManager::instance();
    if (messages->message(kChatCategory, projectChatKey()).count != 0) {
        m_unreadMarker->show();
        checkButton(ChatTab);
        messages->clearMessage(kChatCategory, projectChatKey());
        selectTab(true, ChatTab);
        return;
    }
    m_unreadMarker->hide();
    checkButton(TaskTab);
    selectTab(true, TaskTab);
    setTaskProject(currentProjectId(), kProjectResourceType);
}

void CProjectPageWidget::checkButton(int tab)
{
    m_tabButtons.at(tab)->setCheckedState(true);
}

void CProjectPageWidget::refreshUnreadMarker()
{
    m_unreadMarker->setVisible(
        CMessageManager::instance()->message(kChatCategory, projectChatKey()).count != 0);
}

void CProjectPageWidget::selectTab(bool exclusive, int index)
{
    if (index < 0 || index >= m_tabButtons.size())
        return;
    if (!exclusive) {
        // A click on the shown tab's button unchecked it: it stays the tab.
        m_tabButtons.at(index)->setCheckedState(true);
        return;
    }
    for (int i = 0; i < m_tabButtons.size(); ++i) {
        if (i != index)
            m_tabButtons.at(i)->setCheckedState(false);
    }
    tabPage(index);
    m_tabs->selectTab(index);
}

void CProjectPageWidget::openTasks()
{
    selectTab(true, TaskTab);
    setTaskProject(currentProjectId(), kProjectResourceType);
}

void CProjectPageWidget::on_btnDoc_clicked(bool checked)
{
    selectTab(checked, DocTab);
}

void CProjectPageWidget::on_btnStatus_clicked(bool checked)
{
    selectTab(checked, StatusTab);
    CProjectManager::instance()->GetProjectProcess(currentProjectId(), 0, 999);
}

void CProjectPageWidget::on_btnChat_clicked(bool checked)
{
    CMessageManager::instance()->clearMessage(kChatCategory, projectChatKey());
    selectTab(checked, ChatTab);
}

void CProjectPageWidget::on_btnMembers_clicked(bool checked)
{
    selectTab(checked, MembersTab);
}

void CProjectPageWidget::on_btn_task_clicked(bool checked)
{
    selectTab(checked, TaskTab);
    if (checked)
        setTaskProject(currentProjectId(), kProjectResourceType);
}

void CProjectPageWidget::on_btn_jindu_clicked(bool checked)
{
    selectTab(checked, GanttTab);
}

void CProjectPageWidget::on_btnJz_clicked(bool checked)
{
    selectTab(checked, JzTab);
}

void CProjectPageWidget::onResponseComingChatMessage(int category, qlonglong, qlonglong)
{
    if (category != kChatCategory)
        return;
    CMessageManager *messages = CMessageManager::instance();
    const int count = messages->message(kChatCategory, projectChatKey()).count;
    if (isVisible() && m_tabs->currentIndex() == ChatTab) {
        if (count != 0)
            messages->clearMessage(kChatCategory, projectChatKey());
        else
            m_unreadMarker->hide();
        return;
    }
    m_unreadMarker->setVisible(count != 0);
}

void CProjectPageWidget::onResponseProject()
{
    if (!m_waiting)
        return;
    m_waiting = false;
    setProject(m_lastNavigation);
}

void CProjectPageWidget::onResponseDeleteProject(qlonglong projectId)
{
    // Only the open project's deletion closes the view: another project's
    // deletion leaves it open (a refused one is not told here).
    if (projectId == currentProjectId())
        setCurrentPage(0);
}

void CProjectPageWidget::openPersonChat(qint64 personId)
{
    projectnavigate::post(navigate::chatWith(personId));
}

void CProjectPageWidget::onBtnCreateProjectClicked()
{
    auto *dialog = dynamic_cast<CCreateProjectWidget *>(ShowWidgetByName<CCreateProjectWidget>(
        QStringLiteral("CCreateProjectWidget"), QStringLiteral("新建项目")));
    if (dialog)
        dialog->setParentProject(currentProjectId());
}

void CProjectPageWidget::onJumpProject(qlonglong projectId)
{
    NavigateParam param = projectnavigate::openProject(projectId);
    setProject(param);
}

void CProjectPageWidget::onResponseCopyXm(qlonglong projectId)
{
    if (projectId != currentProjectId())
        onJumpProject(projectId);
}

void CProjectPageWidget::onExitXmSelected()
{
    CProjectManager::instance()->ExitProject(currentProjectId());
}
