/*
 * Paints one task row and turns presses on it into requests to the task manager. setTaskInfo
 * copies a record into m_task, the data, and m_shown, the look derived from it that paintEvent and
 * the tool tips use. Presses and pointer moves are matched against the places of the row's parts,
 * since the row has no child widgets for them. A press only records what the row waits for and
 * sends the request; the answer slots compare ids with m_shownId or m_task before they act.
 */
#include "cwdrwitemwidget.h"

#include <app/mainpages/taskinfoopener.h>

#include <projects/csummarymanager.h>
#include <projects/tasklooks.h>

#include <core/formathelpers.h>
#include <core/records/organisationrecords.h>
#include <data/organisation/cusermanager.h>
#include <widgets/calendar/calendarhelpers.h>
#include <widgets/ctools.h>

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>

const QString &CWdRwItemWidget::rowStyleSheet()
{
    static const QString sheet = QStringLiteral("QToolTip{font: 14px \"微软雅黑\"; color: #666666;}");
    return sheet;
}

CWdRwItemWidget::CWdRwItemWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CWdRwItemWidget"));
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
    // Without tracking, Qt sends move events only while a button is held, and the hover look would
    // not follow the pointer.
    setMouseTracking(true);
    m_shown.badgeShown = false;
    // The connections last as long as the widget and do not depend on its task, so a refill
    // reconnects nothing. In return every row hears the answers for all tasks and has to filter
    // them by id.
    CSummaryManager *tasks = CSummaryManager::instance();
    connect(
        tasks, &CSummaryManager::signal_response_updaterwjh, this, &CWdRwItemWidget::onResponseUpdateSummary);
    connect(tasks, &CSummaryManager::signal_response_updaterwitem, this,
        &CWdRwItemWidget::onResponseUpdateSummaryItem);
    connect(
        tasks, &CSummaryManager::signal_response_isgointorw, this, &CWdRwItemWidget::onResponseGetTeamDetial);
    connect(CUserManager::instance(), &CUserManager::signal_response_getpersoninfo, this,
        &CWdRwItemWidget::onResponseGetPersonInfo);
    // The avatar is the picture manager's, which says when a picture came.
    taskrow::followAvatar(this, m_shown);
}

// Worked out from the current size at each call, so hit tests stay right after a resize.
taskrow::Places CWdRwItemWidget::places() const
{
    return taskrow::places(taskrow::Shape::HomeRow, size());
}

// Fills the row for a new task and also refreshes it for the same one. With an unchanged id the
// pending flags survive, which onResponseUpdateSummaryItem relies on.
void CWdRwItemWidget::setTaskInfo(const ScheduleItemBean &task)
{
    // A kept row that shows another task forgets what it waited for.
    if (task.id != m_shownId) {
        m_statusPending = false;
        m_openPending = false;
    }
    m_shownId = task.id;
    // The record must be stored before the badge and the strike-through are set, because
    // isFinished reads m_task.
    m_task = task;
    m_shown.title = task.title;
    m_shown.personId = task.manager;
    m_shown.name = task.managerName;
    // The name in the task record stands in until the user manager knows the person;
    // onResponseGetPersonInfo replaces it later.
    PersonBean manager;
    if (CUserManager::instance()->personById(task.manager, manager, true))
        m_shown.name = manager.displayName();
    m_shown.nameToolTip = m_shown.name;
    setDueDate(serviceDay(task.endDate), isFinished());
    setEmergencyStyle(task.emergencyGrade);
    m_shown.struck = isFinished();
    update();
}

void CWdRwItemWidget::setDueDate(const QDate &date, bool finished)
{
    const tasklooks::DueBadge badge = tasklooks::dueBadge(date, finished, calendar::today());
    m_shown.badgeShown = badge.shown;
    // A hidden badge keeps its old text and status, which do not matter while badgeShown is false.
    if (!badge.shown)
        return;
    m_shown.badgeText = badge.text;
    m_shown.badgeToolTip = badge.toolTip;
    m_shown.badgeStatus = badge.status;
}

void CWdRwItemWidget::setEmergencyStyle(int grade)
{
    const QString status = tasklooks::urgencyStatus(grade);
    if (!status.isEmpty())
        m_shown.stripe = status;
}

bool CWdRwItemWidget::canEditTask() const
{
    // The row knows no owner kind: the owner is tried as a project first.
    return tasklooks::currentUserMayChange(m_task, 0, m_task.taskId, false);
}

void CWdRwItemWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    taskrow::paint(painter, taskrow::Shape::HomeRow, rect(), m_shown, m_hover);
}

bool CWdRwItemWidget::event(QEvent *event)
{
    // The tip depends on the part under the pointer, so the event is handled here and does not
    // reach QWidget's single tip for the whole widget.
    if (event->type() == QEvent::ToolTip) {
        taskrow::showToolTip(this, taskrow::Shape::HomeRow, m_shown, static_cast<QHelpEvent *>(event));
        return true;
    }
    return QWidget::event(event);
}

void CWdRwItemWidget::mousePressEvent(QMouseEvent *event)
{
    const taskrow::Places parts = places();
    // Ignored presses go on to the parent widget, so other buttons and presses outside the body
    // remain available to the list.
    if (event->button() != Qt::LeftButton || !parts.body.contains(event->pos())) {
        event->ignore();
        return;
    }
    if (parts.statusIcon.contains(event->pos()))
        toggleStatus();
    else
        openTask();
}

void CWdRwItemWidget::mouseMoveEvent(QMouseEvent *event)
{
    const taskrow::Places parts = places();
    // The title is tested before the body, so a point that lies in both counts as the title.
    if (parts.title.contains(event->pos()))
        setHover(taskrow::Hover::Title);
    else if (parts.body.contains(event->pos()))
        setHover(taskrow::Hover::Body);
    else
        setHover(taskrow::Hover::None);
    event->ignore();
}

void CWdRwItemWidget::leaveEvent(QEvent *)
{
    // No move event arrives once the pointer is outside, so the hover look has to be cleared here.
    setHover(taskrow::Hover::None);
}

void CWdRwItemWidget::setHover(taskrow::Hover hover)
{
    // Moves come in for every pixel; only a change of part costs a repaint.
    if (hover == m_hover)
        return;
    m_hover = hover;
    update();
}

void CWdRwItemWidget::toggleStatus()
{
    // Id 0 means that the row has not been given a task yet.
    if (m_shownId == 0)
        return;
    if (!canEditTask()) {
        CTools::showTip(QStringLiteral("你没有编辑此任务的权限！"));
        return;
    }
    // The look follows the answer; the row's own copy carries the new state
    // only into the request.
    m_statusPending = true;
    // The flip works on a copy: status 0 asks for 1, and any other status, say 2, asks for 0. The
    // requested value is kept before the call, so an answer that arrives during updateItem already
    // finds it.
    ScheduleItemBean changed = m_task;
    changed.status = m_task.status == 0 ? 1 : 0;
    m_requestedStatus = changed.status;
    CSummaryManager::instance()->updateItem(changed);
}

void CWdRwItemWidget::openTask()
{
    if (m_shownId == 0)
        return;
    // The latest press wins: a status answer that comes after this no longer shows its tip.
    m_statusPending = false;
    m_openPending = true;
    CSummaryManager::instance()->isGetIntoItem(m_shownId, false);
}

void CWdRwItemWidget::onResponseUpdateSummary(qlonglong summaryId)
{
    // A change of the task's group may carry the task's new state; it never
    // takes the user elsewhere.
    if (m_shownId == 0 || summaryId != m_task.resourceId)
        return;
    // A task missing from the cache leaves the row as it is.
    ScheduleItemBean cached;
    if (CSummaryManager::instance()->containsItem(m_shownId, cached))
        setTaskInfo(cached);
}

void CWdRwItemWidget::onResponseUpdateSummaryItem(qlonglong summaryId, qlonglong itemId, bool ok)
{
    Q_UNUSED(summaryId)
    if (m_shownId == 0 || itemId != m_shownId)
        return;
    // The cached record wins, as it holds the manager's view of the whole task. Without one, only
    // a successful answer to this row's own request changes the status.
    ScheduleItemBean cached;
    if (CSummaryManager::instance()->containsItem(m_shownId, cached))
        m_task = cached;
    else if (m_statusPending && ok)
        m_task.status = m_requestedStatus; // a task of no cached group
    // The id is unchanged, so this refill keeps m_statusPending for the check below; the tip then
    // names the status now held in m_task.
    setTaskInfo(m_task);
    if (m_statusPending) {
        m_statusPending = false;
        CTools::showTip(QStringLiteral("任务状态更新为：%1").arg(tasklooks::statusText(m_task.status)));
    }
}

void CWdRwItemWidget::onResponseGetTeamDetial(qlonglong itemId, int code)
{
    // Another row may have asked about the same task, so the id alone is not enough; only the row
    // that was pressed opens the details.
    if (!m_openPending || itemId != m_shownId)
        return;
    m_openPending = false;
    if (code != 0)
        return; // the manager has told the user why
    // In the record, taskId is the id of the owner, a project for category 0 and otherwise a
    // company, resourceId is the group and id is the task itself. Swapping them still compiles, as
    // all are plain ids.
    const int source
        = m_task.tCategory == 0 ? CSummaryManager::kProjectOwner : CSummaryManager::kCompanyOwner;
    taskinfo::open(QStringLiteral("任务详情"), source, m_task.taskId, m_task.resourceId, m_task.id);
}

void CWdRwItemWidget::onResponseGetPersonInfo(qlonglong personId)
{
    if (m_shownId == 0 || personId != m_task.manager)
        return;
    PersonBean person;
    if (!CUserManager::instance()->personById(personId, person, true))
        return;
    // Only the person's part of the look changes, so the badge, stripe and title are not derived
    // again.
    m_shown.personId = personId;
    m_shown.name = person.displayName();
    m_shown.nameToolTip = m_shown.name;
    update();
}
