#include <contacts/page/cchatwidget.h>

#include <app/imhost/imsdk/session_window_helper.h>
#include <data/organisation/cusermanager.h>
#include <widgets/cflowwindowmanager.h>
#include <widgets/dialogs/cshadewidget.h>

#include <algorithm>

#include <QChildEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>
#include <core/screenpictures.h>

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
    label->setPixmap(screenpictures::load(QStringLiteral(":/style/blue/wushuju/message_icon.png")));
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
    m_chatId = id;
    m_chatTeam = team;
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
    if (isVisible() && !isCovered())
        CSessionWindowHelper::ShowSessionWindow(true);
}

void CChatWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    moveSessionWindow();
}

void CChatWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    watchMainWindow();
    if (m_chatId != 0)
        QMetaObject::invokeMethod(this, &CChatWidget::restoreChat, Qt::QueuedConnection);
}

void CChatWidget::restoreChat()
{
    if (!isVisible() || m_chatId == 0 || isCovered())
        return;
    // A chat the user closed meanwhile stays closed.
    const std::string account = QString::number(m_chatId).toLocal8Bit().toStdString();
    const auto &find = dvz_comp::SessionWindowHooks::Get().findSessionBox;
    if (!find || !find(account)) {
        m_chatId = 0;
        return;
    }
    onBtnFriendClicked(m_chatId, m_chatTeam);
}

void CChatWidget::watchMainWindow()
{
    QWidget *top = window();
    if (top == this || top == m_watchedWindow)
        return;
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = top;
    top->installEventFilter(this);
    for (QObject *child : top->children()) {
        if (child->isWidgetType())
            child->installEventFilter(this);
    }
}

bool CChatWidget::isCovered() const
{
    QWidget *top = m_watchedWindow;
    if (!top || !isVisible())
        return false;
    // The main window's own child that holds the area, and the panels laid
    // over it after it (children later in the list are stacked above).
    const QObjectList &children = top->children();
    int holder = -1;
    for (int i = 0; i < children.size(); ++i) {
        auto *widget = qobject_cast<QWidget *>(children.at(i));
        if (widget && widget->isAncestorOf(this)) {
            holder = i;
            break;
        }
    }
    if (holder < 0)
        return false;
    const QRect area(mapTo(top, QPoint(0, 0)), size());
    const auto over = [&area, top](const QWidget *widget) {
        return widget && !widget->isWindow() && widget->isVisible()
            && QRect(widget->mapTo(top, QPoint(0, 0)), widget->size()).intersects(area);
    };
    for (int i = holder + 1; i < children.size(); ++i) {
        auto *widget = qobject_cast<QWidget *>(children.at(i));
        if (!over(widget))
            continue;
        // A dialog's shade alone leaves the chat window up: the window
        // registry dims it with a shade of its own, and a dialog that is a
        // window of its own stands above it. Only a dialog drawn inside the
        // shade, below every window, needs the chat out of its way.
        if (auto *shade = qobject_cast<CShadeWidget *>(widget)) {
            const QList<QWidget *> onShade
                = shade->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
            if (std::none_of(onShade.begin(), onShade.end(), [&](QWidget *child) {
                    return shade->layout() && shade->layout()->indexOf(child) < 0 && over(child);
                }))
                continue;
        }
        return true;
    }
    return false;
}

bool CChatWidget::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        // The dialogs a shade holds are watched as the main window's own
        // children are: one shown inside the shade covers the area.
        if (watched == m_watchedWindow || qobject_cast<CShadeWidget *>(watched)) {
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (child->isWidgetType())
                child->installEventFilter(this);
        }
        scheduleCoverCheck();
        break;
    case QEvent::ChildRemoved:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ZOrderChange:
        if (watched != this)
            scheduleCoverCheck();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void CChatWidget::scheduleCoverCheck()
{
    if (m_coverCheckPending)
        return;
    m_coverCheckPending = true;
    QMetaObject::invokeMethod(this, &CChatWidget::checkCover, Qt::QueuedConnection);
}

void CChatWidget::checkCover()
{
    m_coverCheckPending = false;
    const bool covered = isCovered();
    if (covered == m_covered)
        return;
    m_covered = covered;
    if (g_currentMoveWidget.get() != this)
        return;
    if (covered)
        CSessionWindowHelper::ShowSessionWindow(false);
    else
        restoreChat();
}

void CChatWidget::hideEvent(QHideEvent *event)
{
    CSessionWindowHelper::ShowSessionWindow(false);
    QWidget::hideEvent(event);
}
