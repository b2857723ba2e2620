/*
 * Shows the details of one task in a modal frameless dialog whose labels are only ever written
 * from the task manager's cache. The id in m_taskId ties the parts together: showTaskInfo sets it,
 * fills the labels from the cache and sends a query, and the answer's slot reads the cache again
 * when the ids match. Answers are not read directly; they only say that the cache is worth another
 * look.
 */
#include "ctaskinfowidget.h"

#include <app/dialogs/dialogframe.h>
#include <projects/csummarymanager.h>
#include <widgets/showwidgetbyname.h>

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

CTaskInfoWidget::CTaskInfoWidget(QWidget *parent)
    : CUserDialog(parent)
    , m_title(new QLabel(this))
    , m_state(new QLabel(this))
    , m_manager(new QLabel(this))
    , m_dates(new QLabel(this))
    , m_description(new QLabel(this))
{
    setObjectName(QStringLiteral("CTaskInfoWidget"));
    dialogframe::makeModalFrameless(this);
    resize(560, 420);
    const dialogframe::Header header = dialogframe::makeHeader(this, QStringLiteral("任务详情"));
    m_title->setObjectName(QStringLiteral("labelTitle"));
    m_title->setStyleSheet(QStringLiteral("color: #333333; font: 18px \"微软雅黑\";"));
    m_title->setWordWrap(true);
    m_description->setObjectName(QStringLiteral("labelDescription"));
    m_description->setWordWrap(true);
    m_description->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    for (QLabel *label : {m_state, m_manager, m_dates, m_description})
        label->setStyleSheet(QStringLiteral("color: #666666; font: 14px \"微软雅黑\";"));
    // The form and body layouts start without a parent; addLayout hands each to its outer layout,
    // which then owns it.
    auto *fields = new QFormLayout;
    fields->setSpacing(12);
    fields->addRow(QStringLiteral("状态："), m_state);
    fields->addRow(QStringLiteral("执行人："), m_manager);
    fields->addRow(QStringLiteral("时间："), m_dates);
    fields->addRow(QStringLiteral("描述："), m_description);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(30, 20, 30, 30);
    body->setSpacing(20);
    body->addWidget(m_title);
    // The fields take the spare height, so a long description gets the room while the title keeps
    // its own height.
    body->addLayout(fields, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header.band);
    layout->addLayout(body, 1);
    connect(CSummaryManager::instance(), &CSummaryManager::signal_response_updaterwitem, this,
        &CTaskInfoWidget::onResponseItem);
}

CTaskInfoWidget *CTaskInfoWidget::open(
    const QString &title, int source, qint64 ownerId, qint64 summaryId, qint64 taskId)
{
    // The cast gives null both when no widget came back and when it is of another class, so one
    // check covers both.
    auto *info = qobject_cast<CTaskInfoWidget *>(
        ShowWidgetByName<CTaskInfoWidget>(QStringLiteral("CTaskInfoWidget"), title));
    if (!info)
        return nullptr;
    info->showTaskInfo(source, ownerId, summaryId, taskId);
    info->show();
    info->centerOnParent();
    return info;
}

// The id must be stored before the cache is read and the query sent, because fillFromCache looks
// the task up by it and onResponseItem compares answers with it.
void CTaskInfoWidget::showTaskInfo(int source, qint64 ownerId, qint64 summaryId, qint64 taskId)
{
    Q_UNUSED(source)
    Q_UNUSED(ownerId)
    Q_UNUSED(summaryId)
    m_taskId = taskId;
    fillFromCache();
    CSummaryManager::instance()->findItemBo(taskId);
}

void CTaskInfoWidget::centerOnParent()
{
    moveToParentCenter();
}

// The dialog is reused, so a late answer may belong to an earlier task: opened for 7 and then for
// 9, it ignores the answer for 7.
void CTaskInfoWidget::onResponseItem(qlonglong summaryId, qlonglong itemId, bool ok)
{
    Q_UNUSED(summaryId)
    if (ok && itemId == m_taskId)
        fillFromCache();
}

void CTaskInfoWidget::fillFromCache()
{
    ScheduleItemBean task;
    if (!CSummaryManager::instance()->containsItem(m_taskId, task))
        return;
    m_title->setText(task.title);
    // Zero is the one unfinished state; any other value reads as finished, as in the home page's
    // rows.
    m_state->setText(task.status == 0 ? QStringLiteral("未完成") : QStringLiteral("已完成"));
    m_manager->setText(task.managerName);
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm");
    // Both dates go in with one arg call, giving for example "2024-03-01 09:00 ~ 2024-03-02
    // 18:00"; an invalid date leaves its side empty.
    m_dates->setText(
        QStringLiteral("%1 ~ %2").arg(task.startDate.toString(format), task.endDate.toString(format)));
    m_description->setText(task.description);
}
