/*
 * Runs the application's top window: it connects the managers and the chat kit to its handlers and
 * swaps pages in and out of the frame. Navigation is deferred: a request is stored, a repaint is
 * asked for, and the next paint closes the overlays, makes or fetches the page and hands it the
 * parameters. Picture previews and the notice dot wait for the paint in the same way. Maximised is
 * the window's own flag, held together with size, margins and button style, so these must change
 * together.
 */
#include "cmainwindow.h"
#include "cmainhostshell.h"

#include "backstage/cbackstagepagewidget.h"
#include "cmainpage.h"
#include "cmoretipwidget.h"
#include "cmorewidget.h"
#include "cnavigatebarwidget.h"
#include "ui_cmainwindow.h"
#include <app/guide/cbubguidmanager.h>
#include <app/guide/cguidewidget.h>
#include <app/mainpages/cmainpageregistry.h>

#include <app/dialogs/caboutwidget.h>
#include <app/dialogs/cfastnewwidget.h>
#include <app/dialogs/cupdatepassword.h>
#include <app/home/chomepagewidget.h>
#include <app/imhost/callback/upload/host_upload_bridge.h>
#include <app/imhost/imcalls.h>
#include <app/imhost/imsdk/session_window_helper.h>
#include <app/mainpages/imovewidget.h>
#include <app/mainpages/logcategories.h>
#include <app/shop/cshoppagewidget.h>
#include <app/startup/mainthread.h>
#include <app/tray/csysnaviwidget.h>
#include <app/tray/ctraypos.h>
#include <core/cconfigmanager.h>
#include <core/cdownloadfiledb.h>
#include <core/cuserdata.h>
#include <data/business/ccrmmanager.h>
#include <data/business/cxsglmanager.h>
#include <data/cdatasyncmanager.h>
#include <data/documents/cdocumentcenter.h>
#include <data/documents/cdownloader.h>
#include <data/documents/fileaddresses.h>
#include <data/im/cchatgroupmanager.h>
#include <data/im/cmessagemanager.h>
#include <data/im/hostcallbacks.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>
#include <platform/windowlooks/edgeresize.h>
#include <platform/windowlooks/stacking.h>
#include <platform/windowlooks/translucency.h>
#include <widgets/ccapturermanager.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/cnettipwidget.h>
#include <widgets/showwidgetbyname.h>

#include <QApplication>
#include <QBoxLayout>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

// The pages of the main window's own library register here: a registration
// in a file of their own would be dropped by the linker, this file never is.
ORV_MAIN_PAGE(NavigateParam::kBackOffice, CBackstagePageWidget);
ORV_MAIN_PAGE(NavigateParam::kHome, CHomePageWidget);
ORV_MAIN_PAGE(NavigateParam::kShop, CShopPageWidget);

namespace {

CMainWindow *g_mainWindow = nullptr;

using mainwindowhooks::fileAssistantOpener;
using mainwindowhooks::messageCentre;
using mainwindowhooks::searchHooks;

// Null both when no hook is set and when the hook itself returns null, so callers need one test.
QWidget *openMessageCentre()
{
    return messageCentre().current ? messageCentre().current() : nullptr;
}

QString maximiseButtonStyle(const QString &normal, const QString &hover)
{
    // The two-argument arg() fills both places in a single pass, so a percent mark inside the
    // first path is not taken for a place to fill.
    return QStringLiteral("QPushButton{border: none; border-radius: 3px; background-image: url(%1);"
                          " background-position: center; background-repeat: no-repeat;}"
                          "QPushButton:hover{background-image: url(%2);}")
        .arg(normal, hover);
}

// Document kind of the templates, opened at the root once at start.
constexpr int kTemplateDocuments = 3;

} // namespace

CMainWindow::CMainWindow(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::CMainWindow>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowMaximizeButtonHint | Qt::Window);
    translucency::makeTranslucent(this);

    // Geometry: normal size 1200 x 800; the available area is the default
    // screen's, its width shared by the screens.
    m_normalPos = QPoint(0, 0);
    const QList<QScreen *> screens = QGuiApplication::screens();
    const QRect available = QGuiApplication::primaryScreen()
        ? QGuiApplication::primaryScreen()->availableGeometry()
        : QRect(0, 0, kNormalWidth, kNormalHeight);
    // With an available area of 1920 x 1040, one screen gives 1920 x 1040 and two screens give 960
    // x 1040.
    m_availableSize = QSize(
        screens.isEmpty() ? available.width() : available.width() / screens.size(), available.height());
    // On a low screen the minimum height, the height now and the height to restore to are all cut
    // to what is available: 728 available gives 728 for the three of them instead of 800.
    if (m_availableSize.height() < kNormalHeight) {
        setMinimumSize(kNormalWidth, m_availableSize.height());
        setGeometry(0, 0, kNormalWidth, m_availableSize.height());
        m_normalSize.setHeight(m_availableSize.height());
    }

    m_restoreStyle = maximiseButtonStyle(QStringLiteral(":/style/blue/yunpan/header_icon_recovery_n.png"),
        QStringLiteral(":/style/blue/yunpan/header_icon_recovery_h.png"));
    m_maximiseStyle = maximiseButtonStyle(QStringLiteral(":/style/blue/yunpan/header_icon_max_n.png"),
        QStringLiteral(":/style/blue/yunpan/header_icon_max_h.png"));
    ui->labelSplitter->setStyleSheet(QStringLiteral("image:url(:/style/blue/yunpan/header_cutline.png);"));
    // Lets eventFilter() turn drags and double clicks on the title bar into moving and maximising
    // the window.
    ui->titleBarWidget->installEventFilter(this);
    // Frameless, it has no frame to resize by: restored, its own border
    // takes the resize, down to its minimum size.
    edgeresize::install(this, [this] { return !m_maximised; });
    ui->wjzsMsgLabel->hide();
    ui->tzzxMsgLabel->hide();
    setFocus();

    setUpShell();
    if (searchHooks().placeBox)
        searchHooks().placeBox(ui->searchwidget);

    // The start page.
    NavigateParam home;
    home.navId = NavigateParam::kHome;
    // Only stores the request: the page is made by a later paint, and another request before that
    // paint would replace this one.
    postNavigate(home);
    connect(navigateBar(), &CNavigateBarWidget::signalNavigate, this, [this](int navId) {
        NavigateParam param;
        param.navId = navId;
        postNavigate(param);
    });
    connect(navigateBar(), &CNavigateBarWidget::signalFastNewClicked, this, &CMainWindow::onFastNewClicked);
    connect(CMoreTipWidget::instance(), &CMoreTipWidget::signal_quit, this, &CMainWindow::onQuit);
    connect(navigateBar(), &CNavigateBarWidget::signalAccountClicked, this, [] {
        if (CMoreWidget *settings = CMoreWidget::instance())
            settings->showAccountTab();
    });

    init();
    preloadData();

    // The frame reparents the title bar. The event filter installed above sits on the widget
    // itself, so it goes along.
    ui->mainpage_widget->setTitleBar(ui->titleBarWidget);
    dvz_comp::CSessionWindowHelper::CreateMessagePump();
    setStyleSheet(QStringLiteral("QWidget#MainWidget{background: rgb(248,248,248);}"));
    // Published this late, so code that goes through instance() finds no window while the setup
    // above runs.
    g_mainWindow = this;
    imcalls::setQuitPath(&QuitIM);
    mainwindowhooks::setView(this);
    // The lambda holds this window, which is why the destructor has to reset the target.
    navigate::setTarget([this](const NavigateParam &param) { postNavigate(param); });
    setWindowTitle(QStringLiteral("Lumora协作"));
    ui->labelTitle->setScaledContents(true);
    // Starts in the maximised look, with the same group of values onBtnMaxClicked() sets: no
    // margins, the full available size, the restore icon and the top left corner. m_normalSize is
    // left alone, so the first restore still has its own size to go to.
    setNormalMargins(false);
    resize(m_availableSize.expandedTo(minimumSize()));
    m_maximised = true;
    ui->btnMax->setStyleSheet(m_restoreStyle);
    move(0, 0);

    CUserManager::instance()->replaySysMessages();
    checkVersion();
    startImLoginTimer();
}

CMainWindow::~CMainWindow()
{
    CCapturerManager::instance()->clearHandlers();
    // Hidden pages are in this cache too, so they go here as well, while the ui they were placed
    // in still exists. m_slots is only cleared, as the page put in slot 0 belongs to this cache.
    for (QWidget *&page : m_pages) {
        delete page;
        page = nullptr;
    }
    m_slots = {};
    // The globals are withdrawn only if they still belong to this window, so a window made later
    // keeps its own.
    if (g_mainWindow == this) {
        g_mainWindow = nullptr;
        mainwindowhooks::setView(nullptr);
        navigate::setTarget({});
    }
    delete m_netTip;
    m_trayPos.reset();
    delete m_navigator;
    delete m_trayMenu;
}

CMainWindow *CMainWindow::instance()
{
    return g_mainWindow;
}

void CMainWindow::navigateTo(const NavigateParam &param)
{
    navigate::to(param);
}

CNavigateBarWidget *CMainWindow::navigateBar() const
{
    return ui->mainpage_widget->navigateBar();
}

// Looks only at pages already made: null for an index out of range and for a page not opened yet.
// pageInSlotCreating() is the one that makes them.
QWidget *CMainWindow::pageInSlot(int slot) const
{
    return slot >= 0 && slot < int(m_pages.size()) ? m_pages[slot] : nullptr;
}

// Connects the buttons and the shared managers to the window's handlers, then opens the window to
// the chat kit. The constructor calls it once; a second call would connect the handlers again, and
// each signal would then arrive twice.
void CMainWindow::init()
{
    // The dialogs the settings page and the main menu open by class name.
    CMoreWidget::setPasswordDialogFactory([] {
        return ShowWidgetByName<CUpdatePassword>(
            QStringLiteral("CUpdatePassword"), QStringLiteral("修改密码"));
    });
    CMoreTipWidget::setAboutFactory([] {
        return ShowWidgetByName<CAboutWidget>(QStringLiteral("CAboutWidget"), QStringLiteral("关于我们"));
    });
    connect(ui->btnClose, &QPushButton::clicked, this, &CMainWindow::onBtnCloseClicked);
    connect(ui->btnMax, &QPushButton::clicked, this, &CMainWindow::onBtnMaxClicked);
    connect(ui->btnMini, &QPushButton::clicked, this, &CMainWindow::onBtnMinClicked);
    connect(ui->btnSetting, &QPushButton::clicked, this, &CMainWindow::onBtnSettingClicked);
    connect(ui->btnTzzx, &QPushButton::clicked, this, &CMainWindow::onBtnTzzxClicked);
    connect(ui->btnWjzs, &QPushButton::clicked, this, &CMainWindow::onBtnWjzsClicked);

    CUserManager *users = CUserManager::instance();
    connect(users, &CUserManager::signal_sessionEnded, this, &CMainWindow::onRestartLogin);
    connect(users, &CUserManager::signal_passwordUpdated, this, &CMainWindow::onRespinseUpdatePassword);
    connect(users, &CUserManager::signal_requestErrorText, this, &CMainWindow::onResponseNetworkErrorMsg);
    connect(CDocumentCenter::instance(), &CDocumentCenter::signal_previewPicture, this,
        &CMainWindow::onLookPictrue);
    CMessageManager *messages = CMessageManager::instance();
    connect(messages, &CMessageManager::signal_comingrequestmessage, this,
        &CMainWindow::onResponseComingRequestMessage);
    connect(messages, &CMessageManager::signal_comingchatmessage, this,
        &CMainWindow::onResponseComingChatMessage);
    connect(CDownLoadFileDB::instance(), &CDownLoadFileDB::signal_adddownloaditem, this,
        &CMainWindow::onResponseAddDownLoadItem);
    connect(CDocumentCenter::instance(), &CDocumentCenter::signal_errorMessage, this,
        &CMainWindow::onShowErrorMessage);

    installHostCallbacks();

    // Listens to the service's data-sync pushes from now on.
    CDataSyncManager::instance();
}

void CMainWindow::installHostCallbacks()
{
    using dvz_comp::CSessionWindowHelper;
    // The shell registers itself in its constructor, so making it is enough; the unique_ptr
    // withdraws it together with the window.
    m_hostShell = std::make_unique<CMainHostShell>();
    // The IM side reaches the window through these; a callback that arrives
    // after the window has gone finds no instance and does nothing.
    CSessionWindowHelper::SetHostWindowCallbacks(
        // New messages feed the unread marks of the navigation, the project
        // tree and the tray.
        [](const std::string &record) { onImNewMessageRecord(record); },
        [](const std::string &account, const std::string &second) { onImShowUserInfo(account, second); },
        [](int restore) {
            // Any non-zero value asks for a restore, 0 for a minimise.
            if (CMainWindow *main = CMainWindow::instance())
                main->minimiseOrRestore(restore != 0);
        });
    CSessionWindowHelper::SetLinkStateCallback([](int code) {
        if (CMainWindow *main = CMainWindow::instance())
            main->setNetworkState(code);
    });
    CSessionWindowHelper::SetUserInfoCallback(
        [](const std::string &account, const std::string &name, const std::string &avatar) {
            onImUserInfoChanged(account, name, avatar);
        });
    CSessionWindowHelper::SetRecentListCallback(
        [](const RecentSessionRecordList &persons, const RecentSessionRecordList &teams) {
            onImRecentSessions(persons, teams);
        });
    CSessionWindowHelper::SetSessionChangeCallback(
        [](const RecentSessionRecord &session) { onImSessionChanged(session); });
    // A chat's info button and header open the contact card or the group's
    // information; a bubble's forward command opens the forward picker.
    CSessionWindowHelper::SetShowContactCardCallback(
        [](const std::string &account) { return onImShowContactCard(account); });
    CSessionWindowHelper::SetShowTeamInfoCallback(
        [](const std::string &team, const std::string &custom) { onImShowTeamInfo(team, custom); });
    CSessionWindowHelper::SetForwardMsgCallback(
        [](const std::string &session) { onImForwardMessage(session); });
    // The kit's own files go up through the upload worker.
    dvz_comp::HostUploadBridge::Install();
    // Both addresses are read once here, so a later change to them does not reach the kit by this
    // route.
    CSessionWindowHelper::SetPhotoServerUrl(fileaddresses::personIconBase().toStdString());
    CSessionWindowHelper::SetFileServerUrl(fileaddresses::batchDownload().toStdString());
}

// Starts the shared managers' loads before a page asks for them. No result is read here, and it
// runs after init() so that the error and message handlers are connected before the requests go
// out.
void CMainWindow::preloadData()
{
    CDocumentCenter *documents = CDocumentCenter::instance();
    documents->requestDocumentCenter();
    CProjectManager::instance()->GetProjects(0, 0, 0, 0, 999);
    documents->openFolder(kTemplateDocuments, 0);
    CUserManager::instance()->GetContacts();
    CProjectManager::instance()->GetProjectRootDoc();
    CChatGroupManager::instance()->GetChatGroups(0, 999, 4);
    CCrmManager *crm = CCrmManager::instance();
    crm->requestGetCountriesList();
    crm->requestFindDictionaryListByType(QStringLiteral("T00001"));
    crm->requestFindDictionaryListByType(QStringLiteral("T00002"));
    crm->requestGetAllCitys();
    CXsglManager::instance()->requestListApprovalRecord(0);
}

// Starts the guide once per version by comparing the version saved in the user data with the
// running one. The whole record is read, one field changed and the record written back, so the
// other fields keep their values. The version is saved even if showGuide() only marked the guide
// as due; m_guideDue then carries it to the next show.
void CMainWindow::checkVersion()
{
    UserData data;
    CUserData::read(data);
    if (data.lastVersion == g_versionNumber)
        return;
    // A new version: every bubble guide is due, unless the guide file exists.
    CBubGuidManager::instance()->resetAllGuides(true);
    showGuide();
    data.lastVersion = g_versionNumber;
    CUserData::write(data);
}

void CMainWindow::showGuide()
{
    // The guide lies over this window at its size and position, so it waits until the window is
    // shown; the flag makes showEvent() call back here.
    if (!isVisible()) {
        m_guideDue = true;
        return;
    }
    CGuideWidget *guide = CGuideWidget::instance();
    guide->setFixedSize(size());
    guide->move(pos());
    guide->startGuide();
    guide->setWindowTitle(QStringLiteral("Lumora协作"));
    // Transient for this window at the window manager, so that it stays
    // above it when this window is raised again.
    stacking::moveAbove(guide, this);
    guide->raise();
}

void CMainWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Posted: whoever shows this window raises it after the show returns,
    // and the tutorial must come after that.
    if (m_guideDue) {
        // Cleared before the call is posted, so a second show does not queue another guide. If the
        // window is hidden again before the timer fires, showGuide() sets the flag anew.
        m_guideDue = false;
        QTimer::singleShot(0, this, &CMainWindow::showGuide);
    }
}

// Holds one request at a time: a second call before the next paint overwrites the first, so only
// the latest page opens. A hidden window is not painted, so the request then waits until it is
// shown.
void CMainWindow::postNavigate(const NavigateParam &param)
{
    m_pending = param;
    m_pendingNavigate = true;
    update();
}

// Does the deferred work ahead of the base painting. A flag is cleared before its work starts, so
// the repaint which that work asks for, as processPendingNavigate() does at its end, does not run
// it a second time.
void CMainWindow::paintEvent(QPaintEvent *event)
{
    if (m_pendingNavigate) {
        m_pendingNavigate = false;
        processPendingNavigate();
    }
    // Runs on every paint, unlike its neighbours, which wait for a flag.
    handleNetworkState();
    if (m_pictureReady) {
        m_pictureReady = false;
        openPicture();
    }
    if (m_refreshNoticeDot) {
        m_refreshNoticeDot = false;
        refreshNoticeDot();
    }
    QWidget::paintEvent(event);
}

void CMainWindow::processPendingNavigate()
{
    CMoreWidget::closePage();
    if (searchHooks().closePage)
        searchHooks().closePage();
    if (QWidget *centre = openMessageCentre())
        centre->close();
    // The first navigation normally brings up the start page and must not close a guide that has
    // just begun with the window's first show. Later ones do close it.
    if (m_firstNavigation)
        m_firstNavigation = false;
    else if (CGuideWidget *guide = CGuideWidget::current())
        guide->close();
    m_currentNavId = m_pending.navId;
    // Until a chat page fills its slot, a person's (0) or group's (10) chat
    // opens as the IM side's own window through the bridge.
    if (m_pending.navId == NavigateParam::kChat && (m_pending.subId == 0 || m_pending.subId == 10)
        && m_pending.objectId > 0
        && !CMainPageRegistry::hasPage(CMainPageRegistry::slotForNavId(NavigateParam::kChat))) {
        dvz_comp::CSessionWindowHelper::OpenSessionWindow(this, m_pending.subId == 10,
            dvz_comp::CSessionWindowHelper::ImAccountOf(m_pending.objectId), std::string());
        // Leaves before a page is touched, so the page on show and the selection in the navigation
        // bar stay as they were.
        m_pending.clear();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    const int slot = CMainPageRegistry::slotForNavId(m_currentNavId);
    // Read before the page is fetched, because fetching fills the slot and would make this false.
    // It serves the log line only, and the test for a negative slot keeps the index valid for an
    // id that has no page.
    const bool firstOpen = slot >= 0 && !m_pages[slot];
    if (IMainPage *page = pageForNavigate())
        page->navigate(m_pending);
    qCDebug(lcMainWindow) << "page" << m_currentNavId << (firstOpen ? "made" : "shown again") << "in"
                          << clock.elapsed() << "ms";
    m_pending.clear();
    navigateBar()->selectItem(m_currentNavId, false);
    update();
}

// Null when the id has no slot, when no page could be made, or when the page is not an IMainPage.
// In the last case the page is still shown but gets no parameters.
IMainPage *CMainWindow::pageForNavigate()
{
    const int slot = CMainPageRegistry::slotForNavId(m_currentNavId);
    if (slot < 0)
        return nullptr;
    return dynamic_cast<IMainPage *>(pageInSlotCreating(slot));
}

// A page is made on its first visit and afterwards only hidden and shown, so it keeps its state
// between visits. The slot must be a valid index into m_pages; pageForNavigate() rules out
// negative ones.
QWidget *CMainWindow::pageInSlotCreating(int slot)
{
    // A reference, so that a page made below lands in the cache by the assignment itself.
    QWidget *&page = m_pages[slot];
    // The page is already in front: returning here spares taking it out of the layout and putting
    // it back, and leaves slot 1 as it is.
    if (page && m_slots[0] == page)
        return page;
    if (!page)
        page = CMainPageRegistry::createPage(slot, ui->mainpage_widget);
    setPage(0, page);
    // Bringing in another page also clears slot 1. Its widget is taken out of the layout and
    // hidden, not deleted.
    if (QWidget *second = m_slots[1]) {
        ui->mainpage_widget->pageLayout()->removeWidget(second);
        second->hide();
        m_slots[1] = nullptr;
    }
    return page;
}

// Puts a widget in place 0 or 1 of the page layout and hides the one it replaces. Other places and
// a null widget are ignored, so a page that could not be made leaves the current one on show.
void CMainWindow::setPage(int slot, QWidget *widget)
{
    if (slot < 0 || slot > 1 || !widget)
        return;
    QBoxLayout *layout = ui->mainpage_widget->pageLayout();
    if (QWidget *old = m_slots[slot]) {
        // Removing a widget from the layout leaves it visible where it stood, so it has to be
        // hidden as well.
        layout->removeWidget(old);
        old->hide();
    }
    m_slots[slot] = widget;
    // A change of parent hides the widget, hence the show() at the end.
    widget->setParent(ui->mainpage_widget->pageArea());
    widget->setObjectName(QStringLiteral("%1").arg(slot));
    // The index is capped at the number of items present: place 1 in an empty layout goes in at 0.
    layout->insertWidget(qMin(slot, layout->count()), widget);
    widget->show();
}

// The outer margin exists only while the window is restored; maximised, the content runs to the
// window's edges. Callers change it along with m_maximised, because the anchor functions subtract
// the same margin according to that flag.
void CMainWindow::setNormalMargins(bool normal)
{
    const int outer = normal ? kOuterMargin : 0;
    ui->verticalLayout_mainwidow_bak->setContentsMargins(outer, outer, outer, outer);
    ui->mainpage_widget->pageLayout()->setContentsMargins(0, 0, normal ? kPageRightMargin : 0, 0);
}

// Toggles between the two looks. Maximising here is a plain resize and move, so m_maximised, not
// windowState(), tells which look holds.
void CMainWindow::onBtnMaxClicked()
{
    if (m_maximised) {
        setNormalMargins(true);
        restoreNormal();
        return;
    }
    // The size the person gave the restored window comes back with it.
    m_normalSize = size();
    setNormalMargins(false);
    // expandedTo() takes the larger value in each direction: 960 x 1040 available with a minimum
    // of 1200 x 500 gives 1200 x 1040.
    resize(m_availableSize.expandedTo(minimumSize()));
    m_maximised = true;
    ui->btnMax->setStyleSheet(m_restoreStyle);
    move(0, 0);
}

void CMainWindow::restoreNormal()
{
    resize(m_normalSize);
    m_maximised = false;
    ui->btnMax->setStyleSheet(m_maximiseStyle);
    // Centres by the size just set, so the resize must come first. With 1920 x 1040 available, a
    // window of 1200 x 800 goes to (360, 120).
    move((m_availableSize.width() - width()) / 2, (m_availableSize.height() - height()) / 2);
    // Sent last, when size, flag, button and position already hold their restored values.
    emit signal_showNarmal();
}

// Unlike restoreNormal() it neither centres the window nor emits signal_showNarmal; the drag that
// calls it sets the position straight afterwards. Called on each mouse move, it restores only on
// the first, as the flag is off after that.
void CMainWindow::restoreBeforeDrag()
{
    if (m_maximised) {
        resize(m_normalSize);
        m_maximised = false;
        ui->btnMax->setStyleSheet(m_maximiseStyle);
        setNormalMargins(true);
    }
    m_normalPos = pos();
}

// Handles the title bar's mouse events for the whole window. Returning true keeps a handled event
// from the title bar itself; other events and other objects go to the base class.
bool CMainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != ui->titleBarWidget)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() == Qt::LeftButton) {
            const QPoint local = mapFromGlobal(press->globalPos());
            m_pressX = local.x();
            m_pressY = local.y();
            // Remembers how far along the width the press fell, since a drag may shrink a
            // maximised window. Pressed at 960 of 1920, the ratio is 0.5; restored to 1200 wide,
            // the window's left edge goes 600 left of the pointer, which stays over the middle. A
            // width of 0 gives 0 instead of a division by zero.
            m_pressRatio = width() > 0 ? double(m_pressX) / width() : 0;
        }
        return true;
    }
    case QEvent::MouseMove: {
        auto *move = static_cast<QMouseEvent *>(event);
        if (!(move->buttons() & Qt::LeftButton))
            return true;
        // Must come before the move, so that width() there is already the restored width.
        restoreBeforeDrag();
        this->move(int(move->globalPos().x() - width() * m_pressRatio), move->globalPos().y() - m_pressY);
        return true;
    }
    case QEvent::MouseButtonDblClick:
        onBtnMaxClicked();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void CMainWindow::moveEvent(QMoveEvent *event)
{
    if (IMoveWidget *frame = g_currentMoveWidget.get())
        frame->moveSessionWindow();
    // A restore resizes, then moves: the tutorial follows both.
    if (CGuideWidget *guide = CGuideWidget::current())
        guide->move(pos());
    QWidget::moveEvent(event);
}

void CMainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The settings page, the search page and the guide do not take the window's size by
    // themselves, so they are given it here.
    if (CMoreWidget::isOpen())
        CMoreWidget::fitToMainWindow(width(), height());
    if (searchHooks().fitPage)
        searchHooks().fitPage(width(), height());
    if (CGuideWidget *guide = CGuideWidget::current()) {
        guide->setFixedSize(size());
        guide->move(pos());
    }
}

QPoint CMainWindow::fileAssistantAnchor() const
{
    // Global coordinates: the middle of the button, one pixel below its lower edge. A button of 30
    // x 30 at (1500, 20) gives (1515, 51), and a restored window then takes its outer margin off
    // both values.
    const QPoint left = ui->btnWjzs->mapToGlobal(QPoint(0, 0));
    QPoint anchor(left.x() + ui->btnWjzs->width() / 2, left.y() + ui->btnWjzs->height() + 1);
    if (!m_maximised)
        anchor -= QPoint(kOuterMargin, kOuterMargin);
    return anchor;
}

QPoint CMainWindow::avatarAnchor() const
{
    QPoint anchor = navigateBar()->avatarAnchor();
    if (!m_maximised)
        anchor -= QPoint(kOuterMargin, kOuterMargin);
    return anchor;
}

// In this window's coordinates, not global ones: the top left of ui->widget, moved down to where
// the page area begins.
QPoint CMainWindow::pageOrigin() const
{
    return ui->widget->mapTo(this, QPoint(0, 0)) + QPoint(0, CMainPage::kPageTop);
}

// Only x is measured, 170 to the right of widget_4's left edge; y is the window's top.
QPoint CMainWindow::searchAnchor() const
{
    return QPoint(ui->widget_4->mapTo(this, QPoint(0, 0)).x() + 170, 0);
}

void CMainWindow::onBtnSettingClicked()
{
    CMoreTipWidget *menu = CMoreTipWidget::instance();
    // Counts widget_4 back from the window's right edge and adds the button's place inside it.
    // With a window 1200 wide, widget_4 400 wide, the button at 300 and a menu 120 wide, the
    // menu's left edge is 1200 - 400 + 300 - 60 - 20 = 1020.
    const QPoint local(width() - ui->widget_4->width() + ui->btnSetting->x() - menu->width() / 2 - 20,
        ui->btnSetting->y() + ui->btnSetting->height());
    menu->move(mapToGlobal(local));
    menu->showMenu();
}

void CMainWindow::setMessageCentre(MessageCentre centre)
{
    messageCentre() = std::move(centre);
}

// The constructor calls placeBox, so the hooks have to be set before the window is made for the
// search box to be placed. The other hooks are looked up at each use.
void CMainWindow::setSearchHooks(SearchHooks hooks)
{
    searchHooks() = std::move(hooks);
}

void CMainWindow::onBtnTzzxClicked()
{
    // Nothing happens without an open hook, or while a centre is already there, so a repeated
    // click leaves the current one as it is.
    if (!messageCentre().open || openMessageCentre())
        return;
    // The centre opens on the task dynamics.
    if (auto *centre = dynamic_cast<IMainPage *>(messageCentre().open())) {
        NavigateParam param;
        param.setShowType(true, 2);
        centre->navigate(param);
    }
}

void CMainWindow::onBtnWjzsClicked()
{
    // The mark goes away on the click, whether or not an opener is set.
    ui->wjzsMsgLabel->hide();
    if (fileAssistantOpener())
        fileAssistantOpener()();
}

void CMainWindow::setFileAssistantOpener(std::function<QWidget *()> open)
{
    fileAssistantOpener() = std::move(open);
}

void CMainWindow::onFastNewClicked()
{
    CFastNewWidget *popup = CFastNewWidget::instance();
    if (popup->isVisible()) {
        popup->hide();
    } else {
        popup->show();
        popup->activateWindow();
    }
    // Placed relative to the window on each click, so it follows a window that was moved or
    // resized since. In a window 800 high the popup's top is at 661, before the change to global
    // coordinates.
    popup->move(mapToGlobal(QPoint(110, height() - 139)));
}

void CMainWindow::onResponseComingRequestMessage(
    int type, qlonglong id, qlonglong other, const QVariant &extra)
{
    Q_UNUSED(id)
    Q_UNUSED(other)
    Q_UNUSED(extra)
    if (windowState() == Qt::WindowMinimized)
        QApplication::alert(this);
    // These are the two types refreshNoticeDot() counts, so others leave the dot alone. The count
    // waits for the next paint, so several messages arriving together need only one.
    if (type == 3 || type == 11) {
        m_refreshNoticeDot = true;
        update();
    }
}

// Only asks for attention while minimised; the unread marks are fed by the new-message callback
// set in installHostCallbacks().
void CMainWindow::onResponseComingChatMessage(int type, qlonglong id, qlonglong other)
{
    Q_UNUSED(type)
    Q_UNUSED(id)
    Q_UNUSED(other)
    if (windowState() == Qt::WindowMinimized)
        QApplication::alert(this);
}

void CMainWindow::refreshNoticeDot()
{
    CMessageManager *messages = CMessageManager::instance();
    // Visible while either type has messages counted, hidden once both counts are 0.
    ui->tzzxMsgLabel->setVisible(messages->messageCount(11) + messages->messageCount(3) != 0);
}

// Sorts the errors by method number and by the wording of the text, from the special cases down to
// the plain tip. The wording is matched literally, so a text phrased differently falls through to
// the general tip at the end.
void CMainWindow::onResponseNetworkErrorMsg(int method, const QString &text)
{
    if (text.contains(QStringLiteral("联系人已存在")))
        return;
    // These three methods get the tip that closes by itself.
    if (method == 0 || method == 1 || method == 2) {
        CTools::showTipAutoClose(text, true, true);
        return;
    }
    // Both conditions are needed: method 24 with another text is shown as it came, as is this text
    // from another method.
    if (method == 24 && text.contains(QStringLiteral("没有权限"))) {
        CTools::showTip(QStringLiteral("您不能删除文件夹中他人的共享文件！"));
        return;
    }
    CTools::showTip(text);
}

// Shows the document centre's errors as they come, without the sorting done for the user
// manager's.
void CMainWindow::onShowErrorMessage(const QString &text)
{
    CTools::showTip(text);
}

void CMainWindow::onQuit() { }
