#include "cmsgballoonwidget.h"

#include "itrayicon.h"
#include "ui_cmsgballoonwidget.h"

#include <core/cconfigdb.h>
#include <core/processobjects.h>
#include <data/im/cmessagemanager.h>
#include <data/projects/cprojectmanager.h>
#include <data/syncbehaviour.h>
#include <platform/windowlooks/translucency.h>
#include <projects/csummarymanager.h>

#include <QEvent>
#include <QFontMetrics>
#include <QScreen>

namespace {

// behType of the activities that concern a contact (a friend's card).
bool isContactActivity(int behType)
{
    return behType == syncbehaviour::kFriendRequest || behType == syncbehaviour::kFriendAnswered;
}

bool isProjectActivity(int behType)
{
    return behType == 101109001 || behType == 101109002;
}

} // namespace

CMsgBalloonWidget *CMsgBalloonWidget::instance()
{
    static processobjects::Owned<CMsgBalloonWidget> balloon(
        "CMsgBalloonWidget", [] { return new CMsgBalloonWidget; });
    return balloon.get();
}

CMsgBalloonWidget::CMsgBalloonWidget(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::CMsgBalloonWidget>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
        | Qt::WindowStaysOnTopHint | Qt::Tool);
    translucency::makeTranslucent(this, QColor(63, 69, 81));
    setMouseTracking(true);
    setWindowTitle(QStringLiteral("Lumora协作-消息"));
    ui->labelIcon->installEventFilter(this);
    ui->labelMessage->installEventFilter(this);

    m_rollTimer.setInterval(kRollMs);
    m_stayTimer.setInterval(kStayMs);
    m_stayTimer.setSingleShot(true);
    m_fadeTimer.setInterval(kFadeMs);
    connect(&m_rollTimer, &QTimer::timeout, this, &CMsgBalloonWidget::onTimerRoll);
    connect(&m_stayTimer, &QTimer::timeout, this, &CMsgBalloonWidget::onTimerStay);
    connect(&m_fadeTimer, &QTimer::timeout, this, &CMsgBalloonWidget::onTimerClose);
    connect(ui->btnClose, &QPushButton::clicked, this, &CMsgBalloonWidget::onBtnClose);
    connect(ui->btnCloseAll, &QPushButton::clicked, this, &CMsgBalloonWidget::onBtnCloseAllClicked);
    connect(ui->btnNext, &QPushButton::clicked, this, &CMsgBalloonWidget::onBtnNextClicked);
    connect(CMessageManager::instance(), &CMessageManager::signal_comingrwdtmessage, this,
        &CMsgBalloonWidget::onResponseRwdtRequestMessage);
    connect(CSummaryManager::instance(), &CSummaryManager::signal_response_isgointorw, this,
        &CMsgBalloonWidget::onResponseIsGoIntoItem);
    connect(CProjectManager::instance(), &CProjectManager::signal_response_isgointoxm, this,
        &CMsgBalloonWidget::onResponseIsGoIntoXmItem);
}

CMsgBalloonWidget::~CMsgBalloonWidget() = default;

QString CMsgBalloonWidget::shownText() const
{
    return ui->labelMessage->text();
}

bool CMsgBalloonWidget::isBarShown() const
{
    return !ui->xytwidget->isHidden();
}

void CMsgBalloonWidget::onResponseRwdtRequestMessage(const BehSummaryBean &record)
{
    if (!CConfigDB::instance()->balloonTip())
        return;
    m_queue.prepend(record);
    showCurrent();
}

void CMsgBalloonWidget::startFade()
{
    if (!m_fadeTimer.isActive())
        m_fadeTimer.start();
}

void CMsgBalloonWidget::showCurrent()
{
    if (m_queue.isEmpty()) {
        startFade();
        return;
    }
    m_stayTimer.stop();
    m_fadeTimer.stop();
    const QFontMetrics metrics(ui->labelMessage->font());
    ui->labelMessage->setText(metrics.elidedText(m_queue.first().descript, Qt::ElideRight, kTextWidth));
    m_opacity = 1.0;
    setWindowOpacity(m_opacity);
    if (m_queue.size() == 1) {
        ui->xytwidget->hide();
        m_height = kSingleHeight;
        m_stayTimer.start();
    } else {
        ui->xytwidget->show();
        m_height = kSeveralHeight;
    }
    setFixedHeight(m_height);
    if (!isVisible())
        popUp();
}

void CMsgBalloonWidget::popUp()
{
    // The available area of the screen the tray sits on, as it is now.
    QScreen *screen = trayScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    const QRect whole = screen ? screen->geometry() : area;
    m_x = area.x() + area.width() - width() - 10;
    m_targetY = area.y() + area.height() - m_height - 19;
    m_y = whole.y() + whole.height();
    move(m_x, m_y);
    showNormal();
    m_rollTimer.start();
}

void CMsgBalloonWidget::onTimerRoll()
{
    m_y -= 2;
    move(m_x, m_y);
    if (m_targetY >= m_y)
        m_rollTimer.stop();
}

void CMsgBalloonWidget::onTimerStay()
{
    m_stayTimer.stop();
    if (m_queue.size() == 1) {
        m_queue.clear();
        startFade();
    }
}

void CMsgBalloonWidget::onTimerClose()
{
    m_opacity -= 0.05;
    if (m_opacity <= 0.0001) {
        m_fadeTimer.stop();
        m_rollTimer.stop();
        hide();
        return;
    }
    setWindowOpacity(m_opacity);
}

void CMsgBalloonWidget::onBtnClose()
{
    if (!m_queue.isEmpty())
        m_queue.removeFirst();
    showCurrent();
}

void CMsgBalloonWidget::onBtnNextClicked()
{
    onBtnClose();
}

void CMsgBalloonWidget::onBtnCloseAllClicked()
{
    m_queue.clear();
    showCurrent();
}

bool CMsgBalloonWidget::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == ui->labelIcon || watched == ui->labelMessage)
        && event->type() == QEvent::MouseButtonPress) {
        openCurrent();
        onBtnNextClicked();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CMsgBalloonWidget::openCurrent()
{
    if (m_queue.isEmpty())
        return;
    emit signal_showWindow();
    const BehSummaryBean &record = m_queue.first();
    if (isContactActivity(record.behType)) {
        emit signal_navigate(navigateParamFor(record, true));
        return;
    }
    m_pending = record;
    m_hasPending = true;
    if (isProjectActivity(record.behType))
        CProjectManager::instance()->IsGoIntoXm(record.taskId, 0, true);
    else
        CSummaryManager::instance()->isGetIntoItem(record.itemId, false);
}

void CMsgBalloonWidget::onResponseIsGoIntoXmItem(qlonglong id, int result)
{
    if (isVisible() && m_hasPending && id == m_pending.taskId && result == 0)
        navigateToPending();
}

void CMsgBalloonWidget::onResponseIsGoIntoItem(qlonglong id, int result)
{
    if (isVisible() && m_hasPending && id == m_pending.itemId && result == 0)
        navigateToPending();
}

void CMsgBalloonWidget::navigateToPending()
{
    const BehSummaryBean record = m_pending;
    m_pending = BehSummaryBean();
    m_hasPending = false;
    emit signal_navigate(navigateParamFor(record, false));
}

NavigateParam CMsgBalloonWidget::navigateParamFor(const BehSummaryBean &record, bool contact)
{
    NavigateParam param;
    if (contact) {
        param.navId = NavigateParam::kContacts;
        param.subId = 2;
        param.objectId = record.belongToResId;
        param.payload[0] = 1;
        return param;
    }
    switch (record.tCategory) {
    case 0: // a project's task
        param.navId = NavigateParam::kProjects;
        param.subId = 1;
        param.objectId = record.childTaskId != 0 ? record.childTaskId : record.taskId;
        param.payload[0] = 1;
        param.payload[2] = record.summaryId;
        param.payload[3] = record.itemId;
        break;
    case 5: // a company's task
        param.navId = NavigateParam::kCompany;
        param.subId = 12;
        param.objectId = record.taskId;
        param.payload[0] = 1;
        param.payload[1] = 1;
        param.payload[3] = record.summaryId;
        param.payload[4] = record.itemId;
        break;
    default:
        param.objectId = 0;
        break;
    }
    return param;
}
