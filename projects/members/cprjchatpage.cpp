/*
 * Keeps a chat window that is not part of the Qt layout aligned with this page's area. Opening a
 * project's chat makes the page the current move target; moves, resizes and shows then lead to
 * moveSessionWindow, at once or through a queued call. Visibility is handled separately through
 * ShowSessionWindow, driven by tab changes, hide and close events and the closing of a flow
 * window.
 */
#include <projects/members/cprjchatpage.h>

#include <app/imhost/imsdk/session_window_helper.h>
#include <core/records/taskbo.h>
#include <data/projects/cprojectmanager.h>
#include <widgets/cflowwindowmanager.h>

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using dvz_comp::CSessionWindowHelper;

CPrjChatPage::CPrjChatPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CPrjChatPage"));
    setWindowTitle(QStringLiteral("CPrjChatPage"));
    resize(400, 300);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("widget"));
    m_area->setAttribute(Qt::WA_StyledBackground);
    m_area->setStyleSheet(QStringLiteral("QWidget#widget{background:#edeff5;}"));
    layout->addWidget(m_area);
    // Seen only while no chat window covers the area.
    auto *areaLayout = new QVBoxLayout(m_area);
    m_empty = new QLabel(m_area);
    m_empty->setObjectName(QStringLiteral("labelEmpty"));
    m_empty->setFixedSize(120, 120);
    m_empty->setStyleSheet(QStringLiteral("image: url(:/style/blue/wushuju/message_icon.png);"));
    areaLayout->addWidget(m_empty, 0, Qt::AlignCenter);
    connect(CFlowWindowManager::instance(), &CFlowWindowManager::signal_closeflowwindow, this,
        &CPrjChatPage::onResponseCloseFlowWindow);
}

CPrjChatPage::~CPrjChatPage()
{
    // Cleared first, so that a move of the main window no longer reaches a page being destroyed.
    g_currentMoveWidget.clear();
    CSessionWindowHelper::ShowSessionWindow(false);
    CSessionWindowHelper::HideSessionWindow();
}

void CPrjChatPage::setProjectId(qint64 projectId)
{
    m_projectId = projectId;
    // Reset before the early returns, so hasChat is false for a project that is not found or has
    // no team.
    m_opened = false;
    TaskBo project;
    if (!CProjectManager::instance()->projectById(project, projectId, false))
        return;
    // Called for its side effect: it creates the native window handle that the chat window needs
    // for its parent.
    winId();
    const std::string teamId = project.summaryBean.teamId.toLocal8Bit().toStdString();
    if (teamId.empty())
        return;
    update();
    CSessionWindowHelper::OpenSessionWindow(this, true, teamId, std::string());
    m_opened = CSessionWindowHelper::CurrentSessionBox() != nullptr;
    moveSessionWindow();
    g_currentMoveWidget.set(this);
    scheduleMove();
}

void CPrjChatPage::setTabActive(bool active)
{
    CSessionWindowHelper::ShowSessionWindow(active);
    if (active)
        scheduleMove();
}

QRect CPrjChatPage::sessionWindowRect() const
{
    const QPoint origin = m_area->mapToGlobal(QPoint(0, 0));
    // An area of 400 x 300 at screen position (100, 200) gives position (101, 201) and size 395 x
    // 295.
    return QRect(origin.x() + 1, origin.y() + 1, m_area->width() - 5, m_area->height() - 5);
}

void CPrjChatPage::moveSessionWindow()
{
    // A direct move also settles a queued one, whose lambda then finds the flag false and does
    // nothing.
    m_movePending = false;
    const QRect rect = sessionWindowRect();
    CSessionWindowHelper::SetSessionWindowPos(rect.x(), rect.y(), rect.width(), rect.height());
}

void CPrjChatPage::scheduleMove()
{
    // Requests made before the queued call runs collapse into that one call.
    if (m_movePending)
        return;
    m_movePending = true;
    // With this as the context object, Qt drops the queued call if the page is destroyed before it
    // runs.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_movePending)
                moveSessionWindow();
        },
        Qt::QueuedConnection);
}

void CPrjChatPage::onResponseCloseFlowWindow()
{
    // A flow window may close while the page is hidden; the chat must then stay hidden too.
    if (isVisible())
        CSessionWindowHelper::ShowSessionWindow(true);
}

void CPrjChatPage::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    moveSessionWindow();
}

void CPrjChatPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    moveSessionWindow();
    scheduleMove();
}

void CPrjChatPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Renews the place alone; making the chat visible is left to setTabActive.
    scheduleMove();
}

void CPrjChatPage::hideEvent(QHideEvent *event)
{
    CSessionWindowHelper::ShowSessionWindow(false);
    QWidget::hideEvent(event);
}

void CPrjChatPage::closeEvent(QCloseEvent *event)
{
    CSessionWindowHelper::ShowSessionWindow(false);
    QWidget::closeEvent(event);
}
