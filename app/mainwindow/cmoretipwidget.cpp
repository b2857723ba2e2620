/*
 * Turns clicks on the menu rows into actions and carries a log-out through to the end of the run.
 * Releases on the rows arrive in eventFilter, which picks the action and then hides the menu,
 * except for log-out. That path raises m_loggingOut, sends the request, rewrites the saved login
 * data and starts a timer. The service's answer and the timer both lead to endRunAfterLogout, and
 * the first to arrive ends the run.
 */
#include "cmoretipwidget.h"

#include "cmainwindow.h"
#include "cmorewidget.h"
#include "ui_cmoretipwidget.h"
#include <app/imhost/imcalls.h>

#include <core/cconfigmanager.h>
#include <core/cuserdata.h>
#include <core/methodtype.h>
#include <data/documents/cofficehelper.h>
#include <data/im/cmessagemanager.h>
#include <data/organisation/cusermanager.h>
#include <platform/windowlooks/stacking.h>
#include <platform/windowlooks/translucency.h>
#include <widgets/keyboard/keyclicks.h>
#include <widgets/popupdismissal.h>

#include <QDateTime>
#include <QMouseEvent>
#include <QTimer>

namespace {

CMoreTipWidget *g_menu = nullptr;
std::function<QWidget *()> g_aboutFactory;

// The tag of the log-out request, so that its answer is known as ours.
const QString kLogoutTag = QStringLiteral("mainMenuLogout");

} // namespace

CMoreTipWidget *CMoreTipWidget::instance()
{
    if (!g_menu)
        g_menu = new CMoreTipWidget;
    return g_menu;
}

void CMoreTipWidget::destroyInstance()
{
    // The destructor resets g_menu, so the next instance() builds a fresh menu. Deleting null does
    // nothing.
    delete g_menu;
}

void CMoreTipWidget::setAboutFactory(std::function<QWidget *()> factory)
{
    g_aboutFactory = std::move(factory);
}

CMoreTipWidget::CMoreTipWidget()
    : ui(std::make_unique<Ui::CMoreTipWidget>())
    , m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
    , m_logoutTimer(new QTimer(this))
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
    translucency::makeTranslucent(this);
    ui->morewidget->setStyleSheet(
        QStringLiteral("QWidget#morewidget{border-image: url(:/style/blue/dingbutools/settings_bg.png);}"));
    for (QWidget *row : {ui->zhszWidget, ui->sybzWidget, ui->gywmWidget, ui->xmsWidget, ui->xzWidget,
             ui->tcdlWidget, ui->xsjcWidget})
        row->installEventFilter(this);
    // A menu: the arrow keys walk its rows as they stand, Return takes one.
    new MenuRowKeys(this,
        {ui->zhszWidget, ui->xsjcWidget, ui->sybzWidget, ui->gywmWidget, ui->xmsWidget, ui->xzWidget,
            ui->tcdlWidget});
    connect(ui->shareButton, &QPushButton::clicked, this, &CMoreTipWidget::onBtnShareClicked);
    m_logoutTimer->setSingleShot(true);
    m_logoutTimer->setInterval(kLogoutWaitMs);
    connect(m_logoutTimer, &QTimer::timeout, this, &CMoreTipWidget::endRunAfterLogout);
    connect(CUserManager::instance(), &CUserManager::signal_response_loginout, this,
        &CMoreTipWidget::onResponseLoginOut);
    hide();
}

CMoreTipWidget::~CMoreTipWidget()
{
    if (g_menu == this)
        g_menu = nullptr;
}

void CMoreTipWidget::setClock(std::function<qint64()> clock)
{
    m_clock = std::move(clock);
}

void CMoreTipWidget::setLogoutWait(int ms)
{
    m_logoutTimer->setInterval(ms);
}

void CMoreTipWidget::showMenu()
{
    // Kept above the main window: a tool window without an owner is owned by
    // a hidden window of the program, and the window manager may leave it
    // under a main window that fills the screen and has the focus.
    stacking::keepAbove(this, CMainWindow::instance());
    show();
    raise();
    activateWindow();
    const PersonBean user = CUserManager::instance()->currentUserInfo().curUser;
    ui->labelIcon->setUserId(user.id);
    const QString name = user.displayName();
    // The label shows a name that is too wide with an ellipsis, so the tooltip carries it in full.
    ui->labelName->setText(
        ui->labelName->fontMetrics().elidedText(name, Qt::ElideRight, ui->labelName->width()));
    ui->labelName->setToolTip(name);
}

// One guard shared by settings, about, share and log-out. After a click accepted at 10000 ms, one
// at 10500 is refused and one at 10501 passes. A refused click does not move the mark, so fast
// clicking cannot prolong the wait. The absolute difference keeps a clock set far back from
// blocking clicks until it catches up.
bool CMoreTipWidget::acceptClick()
{
    const qint64 now = m_clock();
    if (qAbs(now - m_lastClick) <= kClickGuardMs)
        return false;
    m_lastClick = now;
    return true;
}

// The menu stays up during a log-out even when it loses activation.
bool CMoreTipWidget::event(QEvent *event)
{
    if (dismissesPopup(event) && !m_loggingOut)
        hide();
    return QWidget::event(event);
}

bool CMoreTipWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    if (watched == ui->zhszWidget) {
        on_settingBtn_clicked();
    } else if (watched == ui->xsjcWidget) {
        if (CMainWindow *main = CMainWindow::instance())
            main->showGuide();
    } else if (watched == ui->sybzWidget) {
        openWebUrl(g_helpCenterUrl);
    } else if (watched == ui->gywmWidget) {
        on_aboutBtn_clicked();
    } else if (watched == ui->xmsWidget) {
        navigate::to(navigate::chatWith(CUserManager::instance()->selfPersonBean()->id));
        CMessageManager::instance()->clearMessage(6, 1);
    } else if (watched == ui->xzWidget) {
        openWebUrl(g_dlwebUrl);
    } else if (watched == ui->tcdlWidget) {
        // Returns ahead of the common hide() below, since the answer is still awaited.
        on_loginOut_clicked();
        event->accept();
        return true;
    } else {
        return QWidget::eventFilter(watched, event);
    }
    event->accept();
    hide();
    return true;
}

void CMoreTipWidget::on_settingBtn_clicked()
{
    if (!acceptClick())
        return;
    if (CMoreWidget *settings = CMoreWidget::instance())
        settings->showAccountTab();
}

void CMoreTipWidget::on_aboutBtn_clicked()
{
    if (!acceptClick())
        return;
    if (!g_aboutFactory)
        return;
    if (QWidget *about = g_aboutFactory())
        about->show();
}

void CMoreTipWidget::onBtnShareClicked()
{
    if (!acceptClick())
        return;
    openWebUrl(g_dlwebUrl);
    hide();
}

void CMoreTipWidget::on_loginOut_clicked()
{
    if (m_loggingOut || !acceptClick())
        return;
    // Raised before the request goes out, because onResponseLoginOut ignores answers while it is
    // down.
    m_loggingOut = true;
    CUserManager::instance()->Logout(kLogoutTag);

    // The data is read, changed and written back as a whole, so fields not touched here keep their
    // values.
    UserData data;
    CUserData::read(data);
    // Only a flag that says "0" forgets the password: an empty or unknown
    // flag (an older or damaged file) keeps what the user saved.
    if (data.rememberFlag == QLatin1String("0"))
        data.password.clear();
    data.autoLoginFlag = QStringLiteral("0");
    CUserData::write(data);

    // The run ends once the service has answered, or after the wait.
    m_logoutTimer->start();
}

// The reply's content is not examined, so a refusal ends the run as well. The tag keeps out
// answers to log-out requests made elsewhere.
void CMoreTipWidget::onResponseLoginOut(const QVariant &tag, const QVariantMap &reply)
{
    Q_UNUSED(reply)
    if (!m_loggingOut || tag.toString() != kLogoutTag)
        return;
    endRunAfterLogout();
}

void CMoreTipWidget::endRunAfterLogout()
{
    // A single-shot timer is already inactive when it fires, so m_loggingOut is what lets the
    // timeout through. Once the run has been ended from here both are down, and a late call does
    // nothing.
    if (!m_logoutTimer->isActive() && !m_loggingOut)
        return;
    m_logoutTimer->stop();
    m_loggingOut = false;
    emit signal_quit();
    imcalls::endRun(true);
}
