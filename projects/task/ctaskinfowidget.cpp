#include "ctaskinfowidget.h"
#include "ui_ctaskinfowidget.h"

#include <projects/csummarymanager.h>
#include <projects/task/ctaskdetailswidget.h>
#include <projects/task/ctaskeditwidget.h>

#include <core/records/taskbo.h>
#include <data/cdatasyncmanager.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>
#include <data/syncbehaviour.h>
#include <widgets/ctools.h>
#include <widgets/showwidgetbyname.h>

#include <QCloseEvent>

namespace {

using syncbehaviour::kTaskDeleted;
using syncbehaviour::kTaskMemberRemoved;

} // namespace

CTaskInfoWidget::CTaskInfoWidget(QWidget *parent)
    : CUserDialog(parent)
    , ui(std::make_unique<Ui::CTaskInfoWidget>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("CTaskInfoWidget"));
    // A window of its own over the shade rather than a child of it: the
    // shade is translucent, and the pages' web views cannot render inside a
    // translucent window on every display.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
    showPage(kDetailsPage);
    connect(ui->showTaskWidget, &CTaskDetailsWidget::signal_close, this, &CTaskInfoWidget::closeFromPage);
    connect(ui->showTaskWidget, &CTaskDetailsWidget::signal_edit, this, &CTaskInfoWidget::onEditTask);
    connect(ui->editTaskWidget, &CTaskEditWidget::signal_close, this, &CTaskInfoWidget::closeFromPage);
    connect(ui->editTaskWidget, &CTaskEditWidget::signal_show, this, &CTaskInfoWidget::onShowTask);
    // A close asked while the edit page waits for the editor's text is
    // carried out once the page has its text (see closeEvent).
    connect(ui->editTaskWidget, &CTaskEditWidget::signal_captureFinished, this, [this] {
        if (isHidden() && !ui->editTaskWidget->isCapturing())
            close();
    });
    connect(CDataSyncManager::instance(), &CDataSyncManager::signal_syncTask, this,
        &CTaskInfoWidget::onResponseSyncTask);
    connect(CSummaryManager::instance(), &CSummaryManager::signal_response_updaterwitem, this,
        &CTaskInfoWidget::onResponseUpdateRwItem);
}

CTaskInfoWidget::~CTaskInfoWidget() = default;

CTaskInfoWidget *CTaskInfoWidget::open(
    const QString &title, int source, qint64 ownerId, qint64 summaryId, qint64 taskId)
{
    auto *info = qobject_cast<CTaskInfoWidget *>(
        ShowWidgetByName<CTaskInfoWidget>(QStringLiteral("CTaskInfoWidget"), title));
    if (!info)
        return nullptr;
    info->showTaskInfo(source, ownerId, summaryId, taskId);
    info->show();
    info->centerOnParent();
    return info;
}

CTaskInfoWidget *CTaskInfoWidget::openNew(const QString &title, int source, qint64 ownerId, qint64 summaryId)
{
    auto *info = qobject_cast<CTaskInfoWidget *>(
        ShowWidgetByName<CTaskInfoWidget>(QStringLiteral("CTaskInfoWidget"), title));
    if (!info)
        return nullptr;
    info->setProjectId(ownerId);
    info->showTaskEditor(summaryId, source, false);
    return info;
}

CTaskDetailsWidget *CTaskInfoWidget::detailsPage() const
{
    return ui->showTaskWidget;
}

CTaskEditWidget *CTaskInfoWidget::editPage() const
{
    return ui->editTaskWidget;
}

int CTaskInfoWidget::currentPage() const
{
    return ui->stackedWidget->currentIndex();
}

void CTaskInfoWidget::showTaskInfo(int source, qint64 ownerId, qint64 summaryId, qint64 taskId)
{
    m_ownerKind = source;
    m_ownerId = ownerId;
    m_groupId = summaryId;
    m_task = ScheduleItemBean();
    m_task.id = taskId;
    ui->showTaskWidget->openTask(source, ownerId, summaryId, taskId);
    showPage(kDetailsPage);
}

void CTaskInfoWidget::setProjectId(qint64 ownerId)
{
    ui->editTaskWidget->setDraftEnabled(true);
    ui->showTaskWidget->setProjectId(ownerId);
    ui->editTaskWidget->setProjectId(ownerId);
}

void CTaskInfoWidget::showTaskEditor(qint64 summaryId, int source, bool existing)
{
    m_ownerKind = source;
    ui->editTaskWidget->prepareNewTask(summaryId, source, existing);
    ui->showTaskWidget->prepareNewTask(summaryId, source, existing);
    showPage(kNewTaskPage);
}

void CTaskInfoWidget::showPage(Page page)
{
    ui->stackedWidget->setCurrentIndex(page == kDetailsPage ? 0 : 1);
    // The window's title as the task bar and window lists show it.
    switch (page) {
    case kDetailsPage:
        setWindowTitle(QStringLiteral("任务详情"));
        break;
    case kNewTaskPage:
        setWindowTitle(QStringLiteral("新建任务"));
        break;
    case kEditTaskPage:
        setWindowTitle(QStringLiteral("编辑任务"));
        break;
    }
}

void CTaskInfoWidget::centerOnParent()
{
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    // Left of the middle: the main window's navigation column takes its left.
    const QPoint place((parent->width() - width() - 400) / 2, (parent->height() - height()) / 2);
    move(isWindow() ? parent->mapToGlobal(place) : place);
}

bool CTaskInfoWidget::canEditTask() const
{
    if (CUserManager::instance()->isCurrentUser(m_task.manager))
        return true;
    TaskBo owner;
    if (m_ownerKind == CSummaryManager::kProjectOwner)
        return CProjectManager::instance()->projectById(owner, m_task.taskId, false)
            && owner.isCurrentUserAdmin();
    if (m_ownerKind == CSummaryManager::kCompanyOwner)
        return CTeamManager::instance()->teamById(owner, m_task.taskId) && owner.isCurrentUserAdmin();
    return false;
}

bool CTaskInfoWidget::readyToClose()
{
    // The edit page may be inside the editor's text request (a nested event
    // loop); the dialog goes out of sight now and closes when that returns,
    // so the save or the draft it captures is not lost with the page.
    if (!ui->editTaskWidget->isCapturing())
        ui->editTaskWidget->saveDraft();
    if (ui->editTaskWidget->isCapturing()) {
        hide();
        return false;
    }
    return true;
}

void CTaskInfoWidget::closeFromPage()
{
    if (readyToClose())
        close();
}

void CTaskInfoWidget::closeEvent(QCloseEvent *event)
{
    if (!readyToClose()) {
        event->ignore();
        return;
    }
    CUserDialog::closeEvent(event);
}

void CTaskInfoWidget::onEditTask()
{
    ScheduleItemBean cached;
    if (!CSummaryManager::instance()->containsItem(m_task.id, cached))
        return;
    showPage(kEditTaskPage);
    ui->editTaskWidget->loadTask(cached);
}

void CTaskInfoWidget::onShowTask()
{
    // The answer to a save came while the edit page was shown and updated
    // the task only: the details show it as saved now.
    ScheduleItemBean cached;
    if (m_task.id != 0 && CSummaryManager::instance()->containsItem(m_task.id, cached)) {
        m_task = cached;
        ui->showTaskWidget->showTask(m_task, true);
    } else {
        ui->showTaskWidget->reloadAttachments();
    }
    showPage(kDetailsPage);
}

void CTaskInfoWidget::onResponseSyncTask(const BehSummaryBean &bean)
{
    if (bean.itemId != m_task.id || m_task.id == 0)
        return;
    if (bean.behType == kTaskDeleted) {
        CTools::showTip(QStringLiteral("当前任务已被删除！"));
        close();
        return;
    }
    if (bean.behType != kTaskMemberRemoved)
        return;
    const qint64 removed = bean.ext1.toLongLong();
    if (canEditTask() || removed == m_task.creatorId || !CUserManager::instance()->isCurrentUser(removed))
        return;
    CTools::showTip(QStringLiteral("你已被移除当前任务！"));
    close();
}

void CTaskInfoWidget::onResponseUpdateRwItem(qlonglong, qlonglong taskId, bool ok)
{
    if (!isVisible() || !ok || taskId != m_task.id)
        return;
    ScheduleItemBean cached;
    if (!CSummaryManager::instance()->containsItem(taskId, cached))
        return;
    m_task = cached;
    if (ui->stackedWidget->currentIndex() == 0)
        ui->showTaskWidget->showTask(m_task, true);
}
