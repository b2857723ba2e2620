/*
 * Shows one task as a single painted widget and lets the user finish, reopen or open it. setTask
 * copies a task into m_task and turns it into m_shown, the state that painting and tool tips read,
 * so one card can be refilled with another task. Clicks, hover and the guide anchors are placed by
 * the same geometry, from places(). A click on the status icon only sends a request; the new
 * status reaches the card through the summary manager's answer, which runs setTask again. Call
 * setGroup as well as setTask, since the right to drag or toggle and the dialog's owner depend on
 * the resource type.
 */
#include "ctaskitem.h"

#include <projects/csummarymanager.h>
#include <projects/currentproject.h>
#include <projects/tasklooks.h>

#include <app/mainpages/taskinfoopener.h>
#include <core/formathelpers.h>
#include <core/records/organisationrecords.h>
#include <data/organisation/cusermanager.h>
#include <widgets/calendar/calendarhelpers.h>
#include <widgets/ctools.h>

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The cards' tool tips, set on the list they are made in.
const QString kToolTipLook
    = QStringLiteral("QToolTip {border: 1px solid #dbdbdb;border-radius: 3px;"
                     "background-color: #f9f8fd;color: #666666;font: 14px \"微软雅黑\";}");

} // namespace

CTaskItem::CTaskItem(QWidget *parent)
    : CTaskItem(Look::Card, parent)
{
}

CTaskItem::CTaskItem(Look look, QWidget *parent)
    : QWidget(parent)
    , m_look(look)
{
    setObjectName(QStringLiteral("CTaskItem"));
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
    // Without tracking, moves arrive only while a button is down and the hover would not follow
    // the pointer.
    setMouseTracking(true);
    m_statusWindow.length = 500;
    m_shown.name = QStringLiteral("执行人姓名");
    connect(CSummaryManager::instance(), &CSummaryManager::signal_response_updaterwitem, this,
        &CTaskItem::onResponseUpdateRwItem);
    // The avatar is the picture manager's, which says when a picture came.
    taskrow::followAvatar(this, m_shown);
}

taskrow::Shape CTaskItem::shape() const
{
    return m_look == Look::Row ? taskrow::Shape::TableRow : taskrow::Shape::Card;
}

// Worked out from the current size on each call, so hit tests and guide anchors still match the
// drawing after a resize.
taskrow::Places CTaskItem::places() const
{
    return taskrow::places(shape(), size());
}

void CTaskItem::setGroup(qint64 groupId, int resourceType)
{
    m_groupId = groupId;
    m_resourceType = resourceType;
}

// The person is taken from the user manager if known there, else from the name the task carries.
// With neither, a card that changes task falls back to the placeholder, while a card showing the
// same task again keeps the name it has. The comparison of ids has to come before m_task is
// overwritten.
void CTaskItem::setTask(const ScheduleItemBean &task)
{
    // A kept card that shows another task waits for nothing of the last one
    // and shows nothing of its person.
    const bool other = task.id != m_task.id;
    if (other)
        m_statusPending = false;
    m_task = task;
    m_shown.title = task.title;
    // The badge takes any status but 0 as finished, whatever the look. With status 2 a card would
    // get the finished badge but no struck title, while a table row would get both.
    setDueDate(serviceDay(task.endDate), task.status != 0);
    setEmergencyGrade(task.emergencyGrade);
    PersonBean manager;
    const bool known = CUserManager::instance()->personById(task.manager, manager, true);
    if (!known && other)
        m_shown.personId = 0;
    if (known) {
        m_shown.personId = manager.id;
        m_shown.name = manager.displayName();
        m_shown.nameToolTip = m_shown.name;
    } else if (!task.managerName.isEmpty()) {
        m_shown.name = task.managerName;
        m_shown.nameToolTip = task.managerName;
    } else if (other) {
        m_shown.name = QStringLiteral("执行人姓名");
        m_shown.nameToolTip.clear();
    }
    // Reads m_task, so it has to run after the new task is stored.
    updateFinishedLook();
    update();
}

void CTaskItem::setEmergencyGrade(int grade)
{
    const QString status = tasklooks::urgencyStatus(grade);
    if (!status.isEmpty() && status != m_shown.stripe) {
        m_shown.stripe = status;
        update();
    }
}

// A hidden badge keeps its old text and status; badgeShown alone tells that they no longer count.
void CTaskItem::setDueDate(const QDate &date, bool finished)
{
    const tasklooks::DueBadge badge = tasklooks::dueBadge(date, finished, calendar::today());
    m_shown.badgeShown = badge.shown;
    if (badge.shown) {
        m_shown.badgeText = badge.text;
        m_shown.badgeToolTip = badge.toolTip;
        m_shown.badgeStatus = badge.status;
    }
    update();
}

QString CTaskItem::listLook()
{
    return kToolTipLook;
}

void CTaskItem::updateFinishedLook()
{
    const bool finished = showsFinished();
    if (m_shown.struck == finished)
        return;
    m_shown.struck = finished;
    update();
}

bool CTaskItem::showsFinished() const
{
    // A task counts as finished at any status but 0; the board's cards draw
    // only status 1 so.
    return m_look == Look::Row ? m_task.status != 0 : m_task.status == 1;
}

// The owner to check against is the project or company currently open, not one stored in the card.
// For any other resource type only the person in charge of the task may drag it.
bool CTaskItem::mayDrag() const
{
    if (m_resourceType == CSummaryManager::kProjectOwner)
        return tasklooks::currentUserMayChange(m_task, m_resourceType, currentProjectId(), false);
    if (m_resourceType == CSummaryManager::kCompanyOwner)
        return tasklooks::currentUserMayChange(m_task, m_resourceType, currentCompanyId(), false);
    return CUserManager::instance()->isCurrentUser(m_task.manager);
}

QList<BubGuidStep> CTaskItem::dragGuideSteps() const
{
    BubGuidStep step;
    const QPoint anchor = mapToGlobal(QPoint(width() / 2, height()));
    step.x = anchor.x();
    step.y = anchor.y();
    step.text = QStringLiteral("长按此区域，可拖动任务到其他任务中");
    step.side = 1;
    return {step};
}

QList<BubGuidStep> CTaskItem::priorityGuideSteps() const
{
    // Grade 0 gives no step, which lets showCardGuides go on to the next card.
    if (m_task.emergencyGrade == 0)
        return {};
    BubGuidStep step;
    const QRect bar = places().stripe;
    // QRect::right() is left + width - 1, so the 1 is added to reach the true edge: a bar at x 0
    // that is 4 wide has right() 3 and is anchored at 4.
    const QPoint anchor = mapToGlobal(QPoint(bar.right() + 1, bar.center().y()));
    step.x = anchor.x();
    step.y = anchor.y();
    step.text = QStringLiteral("左侧红色条：代表优先解决的任务 \n左侧黄色条：代表正常处理的任务");
    step.side = 0;
    return {step};
}

void CTaskItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    taskrow::paint(painter, shape(), rect(), m_shown, m_hover);
}

bool CTaskItem::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        taskrow::showToolTip(this, shape(), m_shown, static_cast<QHelpEvent *>(event));
        // Handled even where no tip is due, so the event does not travel on to the parent.
        return true;
    }
    return QWidget::event(event);
}

void CTaskItem::mousePressEvent(QMouseEvent *event)
{
    // Kept until the release, which must not open the task after a press on the icon. This also
    // holds for a press that comes too soon after the last toggle and changes nothing.
    m_pressedOnIcon = places().statusIcon.contains(event->pos());
    if (!m_pressedOnIcon || m_statusWindow.isActive()) {
        // Elsewhere the press is the list's: it may start a drag.
        event->ignore();
        return;
    }
    m_statusWindow.start();
    toggleStatus();
}

// Opens the task when a left press began off the icon and ends within the body. The event is
// ignored in every case, so the parent widgets see the release too.
void CTaskItem::mouseReleaseEvent(QMouseEvent *event)
{
    const bool onIcon = m_pressedOnIcon;
    m_pressedOnIcon = false;
    if (!onIcon && event->button() == Qt::LeftButton && places().body.contains(event->pos()))
        openTask();
    event->ignore();
}

void CTaskItem::mouseMoveEvent(QMouseEvent *event)
{
    setHover(places().body.contains(event->pos()) ? taskrow::Hover::Body : taskrow::Hover::None);
    event->ignore();
}

void CTaskItem::enterEvent(QEvent *)
{
    setHover(taskrow::Hover::Body);
}

void CTaskItem::leaveEvent(QEvent *)
{
    setHover(taskrow::Hover::None);
}

void CTaskItem::setHover(taskrow::Hover hover)
{
    // Moves come in a stream; only a real change costs a repaint.
    if (hover == m_hover)
        return;
    m_hover = hover;
    update();
}

void CTaskItem::toggleStatus()
{
    if (m_task.id == 0)
        return;
    // The same right as dragging: the service would refuse anyone else.
    if (!mayDrag()) {
        CTools::showTip(QStringLiteral("你没有编辑此任务的权限！"));
        return;
    }
    // Marks the change as this card's own, so that its answer brings a tip; changes made elsewhere
    // update the card silently. The shown status stays as it is until then. Status 0 asks for 1,
    // and any other status asks for 0.
    m_statusPending = true;
    CSummaryManager::instance()->updateItemStatus(m_task.resourceId, m_task.id, m_task.status == 0 ? 1 : 0);
}

// Every card hears the answer for every task, so the id decides whether it is meant. A refused
// change leaves the card as it was.
void CTaskItem::onResponseUpdateRwItem(qlonglong, qlonglong taskId, bool ok)
{
    if (m_task.id == 0 || taskId != m_task.id)
        return;
    if (!ok) {
        m_statusPending = false;
        return;
    }
    const int oldStatus = m_task.status;
    ScheduleItemBean cached;
    if (CSummaryManager::instance()->containsItem(m_task.id, cached))
        m_task = cached;
    // Compared with the status from before the cached copy was taken over, so an answer that
    // changed nothing gives no tip.
    if (m_statusPending && m_task.status != oldStatus)
        CTools::showTip(QStringLiteral("任务状态更新为：%1").arg(tasklooks::statusText(m_task.status)));
    m_statusPending = false;
    setTask(m_task);
}

void CTaskItem::openTask()
{
    if (m_task.id == 0)
        return;
    // A company board's task belongs to the company the company page shows.
    const bool company = m_resourceType == CSummaryManager::kCompanyOwner;
    taskinfo::open(QStringLiteral("成员管理"),
        company ? CSummaryManager::kCompanyOwner : CSummaryManager::kProjectOwner,
        company ? currentCompanyId() : currentProjectId(), m_groupId, m_task.id);
}
