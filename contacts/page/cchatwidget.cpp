#include <contacts/page/cchatwidget.h>

#include <app/imsdk/session_window_helper.h>
#include <data/cusermanager.h>
#include <widgets/cflowwindowmanager.h>

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

using dvz_comp::CSessionWindowHelper;

CChatWidget::CChatWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CChatWidget"));
    resize(652, 550);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *back = new QWidget(this);
    back->setObjectName(QStringLiteral("backwidget"));
    back->setAttribute(Qt::WA_StyledBackground, true);
    back->setStyleSheet(QStringLiteral("QWidget#backwidget{background-color:#edeff5;}"));
    layout->addWidget(back);
    auto *grid = new QGridLayout(back);
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    auto *label = new QLabel(back);
    label->setObjectName(QStringLiteral("label"));
    label->setFixedSize(120, 120);
    label->setStyleSheet(QStringLiteral("background:transparent;"));
    label->setPixmap(QPixmap(QStringLiteral(":/style/blue/wushuju/message_icon.png")));
    label->setScaledContents(true);
    grid->addWidget(label, 0, 0, Qt::AlignCenter);
    connect(CFlowWindowManager::instance(), &CFlowWindowManager::signal_closeflowwindow, this,
        &CChatWidget::onResponseCloseFlowWindow);
}

CChatWidget::~CChatWidget() = default;

QRect CChatWidget::sessionWindowRect() const
{
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    return QRect(origin.x() + 5, origin.y() + 3, width() - 5, height() - 9);
}

void CChatWidget::moveSessionWindow()
{
    const QRect rect = sessionWindowRect();
    CSessionWindowHelper::SetSessionWindowPos(rect.x(), rect.y(), rect.width(), rect.height());
}

void CChatWidget::onBtnFriendClicked(qint64 id, bool team)
{
    g_currentMoveWidget.set(this);
    const std::string account = QString::number(id).toLocal8Bit().toStdString();
    CSessionWindowHelper::OpenSessionWindow(this, team, account, std::string());
    if (!team) {
        CUserManager *users = CUserManager::instance();
        PersonBean peer;
        // The assistant and the user's own chat keep the window's own title.
        if (!users->isCurrentUser(id) && users->selfPersonBean()->id != id
            && users->personById(id, peer, false)) {
            CSessionWindowHelper::SetSessionAccountText(peer.username.toLocal8Bit().toStdString());
            CSessionWindowHelper::SetPeerName(peer.displayName().toUtf8().toStdString());
        }
    }
    moveSessionWindow();
}

void CChatWidget::onResponseCloseFlowWindow()
{
    if (isVisible())
        CSessionWindowHelper::ShowSessionWindow(true);
}

void CChatWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    moveSessionWindow();
}

void CChatWidget::hideEvent(QHideEvent *event)
{
    CSessionWindowHelper::ShowSessionWindow(false);
    QWidget::hideEvent(event);
}
