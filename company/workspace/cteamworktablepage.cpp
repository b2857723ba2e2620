/*
 * Ties the work-type list to the page stack and loads a company into both. Choosing a row emits
 * its type, which becomes a stack index, and showStackPage raises that page and activates it.
 * setTeam stores the company, hands it to the pages, starts the requests and only then selects the
 * projects row, so a page activated by that selection already knows its company. Answers come back
 * through manager signals and are matched against the static workTeamId. The switcher and
 * information menu are built on first use and then reused, and the guide waits until the workbench
 * is visible.
 */
#include "ui_cteamworktablepage.h"
#include <company/workspace/cteamworktablepage.h>

#include <app/guide/cbubguidmanager.h>
#include <app/guide/cbubguidwidget.h>
#include <app/mainpages/taskinfoopener.h>
#include <company/logcategories.h>
#include <company/teampages/iteampage.h>
#include <company/workspace/ccreateteamwidget.h>
#include <company/workspace/ctdsettingselectwidget.h>
#include <company/workspace/cteampagewidget.h>
#include <company/workspace/cteamsettingwidget.h>
#include <company/workspace/cteamswitchwidget.h>
#include <company/workspace/cteamworkitemlistwidget.h>
#include <company/workspace/teamnavigate.h>
#include <data/business/ccrmmanager.h>
#include <data/business/cxsglmanager.h>
#include <data/im/cmessagemanager.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cteammanager.h>
#include <data/syncbehaviour.h>
#include <widgets/showwidgetbyname.h>

#include <QDateTime>
#include <QDebug>
#include <QHash>

namespace {

constexpr int kCompanyProjectsType = 2;
// A stack index and not a work type: the files have type 3 but page 1.
constexpr int kCompanyFilesIndex = 1;
// The source of a company task for the task dialog.
constexpr int kCompanyTaskSource = 40010001;
constexpr int kProjectMessageCategory = 3;

} // namespace

qint64 CTeamWorkTablePage::workTeamId = -1;

int CTeamWorkTablePage::stackIndexOfWorkType(int workType)
{
    // Codes and indexes are separate numberings: type 3 is page 1 and type 18 is page 12. A code
    // not listed, such as header 5, gives 0.
    static const QHash<int, int> indexes {{2, 2}, {3, 1}, {4, 3}, {6, 4}, {7, 5}, {9, 6}, {11, 7}, {12, 8},
        {14, 9}, {15, 10}, {16, 11}, {18, 12}};
    return indexes.value(workType, 0);
}

CTeamWorkTablePage::CTeamWorkTablePage(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CTeamWorkTablePage)
{
    ui->setupUi(this);
    // The static value outlives a workbench. If it kept the old company, a new workbench given
    // that same company would take setTeam's short way and never pass it to its pages.
    workTeamId = -1;
    ui->widget_3->raise();
    const QString off = QStringLiteral("QPushButton{border:0px;background-image:url(:/style/blue/zksq/"
                                       "icon_xz.png);background-position:center; "
                                       "background-repeat:no-repeat;}");
    const QString on = QStringLiteral("QPushButton{border:0px;background-image:url(:/style/blue/zksq/"
                                      "icon_xy.png);background-position:center; "
                                      "background-repeat:no-repeat;}");
    // The hover style is the same sheet with its selector changed, "QPushButton{" to
    // "QPushButton:hover{", so pointing at the button keeps the picture. replace() edits in place,
    // hence the copy.
    ui->stretchButton->setStateStyle(
        0, off, QString(off).replace(QLatin1String("QPushButton{"), QLatin1String("QPushButton:hover{")));
    ui->stretchButton->setStateStyle(
        1, on, QString(on).replace(QLatin1String("QPushButton{"), QLatin1String("QPushButton:hover{")));
    ui->stretchButton->setState(0);
    // Without focus the list gets no key presses, so arrow keys cannot change the work type.
    ui->listWidget->setFocusPolicy(Qt::NoFocus);
    CCrmManager::instance()->requestFindDictionaryListByType(QStringLiteral("T00010"));

    connect(ui->listWidget, &CTeamWorkItemListWidget::signal_worktypeitemclicked, this,
        &CTeamWorkTablePage::onWorkTypeItemClicked);
    connect(ui->stretchButton, &QPushButton::clicked, this, &CTeamWorkTablePage::onStretchClicked);
    connect(ui->settingButton, &QPushButton::clicked, this, &CTeamWorkTablePage::onSettingClicked);
    connect(ui->switchButton, &QPushButton::clicked, this, &CTeamWorkTablePage::onSwitchClicked);
    CTeamManager *teams = CTeamManager::instance();
    connect(teams, &CTeamManager::signal_response_getgsdetail, this,
        &CTeamWorkTablePage::onResponseGetProjectDetial);
    connect(teams, &CTeamManager::signal_response_deedgs, this, &CTeamWorkTablePage::onResponseDeedGs);
    connect(CMessageManager::instance(), &CMessageManager::signal_comingrequestmessage, this,
        &CTeamWorkTablePage::onResponseComingRequestMessage);
}

CTeamWorkTablePage::~CTeamWorkTablePage()
{
    // Both are created without a parent, so Qt's object tree would not delete them. A pop-up that
    // was never opened is null, which delete accepts.
    delete m_switch;
    delete m_infoMenu;
}

CTeamWorkItemListWidget *CTeamWorkTablePage::workTypeList() const
{
    return ui->listWidget;
}

QStackedWidget *CTeamWorkTablePage::pageStack() const
{
    return ui->stackedWidget;
}

void CTeamWorkTablePage::setTeam(qint64 teamId)
{
    qCDebug(lcWorkspace) << "clicked 004:" << QDateTime::currentMSecsSinceEpoch();
    CTeamManager *teams = CTeamManager::instance();
    // Set before either request for the details, so that the answer to it finds the flag and
    // starts the statistics.
    m_statisticsWanted = true;
    // The same company again: only its details are refreshed, and the chosen work type, tab and
    // page stay as they are.
    if (teamId == workTeamId) {
        teams->GetGsDetail(teamId);
        return;
    }
    // Stored before the requests start, because the answer slots drop whatever does not match
    // workTeamId.
    workTeamId = teamId;
    ui->listWidget->refreshPendingCount();
    for (int i = 0; i < ui->stackedWidget->count(); ++i) {
        // The cast picks the pages that take a company; other widgets in the stack are passed
        // over.
        if (auto *page = dynamic_cast<ITeamPage *>(ui->stackedWidget->widget(i)))
            page->setTeamId(teamId);
    }
    teams->GetGsDetail(teamId);
    CDepartmentManager *departments = CDepartmentManager::instance();
    departments->GetDepartmentList(teamId);
    CXsglManager *sales = CXsglManager::instance();
    sales->requestListTab(teamId, 0);
    // The call names a kind but no company, so each kind is cleared here rather than carried into
    // the next company.
    for (int kind : {0, 1, 2, 3, -1})
        sales->clearCheckedCustomers(kind);
    sales->requestListApprovalRecord(teamId);
    // If this row is already current, the list emits nothing and showStackPage does not run; the
    // page then learns of the new company through setTeamId alone.
    ui->listWidget->selectType(kCompanyProjectsType);
    departments->setCurrentTeamId(teamId);
    departments->FindTaskMemberByTaskId(teamId, QString());
    showGuide();
}

void CTeamWorkTablePage::applyNavigate(const NavigateParam &request)
{
    // The list's signal is handled directly within this call, so the stack already shows the new
    // page when currentWidget() is read below.
    ui->listWidget->selectType(teamnavigate::index(request));
    const int tab = int(teamnavigate::tab(request));
    if (auto *page = dynamic_cast<ITeamPage *>(ui->stackedWidget->currentWidget()))
        page->selectTab(tab);
    // Without a group the request asks for no more than a work type and a tab.
    if (teamnavigate::groupId(request) == 0)
        return;
    if (tab == 0) {
        // A task of the company (a tray balloon's company task): its dialog.
        taskinfo::open(QStringLiteral("成员管理"), kCompanyTaskSource, workTeamId,
            teamnavigate::groupId(request), teamnavigate::itemId(request));
        return;
    }
    if (tab == 2)
        showStackPage(kCompanyFilesIndex);
}

void CTeamWorkTablePage::selectWorkType(int type, int tab)
{
    // As in applyNavigate, the page changes before the tab is chosen. A code the list does not
    // know leaves the current page, and the tab then goes to that one.
    ui->listWidget->selectType(type);
    if (auto *page = dynamic_cast<ITeamPage *>(ui->stackedWidget->currentWidget()))
        page->selectTab(tab);
}

void CTeamWorkTablePage::onWorkTypeItemClicked(int type)
{
    showStackPage(stackIndexOfWorkType(type));
}

void CTeamWorkTablePage::showStackPage(int index)
{
    // A page that is already in front is not activated a second time.
    if (index == ui->stackedWidget->currentIndex())
        return;
    ui->stackedWidget->setCurrentIndex(index);
    if (auto *page = dynamic_cast<ITeamPage *>(ui->stackedWidget->currentWidget()))
        page->activate();
}

void CTeamWorkTablePage::onStretchClicked()
{
    ui->navwidget->setVisible(!ui->navwidget->isVisible());
}

void CTeamWorkTablePage::placeBelow(QWidget *popup, QWidget *button)
{
    // The pop-ups are windows of their own, so the corner is worked out in this widget's
    // coordinates and then mapped to the screen. A button at (100, 20) of 30 by 30 and a pop-up
    // 200 wide give x = 100 + 15 - 100 + 20 = 35 and y = 20 + 30 + 40 = 90.
    const QPoint p = button->mapTo(this, QPoint(0, 0));
    const QPoint corner(p.x() + button->width() / 2 - popup->width() / 2 + 20, p.y() + button->height() + 40);
    popup->move(mapToGlobal(corner));
}

void CTeamWorkTablePage::onSettingClicked()
{
    // The owner gets the settings dialog; everyone else gets the information menu.
    if (CTeamManager::instance()->isTeamOwner(workTeamId)) {
        if (auto *dialog = qobject_cast<CTeamSettingWidget *>(ShowWidgetByName<CTeamSettingWidget>(
                QStringLiteral("CTeamSettingWidget"), QStringLiteral("设置"))))
            dialog->setTeamId(workTeamId);
        return;
    }
    if (!m_infoMenu)
        m_infoMenu = new CTdSettingSelectWidget;
    placeBelow(m_infoMenu, ui->settingButton);
    m_infoMenu->show();
    m_infoMenu->activateWindow();
}

void CTeamWorkTablePage::onSwitchClicked()
{
    // The signals are connected only when the switcher is created. Connecting at every click would
    // run setTeam several times for one choice.
    if (!m_switch) {
        m_switch = new CTeamSwitchWidget;
        connect(m_switch, &CTeamSwitchWidget::signal_teamitemclicked, this,
            &CTeamWorkTablePage::onSwitchTeamClicked);
        connect(m_switch, &CTeamSwitchWidget::signal_createteamclicked, this,
            &CTeamWorkTablePage::onCreateTeamClicked);
    }
    // Passed at every opening, since the company may have changed since the last one.
    m_switch->setCurrentTeam(workTeamId);
    placeBelow(m_switch, ui->switchButton);
    m_switch->show();
    m_switch->activateWindow();
}

void CTeamWorkTablePage::onSwitchTeamClicked(qint64 teamId)
{
    // The company page goes first: setTeam refreshes the badge through
    // CTeamPageWidget::currentTeamId, not through its own argument.
    CTeamPageWidget::setCurrentTeam(teamId);
    setTeam(teamId);
}

void CTeamWorkTablePage::onCreateTeamClicked()
{
    ShowWidgetByName<CCreateTeamWidget>(QStringLiteral("CCreateTeamWidget"), QStringLiteral("新建公司"));
}

void CTeamWorkTablePage::onResponseGetProjectDetial(qlonglong teamId)
{
    // While the user's role in the company is still unknown the flag stays set, so a later details
    // answer can start the statistics.
    if (teamId != workTeamId || !m_statisticsWanted || !CTeamManager::instance()->myTeamRole(teamId))
        return;
    m_statisticsWanted = false;
    CDepartmentManager *departments = CDepartmentManager::instance();
    departments->FindTeamTaskSchedule(teamId);
    departments->FindTeamTaskProgress(teamId);
    departments->GetTaskStctisticsOutline(teamId);
}

void CTeamWorkTablePage::onResponseDeedGs(qlonglong teamId)
{
    if (teamId == workTeamId)
        CXsglManager::instance()->requestListApprovalRecord(teamId);
}

void CTeamWorkTablePage::onResponseComingRequestMessage(
    int category, qlonglong, qlonglong teamId, const QVariant &)
{
    if (category != kProjectMessageCategory || teamId != workTeamId)
        return;
    // The kind of change is read from the message manager's entry 0 of this category, not from the
    // signal's arguments. Other changes cause no request.
    if (CMessageManager::instance()->message(kProjectMessageCategory, 0).behType
        == syncbehaviour::kCompanyProjectsChanged)
        CTeamManager::instance()->GetGsDetail(teamId);
}

void CTeamWorkTablePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_guideWaiting)
        return;
    // Cleared before the call is queued, so the next showing does not queue another. If the
    // workbench is hidden again by then, showGuide sets it once more.
    m_guideWaiting = false;
    // Once the layouts have placed the buttons the bubbles point at.
    QMetaObject::invokeMethod(this, &CTeamWorkTablePage::showGuide, Qt::QueuedConnection);
}

void CTeamWorkTablePage::showGuide()
{
    CBubGuidManager *guides = CBubGuidManager::instance();
    // m_guide turns null by itself when the guide is deleted, so it blocks a second guide only
    // while one exists.
    if (m_guide || !guides->needsTeamHomeGuide())
        return;
    // A workbench made for the first company is not shown yet: a guide
    // started now would end unseen. It starts once the workbench shows.
    if (!isVisible()) {
        m_guideWaiting = true;
        return;
    }
    // Each bubble points up at the bottom centre of its button.
    auto below
        = [](QWidget *button) { return button->mapToGlobal(QPoint(button->width() / 2, button->height())); };
    const QPoint setting = below(ui->settingButton);
    const QPoint switching = below(ui->switchButton);
    BubGuidStep settingStep {setting.x(), setting.y(),
        CTeamManager::instance()->isTeamOwner(workTeamId)
            ? QStringLiteral("此处可修改公司名称，设置公司管理员，转让公司，删除公司")
            : QStringLiteral("此处可查看公司信息，退出公司"),
        1};
    BubGuidStep switchStep {
        switching.x(), switching.y(), QStringLiteral("如你创建或加入了多家公司，可在此处切换公司"), 1};
    // The guide ends when the user leaves the workbench.
    auto *guide = new CBubGuidWidget(this);
    // Deletion is deferred because the guide is still emitting this signal when the slot is
    // called.
    connect(guide, &CBubGuidWidget::signal_close, guide, &QObject::deleteLater);
    m_guide = guide;
    guide->setGuideSteps({settingStep, switchStep});
    // Reached only when a guide was really started; one put off by the visibility check above
    // keeps its turn.
    guides->setTeamHomeGuide(false);
}
