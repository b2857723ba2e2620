/*
 * Shows one task from the summary manager's cache and lets a press on the state icon switch it
 * between open and done. setTask copies the cached record into m_task and passes its parts to the
 * setters, which change looks through setLook. A switch changes the copy and the icon at once and
 * sends the copy to the manager; m_waitingForState marks the row until the answer confirms it or
 * brings the cached state back. As rows are reused, m_taskId is the task asked for, while
 * m_task.id is the task actually held.
 */
#include "cgantttaskitem.h"

#include "ganttmodel.h"

#include <core/formathelpers.h>
#include <data/organisation/cusermanager.h>
#include <projects/csummarymanager.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/avatars/clabel.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const QString kNoHead = QStringLiteral(":/style/blue/zhanghaoshezhi/noticeCentre_friend_img_client.png");

// A look given by a property of the row's one sheet: the widget is polished
// again only when the value changes (a refilled row keeps most).
void setLook(QWidget *widget, const QString &value)
{
    if (widget->property("status").toString() == value)
        return;
    // The sheet's status rules are matched when a widget is polished, so the new value shows only
    // after this pair of calls.
    widget->setProperty("status", value);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

} // namespace

CGanttTaskItem::CGanttTaskItem(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CGanttTaskItem"));
    resize(478, 72);
    setMinimumHeight(72);
    setMaximumHeight(74);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(10, 0, 10, 0);
    outer->setSpacing(0);
    auto *taskItem = new QWidget(this);
    taskItem->setObjectName(QStringLiteral("taskItem"));
    taskItem->setAttribute(Qt::WA_StyledBackground);
    taskItem->setCursor(Qt::PointingHandCursor);
    // This one sheet reaches the labels by object name, so a label renamed below loses its look.
    // The value "open" has no rule of its own: the plain label_3 and label rules draw it.
    taskItem->setStyleSheet(QStringLiteral(
        "QWidget#taskItem{border:1px solid #ebecf0;border-top:0px;background:#ffffff;}"
        "QWidget#taskItem:hover{background:#f8f8f8;}"
        "QLabel#label_Type[status=\"normal\"]{background:rgba(255,255,255,1);}"
        "QLabel#label_Type[status=\"general\"]{background:rgba(255,175,56,1);}"
        "QLabel#label_Type[status=\"exigence\"]{background:rgba(255,79,62,1);}"
        "QLabel#label_time{font:12px \"微软雅黑\";color:#ffffff;border:1px solid #ffffff;border-radius:3px;}"
        "QLabel#label_time[status=\"normal\"]{background:rgba(68,158,242,1);}"
        "QLabel#label_time[status=\"finished\"]{background:rgba(204,204,204,1);}"
        "QLabel#label_time[status=\"outTime\"]{background:rgba(255,116,116,1);}"
        // The state icon and the title, open or finished (grey, struck through).
        "QLabel#label_3{image:url(:/style/blue/team/team_task_xinjian_unfinished_n.png);"
        "background:transparent;}"
        "QLabel#label_3[status=\"finished\"]{image:url(:/style/blue/team/"
        "team_task_xinjian_unfinished_a.png);}"
        "QLabel#label{font:14px \"微软雅黑\";color:rgb(102,102,102);}QLabel#label:hover{color:#409cf2;}"
        "QLabel#label[status=\"finished\"],QLabel#label[status=\"finished\"]:hover{color:#999999;"
        "text-decoration:line-through;background:transparent;}"));
    outer->addWidget(taskItem);
    auto *row = new QHBoxLayout(taskItem);
    row->setContentsMargins(0, 0, 6, 0);
    row->setSpacing(8);

    m_priority = new QLabel(taskItem);
    m_priority->setObjectName(QStringLiteral("label_Type"));
    m_priority->setFixedSize(4, 72);
    m_priority->setProperty("status", QStringLiteral("normal"));
    row->addWidget(m_priority);

    m_state = new QLabel(taskItem);
    m_state->setObjectName(QStringLiteral("label_3"));
    m_state->setFixedSize(20, 20);
    m_state->setProperty("status", QStringLiteral("open"));
    row->addWidget(m_state);

    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    column->addStretch();
    m_title = new QLabel(tr("子任务说明名称"), taskItem);
    m_title->setObjectName(QStringLiteral("label"));
    m_title->setCursor(Qt::PointingHandCursor);
    m_title->setProperty("status", QStringLiteral("open"));
    column->addWidget(m_title);
    m_dueBox = new QWidget(taskItem);
    m_dueBox->setObjectName(QStringLiteral("widget_bak4"));
    auto *dueRow = new QHBoxLayout(m_dueBox);
    dueRow->setContentsMargins(0, 0, 0, 0);
    m_due = new QLabel(tr("5月6日截止"), m_dueBox);
    m_due->setObjectName(QStringLiteral("label_time"));
    m_due->setFixedSize(88, 24);
    m_due->setAlignment(Qt::AlignCenter);
    m_due->setProperty("status", QStringLiteral("normal"));
    dueRow->addWidget(m_due);
    dueRow->addStretch();
    column->addWidget(m_dueBox);
    column->addStretch();
    row->addLayout(column, 1);

    auto *person = new QWidget(taskItem);
    person->setObjectName(QStringLiteral("widget_person"));
    // Room for the 24-pixel head, the gap of 4 and a name of at least 50: 78 of the 82 pixels.
    person->setFixedWidth(82);
    auto *personRow = new QHBoxLayout(person);
    personRow->setContentsMargins(0, 0, 0, 0);
    personRow->setSpacing(4);
    m_head = new CLabel(person);
    m_head->setObjectName(QStringLiteral("label_head"));
    m_head->setFixedSize(24, 24);
    m_head->setScaledContents(true);
    m_head->setPixmap(QPixmap(kNoHead));
    personRow->addWidget(m_head);
    m_name = new QLabel(tr("负责人"), person);
    m_name->setObjectName(QStringLiteral("label_name"));
    m_name->setMinimumWidth(50);
    m_name->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:rgb(102,102,102);"));
    personRow->addWidget(m_name);
    row->addWidget(person);

    m_title->installEventFilter(this);
    m_state->installEventFilter(this);
    // Each row hears the answers for all tasks and sorts them out in the slot; with this as the
    // receiver, the connection ends when the row is destroyed.
    connect(CSummaryManager::instance(), &CSummaryManager::signal_response_updaterwitem, this,
        &CGanttTaskItem::onResponseUpdateSummaryItem);
}

void CGanttTaskItem::setText(const QString &text)
{
    m_title->setText(text);
}

void CGanttTaskItem::setTask(qint64 taskId, int ownerKind)
{
    // A kept row that shows another task waits for nothing of the last one.
    if (taskId != m_taskId)
        m_waitingForState = false;
    m_taskId = taskId;
    m_ownerKind = ownerKind;
    ScheduleItemBean task;
    if (!CSummaryManager::instance()->containsItem(taskId, task)) {
        // A cache miss for the task already held leaves it on show, and a row that holds none has
        // nothing to clear; only the content of a different task is wiped.
        if (m_task.id != 0 && m_task.id != taskId)
            showNoTask();
        return;
    }
    m_task = task;
    setFinished(m_task.status != 0);
    // The title is cut in the font its sheet gives it.
    m_title->ensurePolished();
    m_title->setText(m_title->fontMetrics().elidedText(m_task.title, Qt::ElideRight, 140));
    m_title->setToolTip(m_task.title);
    setDueDate(serviceDay(m_task.endDate), m_task.status != 0);
    setEmergencyGrade(m_task.emergencyGrade);
    PersonBean person;
    if (CUserManager::instance()->personById(m_task.manager, person, true)) {
        m_head->setUserId(m_task.manager);
        const QString name = person.displayName();
        m_name->setText(m_name->fontMetrics().elidedText(name, Qt::ElideRight, 50));
        m_name->setToolTip(name);
    } else if (m_head->userId() != 0) {
        showNoPerson();
    }
}

// An empty m_task has id 0, which switchState refuses and onResponseUpdateSummaryItem ignores, so
// a cleared row can neither change a task nor react to an answer.
void CGanttTaskItem::showNoTask()
{
    // What a new row shows before it has its task.
    m_task = ScheduleItemBean();
    setFinished(false);
    m_dueBox->show();
    m_due->setText(tr("5月6日截止"));
    m_due->setToolTip(QString());
    setLook(m_due, QStringLiteral("normal"));
    setLook(m_priority, QStringLiteral("normal"));
    showNoPerson();
}

void CGanttTaskItem::showNoPerson()
{
    m_head->setUserId(0);
    m_head->setPixmap(QPixmap(kNoHead));
    m_name->setText(tr("负责人"));
    m_name->setToolTip(QString());
}

void CGanttTaskItem::refreshTask(qint64 taskId)
{
    setTask(taskId, m_ownerKind);
}

// Icon and title change together, which is why restylesFor compares the icon alone and counts it
// as 2.
void CGanttTaskItem::setFinished(bool finished)
{
    const QString look = finished ? QStringLiteral("finished") : QStringLiteral("open");
    setLook(m_state, look);
    setLook(m_title, look);
}

// An invalid date formats to an empty string and so gives no look. Finished is tested before
// lateness: with today 10 May, an open task due on 9 May is outTime, one due on 10 May still
// normal, and a finished one due on 9 May is finished.
QString CGanttTaskItem::dueLook(const QDate &date, bool finished)
{
    if (date.toString(QStringLiteral("yyyy-MM-dd")).isEmpty())
        return QString();
    if (finished)
        return QStringLiteral("finished");
    return date < gantt::today() ? QStringLiteral("outTime") : QStringLiteral("normal");
}

void CGanttTaskItem::setDueDate(const QDate &date, bool finished)
{
    const QString status = dueLook(date, finished);
    if (status.isEmpty()) {
        m_dueBox->hide();
        return;
    }
    m_dueBox->show();
    const QString text = tr("%1月%2日截止").arg(date.month()).arg(date.day());
    m_due->setText(text);
    m_due->setToolTip(status == QLatin1String("outTime") ? tr("当前任务已超出截止时间") : text);
    setLook(m_due, status);
}

namespace {

// The index is the emergency grade, and the words are the status values of the label_Type rules,
// so both must change together. Three entries mean the grade has to be checked for 0 to 2 before
// each use.
const char *const kGradeLooks[] = {"normal", "general", "exigence"};

} // namespace

void CGanttTaskItem::setEmergencyGrade(int grade)
{
    if (grade >= 0 && grade <= 2)
        setLook(m_priority, QLatin1String(kGradeLooks[grade]));
}

// Foretells what setTask would restyle, by the same choices but without touching a label; the
// result runs from 0 to 4. An editor showing an open task with due look normal and grade 1 costs 3
// for a finished task with an end date and grade 1: 2 for icon and title, 1 for the due label, 0
// for the bar.
int CGanttTaskItem::restylesFor(const ScheduleItemBean &task) const
{
    // An empty look means setTask would leave the label's status alone, so it costs nothing.
    const auto differs = [](const QWidget *widget, const QString &look) {
        return !look.isEmpty() && widget->property("status").toString() != look;
    };
    const bool finished = task.status != 0;
    const QString state = finished ? QStringLiteral("finished") : QStringLiteral("open");
    const QString grade = task.emergencyGrade >= 0 && task.emergencyGrade <= 2
        ? QLatin1String(kGradeLooks[task.emergencyGrade])
        : QString();
    return (differs(m_state, state) ? 2 : 0)
        + (differs(m_due, dueLook(serviceDay(task.endDate), finished)) ? 1 : 0)
        + (differs(m_priority, grade) ? 1 : 0);
}

bool CGanttTaskItem::canChangeState() const
{
    // The permission check takes the record's taskId field, not the id that the other methods
    // compare.
    return gantt::mayGoIntoTask(m_task.manager, m_task.taskId, m_ownerKind);
}

// Shows the change before the service has agreed to it. Any status but 0 counts as done, so 0
// becomes 1, and 1 or 2 becomes 0.
void CGanttTaskItem::switchState()
{
    if (m_task.id == 0 || !canChangeState())
        return;
    m_task.status = m_task.status == 0 ? 1 : 0;
    setFinished(m_task.status != 0);
    // The tip waits for the service's answer: a refused change is not
    // announced as made.
    m_waitingForState = true;
    // Sent after the flag is set, so that an answer arriving before this call returns is still
    // recognised as the row's own.
    CSummaryManager::instance()->updateItem(m_task);
}

void CGanttTaskItem::onResponseUpdateSummaryItem(qlonglong summaryId, qlonglong taskId, bool ok)
{
    if (taskId != m_task.id || m_task.id == 0)
        return;
    if (m_waitingForState) {
        m_waitingForState = false;
        if (ok) {
            CTools::showTip(tr("任务状态更新为：%1").arg(m_task.status != 0 ? tr("已完成") : tr("未完成")));
        } else {
            // The cache still holds the stored state: show it again.
            setTask(m_taskId, m_ownerKind);
            return;
        }
    }
    if (summaryId != m_task.resourceId)
        return;
    // Answers to changes made elsewhere get here too, so the row takes over whatever the cache
    // holds by now.
    ScheduleItemBean cached;
    if (CSummaryManager::instance()->containsItem(m_taskId, cached))
        setTask(m_taskId, m_ownerKind);
}

bool CGanttTaskItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_state && event->type() == QEvent::MouseButtonPress)
        switchState();
    return QWidget::eventFilter(watched, event);
}
