#include "ctaskitem.h"

#include <projects/csummarymanager.h>
#include <projects/currentproject.h>
#include <projects/looks/rowlooks.h>
#include <projects/tasklooks.h>

#include <app/mainpages/taskinfoopener.h>
#include <core/formathelpers.h>
#include <core/records/organisationrecords.h>
#include <data/organisation/cusermanager.h>
#include <widgets/calendar/calendarhelpers.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/avatars/clabel.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace {

const QString kOpenIcon = QStringLiteral(":/style/blue/team/team_task_xinjian_unfinished_n.png");
const QString kDoneIcon = QStringLiteral(":/style/blue/team/team_task_xinjian_unfinished_a.png");
const QString kTitleOpen = QStringLiteral(
    "QLabel{font: 14px \"微软雅黑\";color: #666666; background-color: rgba(255, 255, 255, 0);}");
const QString kTitleHover
    = QStringLiteral("QLabel{font: 14px \"微软雅黑\";color: #73bbff; background-color: #f8f8f8;}");
const QString kTitleDone = QStringLiteral("QLabel{font: 14px \"微软雅黑\";color: #999999; text-decoration: "
                                          "line-through;background-color: rgba(255, 255, 255, 0);}");
// The card's own rules: the body's labels, the bar and the badge by their
// "status", and the tool tips, struck through for a finished task.
const QString kCardLook = QStringLiteral(
    "QWidget#taskItem{background-color: white;}"
    "QLabel{font: 14px \"微软雅黑\";background-color: rgb(255, 255, 255);color: rgb(51, 51, 51);}"
    "QLabel#label_Type{background-color: rgba(255, 255, 255, 1);}"
    "QLabel#label_Type[status=\"general\"]{background-color: rgba(255, 175, 56, 1);}"
    "QLabel#label_Type[status=\"exigence\"]{background-color: rgba(255, 79, 62, 1);}"
    "QLabel#label_time{color: white; font: 12px \"微软雅黑\"; border: 1px solid white; border-radius: 3px;"
    " background-color: rgba(68, 158, 242, 1);}"
    "QLabel#label_time[status=\"finished\"]{background-color: rgba(204, 204, 204, 1);}"
    "QLabel#label_time[status=\"outTime\"]{background-color: rgba(255, 116, 116, 1);}"
    "QLabel#label_name{font: 12px \"微软雅黑\"; color: #999999;}"
    "QToolTip {border: 1px solid #dbdbdb;border-radius: 3px;background-color: #f9f8fd;color: #666666;"
    "font: 14px \"微软雅黑\";%1}");

} // namespace

CTaskItem::CTaskItem(QWidget *parent)
    : CTaskItem(Look::Card, parent)
{
}

CTaskItem::CTaskItem(Look look, QWidget *parent)
    : QWidget(parent)
    , m_look(look)
    , m_body(new QWidget(this))
    , m_bar(new QLabel(this))
    , m_statusIcon(new QLabel(m_body))
    , m_title(new CElidedLabel(m_body))
    , m_badge(new QWidget(m_body))
    , m_time(new QLabel(m_badge))
    , m_head(new CLabel(m_body))
    , m_name(new CElidedLabel(m_body))
{
    setObjectName(QStringLiteral("CTaskItem"));
    setFixedHeight(kHeight);
    setAttribute(Qt::WA_StyledBackground);
    m_statusWindow.length = 500;

    m_body->setObjectName(QStringLiteral("taskItem"));
    m_body->setAttribute(Qt::WA_StyledBackground);
    m_body->setCursor(Qt::PointingHandCursor);
    m_bar->setObjectName(QStringLiteral("label_Type"));
    m_bar->setFixedSize(4, kHeight);
    m_bar->setProperty("status", QStringLiteral("normal"));
    m_statusIcon->setObjectName(QStringLiteral("label_zt"));
    m_statusIcon->setFixedSize(20, 50);
    m_statusIcon->setAlignment(Qt::AlignCenter);
    m_title->setObjectName(QStringLiteral("label_rwm"));
    m_badge->setObjectName(QStringLiteral("widget_bak4"));
    m_badge->setFixedSize(88, 24);
    m_time->setObjectName(QStringLiteral("label_time"));
    m_time->setAlignment(Qt::AlignCenter);
    m_time->setGeometry(0, 0, 88, 24);
    m_time->setText(QStringLiteral("5月6日截止"));
    auto *person = new QWidget(m_body);
    person->setObjectName(QStringLiteral("widget_bak3"));
    person->setFixedWidth(87);
    m_head->setObjectName(QStringLiteral("label_head"));
    m_head->setFixedSize(24, 24);
    m_head->setPixmap(
        QPixmap(QStringLiteral(":/style/blue/zhanghaoshezhi/noticeCentre_friend_img_client.png")));
    m_head->setScaledContents(true);
    m_name->setObjectName(QStringLiteral("label_name"));
    m_name->setFixedWidth(55);
    m_name->setText(QStringLiteral("执行人姓名"));

    auto *personRow = new QHBoxLayout(person);
    personRow->setContentsMargins(0, 0, 0, 0);
    personRow->setSpacing(look == Look::Row ? 8 : 6);
    personRow->addWidget(m_head);
    personRow->addWidget(m_name);
    if (look == Look::Row)
        layOutRow(person);
    else
        layOutCard(person);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_bar);
    row->addWidget(m_body, 1);

    // The look follows the task (setTask); a list's cards take the list's.
    m_statusIcon->setPixmap(QPixmap(kOpenIcon));
    m_statusIcon->installEventFilter(this);
    m_body->installEventFilter(this);
    connect(CSummaryManager::instance(), &CSummaryManager::signal_response_updaterwitem, this,
        &CTaskItem::onResponseUpdateRwItem);
}

// The card of a board column: the title above, badge and person below.
void CTaskItem::layOutCard(QWidget *person)
{
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(m_badge);
    bottom->addStretch(1);
    bottom->addWidget(person);
    auto *text = new QVBoxLayout;
    text->setContentsMargins(0, 10, 0, 10);
    text->setSpacing(4);
    text->addWidget(m_title);
    text->addLayout(bottom);
    auto *bodyRow = new QHBoxLayout(m_body);
    bodyRow->setContentsMargins(10, 0, 12, 0);
    bodyRow->setSpacing(8);
    bodyRow->addWidget(m_statusIcon, 0, Qt::AlignTop);
    bodyRow->addLayout(text, 1);
}

// One line of a task table: status, title, badge and person side by side.
void CTaskItem::layOutRow(QWidget *person)
{
    auto *bodyRow = new QHBoxLayout(m_body);
    bodyRow->setContentsMargins(0, 1, 20, 1);
    bodyRow->setSpacing(16);
    bodyRow->addWidget(m_statusIcon);
    bodyRow->addWidget(m_title, 1);
    bodyRow->addWidget(m_badge);
    bodyRow->addWidget(person);
}

void CTaskItem::setGroup(qint64 groupId, int resourceType)
{
    m_groupId = groupId;
    m_resourceType = resourceType;
}

void CTaskItem::setTask(const ScheduleItemBean &task)
{
    // A kept card that shows another task waits for nothing of the last one
    // and shows nothing of its person.
    const bool other = task.id != m_task.id;
    if (other)
        m_statusPending = false;
    m_task = task;
    m_title->setElidedText(task.title);
    setDueDate(serviceDay(task.endDate), task.status != 0);
    setEmergencyGrade(task.emergencyGrade);
    PersonBean manager;
    const bool known = CUserManager::instance()->personById(task.manager, manager, true);
    if (!known && other && m_head->userId() != 0) {
        m_head->setUserId(0);
        m_head->setPixmap(
            QPixmap(QStringLiteral(":/style/blue/zhanghaoshezhi/noticeCentre_friend_img_client.png")));
    }
    if (known) {
        m_head->setUserId(manager.id);
        m_name->setElidedText(manager.displayName());
    } else if (!task.managerName.isEmpty()) {
        m_name->setElidedText(task.managerName);
    } else if (other) {
        m_name->setText(QStringLiteral("执行人姓名"));
        m_name->setToolTip(QString());
    }
    updateFinishedLook();
}

void CTaskItem::setEmergencyGrade(int grade)
{
    const QString status = tasklooks::urgencyStatus(grade);
    if (!status.isEmpty())
        rowlooks::setStatus(m_bar, status);
}

void CTaskItem::setDueDate(const QDate &date, bool finished)
{
    const tasklooks::DueBadge badge = tasklooks::dueBadge(date, finished, calendar::today());
    m_badge->setVisible(badge.shown);
    if (!badge.shown)
        return;
    m_time->setText(badge.text);
    m_time->setToolTip(badge.toolTip);
    rowlooks::setStatus(m_time, badge.status);
}

QString CTaskItem::listLook()
{
    return kCardLook.arg(QString());
}

void CTaskItem::setSharedLook()
{
    m_sharedLook = true;
    setStyleSheet(QString());
}

void CTaskItem::updateFinishedLook()
{
    const bool finished = showsFinished();
    // A style sheet is parsed and every child polished again on each set:
    // only a change of state sets it.
    if (m_lookState == int(finished))
        return;
    m_lookState = int(finished);
    m_statusIcon->setPixmap(QPixmap(finished ? kDoneIcon : kOpenIcon));
    m_title->setStyleSheet(finished ? kTitleDone : kTitleOpen);
    if (!m_sharedLook)
        setStyleSheet(kCardLook.arg(finished ? QStringLiteral("text-decoration: line-through;") : QString()));
}

bool CTaskItem::showsFinished() const
{
    // A task counts as finished at any status but 0; the board's cards draw
    // only status 1 so.
    return m_look == Look::Row ? m_task.status != 0 : m_task.status == 1;
}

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
    if (m_task.emergencyGrade == 0)
        return {};
    BubGuidStep step;
    const QPoint anchor = m_bar->mapToGlobal(QPoint(m_bar->width(), m_bar->height() / 2));
    step.x = anchor.x();
    step.y = anchor.y();
    step.text = QStringLiteral("左侧红色条：代表优先解决的任务 \n左侧黄色条：代表正常处理的任务");
    step.side = 0;
    return {step};
}

bool CTaskItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_statusIcon && event->type() == QEvent::MouseButtonPress) {
        if (m_statusWindow.isActive())
            return QWidget::eventFilter(watched, event);
        m_statusWindow.start();
        toggleStatus();
        return true;
    }
    if (watched == m_body) {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
                && m_body->rect().contains(static_cast<QMouseEvent *>(event)->pos()))
                openTask();
            break;
        case QEvent::Enter:
            if (!showsFinished())
                m_title->setStyleSheet(kTitleHover);
            break;
        case QEvent::Leave:
            if (!showsFinished())
                m_title->setStyleSheet(kTitleOpen);
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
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
    m_statusPending = true;
    CSummaryManager::instance()->updateItemStatus(m_task.resourceId, m_task.id, m_task.status == 0 ? 1 : 0);
}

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
