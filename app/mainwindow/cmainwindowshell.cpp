// The main window's side that faces the desktop shell and the end of a run:
// timers, the tray icon and menu, closing and minimising, showing the window
// again, the network and log-in notices and the restarts.
#include "cmainwindow.h"

#include "cnavigatebarwidget.h"
#include "ui_cmainwindow.h"
#include <app/guide/cguidewidget.h>
#include <app/imhost/imcalls.h>

#include <app/tray/cmsgballoonwidget.h>
#include <app/tray/csysnaviwidget.h>
#include <app/tray/ctraypos.h>
#include <app/tray/itrayicon.h>

#include <core/cconfigdb.h>
#include <core/cdownloadfiledb.h>
#include <core/cuserdata.h>
#include <data/im/cmessagemanager.h>
#include <data/organisation/cusermanager.h>
#include <widgets/ctools.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/dialogs/cnettipwidget.h>
#include <widgets/dialogs/ctipwidget.h>
#include <widgets/showwidgetbyname.h>

#include <QCryptographicHash>
#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindowStateChangeEvent>

namespace {

// Read at the moment a timer is started, so a change made by setTiming affects later starts and
// not a wait already running.
CMainWindow::Timing g_timing;
// Empty unless setTrayProbe has given one; trayAvailable then takes its answer in place of Qt's.
std::function<bool()> g_trayProbe;

} // namespace

// Builds what the slots below rely on. The order matters: the menu must exist before the icon is
// given it, and the navigator before its icon can be asked for. The timers are only created and
// wired here; startImLoginTimer and the slots start them.
void CMainWindow::setUpShell()
{
    m_downloadTimer = new QTimer(this);
    m_passwordTimer = new QTimer(this);
    m_imLoginTimer = new QTimer(this);
    m_restartPauseTimer = new QTimer(this);
    // Only these two timers stop by themselves. The download and password timers repeat, which is
    // why onTimerXzMsg and onTimerUpDate2 begin by stopping them.
    m_imLoginTimer->setSingleShot(true);
    m_restartPauseTimer->setSingleShot(true);
    connect(m_downloadTimer, &QTimer::timeout, this, &CMainWindow::onTimerXzMsg);
    connect(m_passwordTimer, &QTimer::timeout, this, &CMainWindow::onTimerUpDate2);
    connect(m_imLoginTimer, &QTimer::timeout, this, &CMainWindow::onTimerInitOver);
    // The pause before a password restart waits without blocking the loop.
    connect(m_restartPauseTimer, &QTimer::timeout, this, [] { imcalls::endRun(true); });

    // Neither the menu nor the navigator below is given a parent, so Qt's child clean-up of this
    // window does not free them.
    m_trayMenu = new QMenu;
    connect(m_trayMenu->addAction(QStringLiteral("打开主面板")), &QAction::triggered, this,
        &CMainWindow::onControlAction);
    m_trayMenu->addSeparator();
    connect(m_trayMenu->addAction(QStringLiteral("设置")), &QAction::triggered, this,
        &CMainWindow::onSettingAction);
    connect(m_trayMenu->addAction(QStringLiteral("意见反馈")), &QAction::triggered, this,
        &CMainWindow::onOpinionAction);
    connect(m_trayMenu->addAction(QStringLiteral("退出")), &QAction::triggered, this,
        &CMainWindow::onBtnQuitSelected);

    // The one tray icon is the navigator's; its menu and clicks are ours.
    m_navigator = new CSysNaviWidget;
    m_navigator->hide();
    connect(m_navigator, &CSysNaviWidget::signal_showWindow, this, &CMainWindow::onShowWindow);
    connect(m_navigator, &CSysNaviWidget::signal_navigate, this, &CMainWindow::postNavigate);
    // The navigator may have no icon, or one without a QSystemTrayIcon behind it. m_tray is then
    // null and no menu or click is wired, so onBtnQuitSelected has to test it before use.
    ITrayIcon *icon = m_navigator->trayIcon();
    m_tray = icon ? icon->systemTrayIcon() : nullptr;
    if (m_tray) {
        m_tray->setContextMenu(m_trayMenu);
        connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            // A single click shows the window and opens the navigator's latest entry; a double
            // click reason only shows the window. A context click matches neither test and is left
            // to the menu set above.
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                showMainWindow();
            if (reason == QSystemTrayIcon::Trigger)
                m_navigator->openLatestEntry();
        });
    }
    m_trayPos = std::make_unique<CMsgTrayPos>(
        this, [this](int wParam, int message, int lParam) { onTrayMessage(wParam, message, lParam); }, 1,
        CMsgTrayPos::kTrayMessage);
    // The lambda keeps the bare icon pointer, so the icon must live as long as the tracker may ask
    // for its place. Without an icon the answer is an empty rectangle.
    m_trayPos->setIconGeometry([icon] { return icon ? icon->geometry() : QRect(); });
    if (QSystemTrayIcon::isSystemTrayAvailable())
        m_trayPos->start();

    CMsgBalloonWidget *balloon = CMsgBalloonWidget::instance();
    connect(balloon, &CMsgBalloonWidget::signal_showWindow, this, &CMainWindow::onShowWindow);
    connect(balloon, &CMsgBalloonWidget::signal_navigate, this, &CMainWindow::postNavigate);
    balloon->hide();
}

// Opens the navigator panel while the mouse rests on the tray icon. A panel without entries is not
// brought up, and a message that comes before the navigator exists is dropped.
void CMainWindow::onTrayMessage(int wParam, int message, int lParam)
{
    Q_UNUSED(wParam)
    if (message != CMsgTrayPos::kTrayMessage || !m_navigator)
        return;
    if (lParam == CMsgTrayPos::kMouseHover) {
        if (m_navigator->entryCount() > 0) {
            m_navigator->show();
            m_navigator->raise();
        }
    } else if (lParam == CMsgTrayPos::kMouseLeave) {
        // Moving from the icon onto the panel must not close it. The panel has no parent, so its
        // geometry is in screen coordinates and can be compared with the cursor position directly.
        if (!m_navigator->geometry().contains(QCursor::pos()))
            m_navigator->hide();
    }
}

void CMainWindow::setTiming(const Timing &timing)
{
    g_timing = timing;
}

// setTiming has to be called before this to change the wait for the IM login.
void CMainWindow::startImLoginTimer()
{
    m_imLoginTimer->start(g_timing.imLoginMs);
}

bool CMainWindow::trayAvailable()
{
    return g_trayProbe ? g_trayProbe() : QSystemTrayIcon::isSystemTrayAvailable();
}

void CMainWindow::setTrayProbe(std::function<bool()> probe)
{
    g_trayProbe = std::move(probe);
}

// The order of the tests decides the outcome: the exit preference quits at once without asking
// about the tray, a desktop without a tray gets the question, and only then is the window hidden.
void CMainWindow::onBtnCloseClicked()
{
    if (CConfigDB::instance()->exitOnClose()) {
        onBtnQuitSelected();
        return;
    }
    if (!trayAvailable()) {
        askQuitWithoutTray();
        return;
    }
    hide();
    imcalls::showSessionWindow(false);
    // The flag and the navigator's note go together; showMainWindow takes both back.
    m_hiddenToTray = true;
    m_navigator->setMainWindowHidden(true);
}

// The preference says "to the tray", but the desktop has none: nothing
// could bring a hidden window back, so the user chooses between quitting and
// the taskbar.
void CMainWindow::askQuitWithoutTray()
{
    auto *tip = qobject_cast<CTipWidget *>(
        ShowWidgetByName<CTipWidget>(QStringLiteral("CTipWidget"), QStringLiteral("提示")));
    if (!tip)
        return;
    tip->setMessage(QStringLiteral("当前桌面没有系统托盘，窗口隐藏后将无法找回。是否退出程序？"));
    tip->setButtonText(QStringLiteral("最小化"), QStringLiteral("退出"));
    connect(tip, &CTipWidget::signal_okclicked, this, &CMainWindow::onBtnQuitSelected);
    // Only the 最小化 button minimises: the question's × (and Escape) sends
    // the same cancel, and means "neither" here.
    if (auto *minimise = tip->findChild<QPushButton *>(QStringLiteral("btnCancel")))
        connect(minimise, &QPushButton::clicked, this, &CMainWindow::onBtnMinClicked);
}

void CMainWindow::onBtnMinClicked()
{
    setWindowState(windowState() | Qt::WindowMinimized);
    showMinimized();
}

// Brings the window back from the tray, from the taskbar or from behind other windows. A minimised
// window still counts as visible in Qt, so it passes the first test and needs the separate one for
// its state.
void CMainWindow::showMainWindow()
{
    if (!isVisible() || m_hiddenToTray) {
        hide();
        show();
        m_hiddenToTray = false;
        if (m_navigator)
            m_navigator->setMainWindowHidden(false);
    }
    if (windowState() & Qt::WindowMinimized)
        showNormal();
    raise();
    activateWindow();
}

void CMainWindow::minimiseOrRestore(bool restore)
{
    if (restore)
        showMainWindow();
    else
        onBtnMinClicked();
}

void CMainWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange) {
        auto *change = static_cast<QWindowStateChangeEvent *>(event);
        if (change->oldState() == Qt::WindowMinimized)
            setWindowIcon(QIcon(QStringLiteral(":/style/blue/logo_32X32.png")));
    }
    QWidget::changeEvent(event);
}

void CMainWindow::onControlAction()
{
    onShowWindow();
}

void CMainWindow::onShowWindow()
{
    CWidgetManager *windows = CWidgetManager::instance();
    if (windows->isPopupActive())
        windows->dismissShade(false);
    showMainWindow();
}

// Does what onShowWindow does and also closes the tutorial, which stands above the window. It then
// emits the navigation bar's own signal, so whatever is connected there serves the tray entry too.
void CMainWindow::onSettingAction()
{
    CWidgetManager *windows = CWidgetManager::instance();
    if (windows->isPopupActive())
        windows->dismissShade(false);
    if (CGuideWidget *guide = CGuideWidget::current())
        guide->close();
    showMainWindow();
    emit navigateBar()->signalAccountClicked();
}

void CMainWindow::onOpinionAction()
{
    onShowWindow();
    onBtnAddFriendClicked();
}

void CMainWindow::onBtnAddFriendClicked()
{
    postNavigate(navigate::chatWith(CUserManager::instance()->selfPersonBean()->id));
    CMessageManager::instance()->clearMessage(6, 1);
}

// The icon goes first, so it does not linger in the tray while the run ends. The false asks for an
// end without the restart that onReStart requests.
void CMainWindow::onBtnQuitSelected()
{
    if (m_tray)
        m_tray->hide();
    imcalls::endRun(false);
}

void CMainWindow::onReStart()
{
    imcalls::endRun(true);
}

// The first call raises the flag and later ones return, so repeated calls do not pile up notices.
// showRestartNotice has no such guard of its own.
void CMainWindow::onRestartLogin()
{
    if (m_reloginShown)
        return;
    m_reloginShown = true;
    showRestartNotice(QStringLiteral("长期未操作软件，系统将自动跳转到登录页面，请重新登录。"));
}

// Offers no way back to work: 确定 restarts the program, while 取消 or a press on the shade quits it.
void CMainWindow::showRestartNotice(const QString &text)
{
    auto *tip = qobject_cast<CTipWidget *>(
        ShowWidgetByName<CTipWidget>(QStringLiteral("CTipWidget"), QStringLiteral("提示")));
    if (!tip)
        return;
    tip->setMessage(text);
    tip->setButtonText(QStringLiteral("取消"), QStringLiteral("确定"));
    connect(tip, &CTipWidget::signal_okclicked, this, &CMainWindow::onReStart);
    connect(tip, &CTipWidget::signal_cancelclicked, this, &CMainWindow::onBtnQuitSelected);
    // The window manager is shared and not tied to one notice, so a plain connect would add
    // another call with each notice. Qt can recognise such a duplicate for a member function but
    // not for a lambda.
    connect(CWidgetManager::instance(), &CWidgetManager::signal_closebypressshade, this,
        &CMainWindow::onBtnQuitSelected, Qt::UniqueConnection);
}

// Stores 0 as 2, 200 as 3 and anything else, say 403, as 1. The shift is needed because 0 in
// m_networkState means that nothing is waiting. A second code that comes before the first is
// handled replaces it.
void CMainWindow::setNetworkState(int code)
{
    if (code == 0)
        m_networkState = 2;
    else if (code == 200)
        m_networkState = 3;
    else
        m_networkState = 1;
    update();
}

void CMainWindow::handleNetworkState()
{
    // Taken and cleared before a notice is shown, so a further call finds 0 and does not show it
    // twice.
    const int state = m_networkState;
    m_networkState = 0;
    if (state == 1) {
        showRestartNotice(QStringLiteral("您的账号正在其他电脑上登录，请重新登录。"));
    } else if (state == 2 || state == 3) {
        // One tip serves both the lost and the regained link: while it is alive and enabled only
        // its state changes. The QPointer turns null by itself once the tip is deleted, and a new
        // one is then asked for.
        if (!m_netTip || !m_netTip->isEnabled())
            m_netTip = qobject_cast<CNetTipWidget *>(
                ShowWidgetByName<CNetTipWidget>(QStringLiteral("CNetTipWidget"), QStringLiteral("提示")));
        if (m_netTip)
            m_netTip->setNetState(state);
    }
}

// A successful change leads to the restart through two timers. With the default timing the tick
// takes 1000 ms and the pause 3000 ms, so the run ends about 4000 ms after the answer. A refused
// change starts nothing.
void CMainWindow::onRespinseUpdatePassword(const QString &tag, bool ok, const QString &message)
{
    Q_UNUSED(tag)
    Q_UNUSED(message)
    if (!ok)
        return;
    CTools::showTip(QStringLiteral("修改密码成功，三秒后退出，请重新登录"));
    m_restartAfterPassword = true;
    m_passwordTimer->start(g_timing.passwordTickMs);
}

void CMainWindow::onTimerUpDate2()
{
    m_passwordTimer->stop();
    if (!m_restartAfterPassword)
        return;
    m_restartAfterPassword = false;
    m_restartPauseTimer->start(g_timing.restartPauseMs);
}

// The wait counts from the first item of a burst: downloads at 0, 500 and 1500 ms light the dot
// once, at 2000 ms. Starting the running timer anew would put the dot off with each item.
void CMainWindow::onResponseAddDownLoadItem(const DownloadFileInfo &info)
{
    Q_UNUSED(info)
    if (!m_downloadTimer->isActive())
        m_downloadTimer->start(g_timing.downloadNoticeMs);
}

void CMainWindow::onTimerXzMsg()
{
    m_downloadTimer->stop();
    ui->wjzsMsgLabel->show();
}

// The user is read when the timer fires, not when it was started.
void CMainWindow::onTimerInitOver()
{
    const PersonBean user = CUserManager::instance()->currentUserInfo().curUser;
    imcalls::loginIm(QStringLiteral("%1").arg(user.id), user.username);
}

void CMainWindow::onLookPictrue(const QByteArray &data)
{
    // No bytes: the picture could not be fetched.
    if (data.isEmpty()) {
        CTools::showTip(QStringLiteral("图片加载失败，请稍后重试"));
        return;
    }
    // Each picture under a name of its own (its digest), so that a second
    // picture never shows the first one's file.
    const QString folder = QFileInfo(CUserData::cachePath(0)).absolutePath();
    const QString name = QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
    {
        // Held over the path and the writing together, so openPicture cannot pick up a path whose
        // file is still half written.
        QMutexLocker lock(&m_pictureLock);
        m_picturePath = QDir(folder).filePath(QStringLiteral("picture_%1").arg(name));
        // An equal digest is taken to mean equal bytes, so an existing file is reused. This relies
        // on the removal below: a file cut short by a failed write would otherwise pass for the
        // whole picture next time.
        if (!QFileInfo::exists(m_picturePath)) {
            QFile file(m_picturePath);
            if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
                file.remove();
                CTools::showTip(QStringLiteral("图片保存失败"));
                return;
            }
        }
    }
    m_pictureReady = true;
    update();
}

// Copies the path and releases the lock before the preview starts, so the preview does not hold up
// a picture being stored.
void CMainWindow::openPicture()
{
    QString path;
    {
        QMutexLocker lock(&m_pictureLock);
        path = m_picturePath;
    }
    imcalls::previewImage(path);
}
