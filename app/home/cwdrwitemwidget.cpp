#include "cwdrwitemwidget.h"

#include <app/mainpages/taskinfoopener.h>

#include <projects/csummarymanager.h>
#include <projects/tasklooks.h>

#include <core/records/organisationrecords.h>
#include <data/organisation/cusermanager.h>
#include <widgets/calendar/calendarhelpers.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/avatars/clabel.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>

namespace {

const QString kOpenIcon = QStringLiteral(":/style/blue/team/team_task_xinjian_unfinished_n.png");
const QString kDoneIcon = QStringLiteral(":/style/blue/team/team_task_xinjian_unfinished_a.png");

// A look given by a dynamic property of the row's one sheet: the widget is
// polished again only when the value changes (a refilled row keeps most).
void setStatusProperty(QWidget *widget, const char *name, const QString &status)
{
    if (widget->property(name).toString() == status)
        return;
    widget->setProperty(name, status);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

} // namespace

const QString &CWdRwItemWidget::rowStyleSheet()
{
    static const QString sheet = QStringLiteral(
        "QWidget#CWdRwItemWidget{background: white; border-bottom: 1px solid #eeeeee;}"
        "QWidget#widget_2:hover{background: #f8f8f8;}"
        "QLabel#label_Type{background: transparent;}"
        "QLabel#label_Type[status=\"general\"]{background: rgba(255,175,56,255);}"
        "QLabel#label_Type[status=\"exigence\"]{background: rgba(255,79,62,255);}"
        "QLabel#label_time{color: white; font: 12px \"微软雅黑\"; border-radius: 3px;"
        " background: rgba(68,158,242,1);}"
        "QLabel#label_time[status=\"finished\"]{background: rgba(204,204,204,1);}"
        "QLabel#label_time[status=\"outTime\"]{background: rgba(255,116,116,1);}"
        "QLabel#label_name{font: 14px \"微软雅黑\"; color: #666666;}"
        // The title, open (blue under the pointer) or finished (grey, struck
        // through), and its tool tip alike.
        "QLabel#label{font: 14px \"微软雅黑\"; color: #666666;}"
        "QLabel#label:hover{color: #409cf2;}"
        "QLabel#label[status=\"finished\"], QLabel#label[status=\"finished\"]:hover{color: #999999;"
        " text-decoration: line-through;}"
        "QLabel#label QToolTip{font: 14px \"微软雅黑\"; color: #666666;}"
        "QLabel#label[status=\"finished\"] QToolTip{color: #999999; text-decoration: line-through;}");
    return sheet;
}

CWdRwItemWidget::CWdRwItemWidget(QWidget *parent)
    : QWidget(parent)
    , m_stripe(new QLabel(this))
    , m_body(new QWidget(this))
    , m_statusIcon(new QLabel(m_body))
    , m_title(new CElidedLabel(m_body))
    , m_badge(new QWidget(m_body))
    , m_time(new QLabel(m_badge))
    , m_head(new CLabel(m_body))
    , m_name(new CElidedLabel(m_body))
{
    setObjectName(QStringLiteral("CWdRwItemWidget"));
    setFixedHeight(kHeight);
    setAttribute(Qt::WA_StyledBackground);
    // Inside the task list the rows take their looks from the list's one
    // sheet; a row elsewhere carries it itself.
    if (!parent || parent->styleSheet() != rowStyleSheet())
        setStyleSheet(rowStyleSheet());

    m_stripe->setObjectName(QStringLiteral("label_Type"));
    m_stripe->setFixedSize(4, kHeight);
    m_stripe->setProperty("status", QStringLiteral("normal"));
    m_body->setObjectName(QStringLiteral("widget_2"));
    m_body->setAttribute(Qt::WA_StyledBackground);
    m_body->setCursor(Qt::PointingHandCursor);
    m_statusIcon->setObjectName(QStringLiteral("label_2"));
    m_statusIcon->setFixedSize(20, 20);
    m_statusIcon->setScaledContents(true);
    m_title->setObjectName(QStringLiteral("label"));
    m_title->setProperty("status", QStringLiteral("open"));
    m_title->setCursor(Qt::PointingHandCursor);
    m_badge->setObjectName(QStringLiteral("widget_4"));
    m_badge->setFixedSize(88, 24);
    m_time->setObjectName(QStringLiteral("label_time"));
    m_time->setAlignment(Qt::AlignCenter);
    m_time->setGeometry(0, 0, 88, 24);
    auto *person = new QWidget(m_body);
    person->setObjectName(QStringLiteral("widget_3"));
    person->setMinimumWidth(145);
    m_head->setObjectName(QStringLiteral("label_head"));
    m_head->setFixedSize(24, 24);
    m_name->setObjectName(QStringLiteral("label_name"));

    auto *personRow = new QHBoxLayout(person);
    personRow->setContentsMargins(0, 0, 0, 0);
    personRow->setSpacing(8);
    personRow->addWidget(m_head);
    personRow->addWidget(m_name, 1);
    auto *bodyRow = new QHBoxLayout(m_body);
    bodyRow->setContentsMargins(20, 0, 24, 0);
    bodyRow->setSpacing(12);
    bodyRow->addWidget(m_statusIcon);
    bodyRow->addWidget(m_title, 1);
    bodyRow->addWidget(m_badge);
    bodyRow->addSpacing(12);
    bodyRow->addWidget(person);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 1);
    row->setSpacing(0);
    row->addWidget(m_stripe);
    row->addWidget(m_body, 1);

    m_statusIcon->installEventFilter(this);
    m_body->installEventFilter(this);
    CSummaryManager *tasks = CSummaryManager::instance();
    connect(
        tasks, &CSummaryManager::signal_response_updaterwjh, this, &CWdRwItemWidget::onResponseUpdateSummary);
    connect(tasks, &CSummaryManager::signal_response_updaterwitem, this,
        &CWdRwItemWidget::onResponseUpdateSummaryItem);
    connect(
        tasks, &CSummaryManager::signal_response_isgointorw, this, &CWdRwItemWidget::onResponseGetTeamDetial);
    connect(CUserManager::instance(), &CUserManager::signal_response_getpersoninfo, this,
        &CWdRwItemWidget::onResponseGetPersonInfo);
}

void CWdRwItemWidget::setTaskInfo(const ScheduleItemBean &task)
{
    // A kept row that shows another task forgets what it waited for.
    if (task.id != m_shownId) {
        m_statusPending = false;
        m_openPending = false;
    }
    m_shownId = task.id;
    m_task = task;
    m_title->setElidedText(task.title);
    m_head->setUserId(task.manager);
    m_name->setElidedText(task.managerName);
    PersonBean manager;
    if (CUserManager::instance()->personById(task.manager, manager, true))
        m_name->setElidedText(manager.displayName());
    setDueDate(task.endDate.date(), isFinished());
    setEmergencyStyle(task.emergencyGrade);
    static const QPixmap openIcon(kOpenIcon);
    static const QPixmap doneIcon(kDoneIcon);
    m_statusIcon->setPixmap(isFinished() ? doneIcon : openIcon);
    setStatusProperty(m_title, "status", isFinished() ? QStringLiteral("finished") : QStringLiteral("open"));
}

void CWdRwItemWidget::setDueDate(const QDate &date, bool finished)
{
    const tasklooks::DueBadge badge = tasklooks::dueBadge(date, finished, calendar::today());
    m_badge->setVisible(badge.shown);
    if (!badge.shown)
        return;
    m_time->setText(badge.text);
    m_time->setToolTip(badge.toolTip);
    setStatusProperty(m_time, "status", badge.status);
}

void CWdRwItemWidget::setEmergencyStyle(int grade)
{
    const QString status = tasklooks::urgencyStatus(grade);
    if (!status.isEmpty())
        setStatusProperty(m_stripe, "status", status);
}

bool CWdRwItemWidget::canEditTask() const
{
    // The row knows no owner kind: the owner is tried as a project first.
    return tasklooks::currentUserMayChange(m_task, 0, m_task.taskId, false);
}

bool CWdRwItemWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == m_statusIcon) {
            toggleStatus();
            return true;
        }
        if (watched == m_body) {
            openTask();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CWdRwItemWidget::toggleStatus()
{
    if (m_shownId == 0)
        return;
    if (!canEditTask()) {
        CTools::showTip(QStringLiteral("你没有编辑此任务的权限！"));
        return;
    }
    // The look follows the answer; the row's own copy carries the new state
    // only into the request.
    m_statusPending = true;
    ScheduleItemBean changed = m_task;
    changed.status = m_task.status == 0 ? 1 : 0;
    m_requestedStatus = changed.status;
    CSummaryManager::instance()->updateItem(changed);
}

void CWdRwItemWidget::openTask()
{
    if (m_shownId == 0)
        return;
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
    ScheduleItemBean cached;
    if (CSummaryManager::instance()->containsItem(m_shownId, cached))
        setTaskInfo(cached);
}

void CWdRwItemWidget::onResponseUpdateSummaryItem(qlonglong summaryId, qlonglong itemId, bool ok)
{
    Q_UNUSED(summaryId)
    if (m_shownId == 0 || itemId != m_shownId)
        return;
    ScheduleItemBean cached;
    if (CSummaryManager::instance()->containsItem(m_shownId, cached))
        m_task = cached;
    else if (m_statusPending && ok)
        m_task.status = m_requestedStatus; // a task of no cached group
    setTaskInfo(m_task);
    if (m_statusPending) {
        m_statusPending = false;
        CTools::showTip(QStringLiteral("任务状态更新为：%1").arg(tasklooks::statusText(m_task.status)));
    }
}

void CWdRwItemWidget::onResponseGetTeamDetial(qlonglong itemId, int code)
{
    if (!m_openPending || itemId != m_shownId)
        return;
    m_openPending = false;
    if (code != 0)
        return; // the manager has told the user why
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
    m_head->setUserId(personId);
    m_name->setElidedText(person.displayName());
}
