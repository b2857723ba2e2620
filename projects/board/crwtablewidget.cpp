/*
 * Shows one page of a group's tasks, with the loading page and the error page stacked in one
 * place. loadTasks records the request and sends it; the answer is copied from the manager's cache
 * into m_tasks and m_group, and the next paint turns that into rows and pager numbers. m_groupId
 * decides which answers count: those for another group, or arriving while the table is hidden, are
 * dropped, except that a failure is taken while hidden too. m_rows maps task ids to list items and
 * must change together with the list.
 */
#include "crwtablewidget.h"

#include "boardmaths.h"
#include "cdroplistwidget.h"

#include <projects/csummarymanager.h>

#include <widgets/lists/cflipoverwidget.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/lists/cloadingbasewidget.h>
#include <widgets/lists/failurepane.h>

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

CRwItemWidget::CRwItemWidget(QWidget *parent)
    : CTaskItem(Look::Row, parent)
{
    setObjectName(QStringLiteral("CRwItemWidget"));
}

CRwTableWidget::CRwTableWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CRwTableWidget"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("widget"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(QStringLiteral("QWidget#widget{background:rgb(255,255,255);}"));
    outer->addWidget(frame);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_pages = new QStackedWidget(frame);
    m_loading = new CLoadingBaseWidget(m_pages);
    m_loading->setObjectName(QStringLiteral("tableWidget"));
    m_loading->setNoDataInfo(QStringLiteral("image: url(:/style/blue/wushuju/no data_icon.png)"),
        QStringLiteral(":/style/blue/gif/loading_100.gif"), QStringLiteral("暂无任务噢"));
    m_list = qobject_cast<CListWidget *>(m_loading->listWidget());
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setSelectAble(false);
    m_pages->addWidget(m_loading);

    auto *failure = new FailurePane(QStringLiteral("任务加载失败，请检查网络后重试"), m_pages);
    failure->setObjectName(QStringLiteral("errorPage"));
    failure->textLabel()->setObjectName(QStringLiteral("label_error"));
    failure->retryButton()->setObjectName(QStringLiteral("btnRetry"));
    m_error = failure;
    m_retry = failure->retryButton();
    m_pages->addWidget(m_error);
    column->addWidget(m_pages, 1);

    m_pager = new CFlipOverWidget(frame);
    m_pager->setObjectName(QStringLiteral("flipoverWidget"));
    m_pager->setFixedHeight(100);
    m_pager->hide();
    m_pager->setCountLabelsVisible(true, true);
    m_pager->setCountPrefixes(QStringLiteral("未完成 "), QStringLiteral("总任务 "));
    column->addWidget(m_pager);
    m_loading->showLoadingPage();

    connect(m_pager, &CFlipOverWidget::signal_currentpagechanged, this,
        &CRwTableWidget::signal_currentpagechanged);
    connect(m_retry, &QPushButton::clicked, this, &CRwTableWidget::onRetry);
    CSummaryManager *tasks = CSummaryManager::instance();
    connect(tasks, &CSummaryManager::signal_response_getrwlist, this, &CRwTableWidget::onResponseGetRwList);
    connect(tasks, &CSummaryManager::signal_response_deleterwitem, this, &CRwTableWidget::onResponseDeleteRw);
    connect(tasks, &CSummaryManager::signal_response_deleterwjh, this, &CRwTableWidget::onResponseDeleteRwJh);
    connect(tasks, &CSummaryManager::signal_response_listfailed, this, &CRwTableWidget::onResponseListFailed);
    // Updates carry a success flag, so failed ones are dropped here; additions go straight to the
    // same slot.
    connect(tasks, &CSummaryManager::signal_response_updaterwitem, this,
        [this](qlonglong groupId, qlonglong taskId, bool ok) {
            if (ok)
                onResponseTaskStored(groupId, taskId);
        });
    connect(tasks, &CSummaryManager::signal_response_addrwitem, this, &CRwTableWidget::onResponseTaskStored);
}

void CRwTableWidget::setProjectId(qint64 projectId)
{
    // Setting the same project again keeps the rows; a different one empties the table.
    if (projectId == m_projectId)
        return;
    m_projectId = projectId;
    clear();
}

void CRwTableWidget::loadTasks(qint64 groupId, const SummaryListFilter &filter, int start)
{
    // Pages count from 1, so page 3 gives start 60. The -1 is resolved before it is stored, so a
    // retry asks for the same rows even if the pager has moved since.
    if (start == -1)
        start = (m_pager->currentPage() - 1) * kPageSize;
    m_groupId = groupId;
    m_filter = filter;
    m_start = start;
    CSummaryManager::instance()->findItemListBySummary(0, groupId, filter, start, kPageSize);
    m_pages->setCurrentWidget(m_loading);
    m_loading->showLoadingPage();
}

void CRwTableWidget::onRetry()
{
    if (m_groupId != 0)
        loadTasks(m_groupId, m_filter, m_start);
}

// A task that already has a row is left alone, so only a task missing from the shown page causes a
// reload. The reload repeats the last request with its filter and start.
void CRwTableWidget::onResponseTaskStored(qlonglong groupId, qlonglong taskId)
{
    // The page is the service's (filtered, paged): where the new task goes
    // is its to say.
    if (groupId == 0 || groupId != m_groupId || m_rows.contains(taskId) || !isVisible())
        return;
    loadTasks(m_groupId, m_filter, m_start);
}

bool CRwTableWidget::showsError() const
{
    return m_pages->currentWidget() == m_error;
}

// For this request the key is the group id, so a failure for a group the user has already left
// does not cover the current one.
void CRwTableWidget::onResponseListFailed(const QString &request, qlonglong key)
{
    if (request != QLatin1String("findItemListBySummary") || key != m_groupId || m_groupId == 0)
        return;
    m_pages->setCurrentWidget(m_error);
}

CRwItemWidget *CRwTableWidget::rowOf(qint64 taskId) const
{
    QListWidgetItem *item = m_rows.value(taskId);
    return item ? qobject_cast<CRwItemWidget *>(m_list->itemWidget(item)) : nullptr;
}

void CRwTableWidget::onResponseGetRwList(qlonglong groupId)
{
    if (groupId != m_groupId || m_groupId == 0 || !isVisible())
        return;
    m_tasks = CSummaryManager::instance()->summaryItems(groupId, m_group);
    // Several answers before one paint only overwrite the snapshot and set the flag again, so they
    // cost a single rebuild.
    m_rebuildPending = true;
    update();
}

void CRwTableWidget::paintEvent(QPaintEvent *event)
{
    if (m_rebuildPending && isVisible()) {
        // Cleared before the rebuild, because changing rows and pages asks for further paints,
        // which would otherwise rebuild again.
        m_rebuildPending = false;
        refresh();
    }
    QWidget::paintEvent(event);
}

void CRwTableWidget::refresh()
{
    updatePager();
    rebuildRows();
    m_pages->setCurrentWidget(m_loading);
    // Chosen after the rows are rebuilt, since the item count decides between the list and the
    // no-data page.
    m_loading->showResultPage(m_list->count() > 0);
    // Items compare by their text, which holds the order key. New rows are appended and kept rows
    // may get a new key, so the sort has to come last.
    m_list->sortItems(Qt::AscendingOrder);
}

void CRwTableWidget::updatePager()
{
    m_pager->setVisible(m_group.total != 0);
    // Rounds up: 61 tasks give (61 + 29) / 30 = 3 pages, 60 give 2 and 0 gives 0.
    m_pager->setPageCount((m_group.total + kPageSize - 1) / kPageSize);
    m_pager->setSelectedCount(m_group.total);
    m_pager->setTotalCount(m_group.total - m_group.done);
}

// Brings the rows in line with m_tasks by id: rows whose task is gone are removed, the others are
// updated in place and new tasks get a row. Kept rows therefore keep their widgets.
void CRwTableWidget::rebuildRows()
{
    QSet<qint64> ids;
    for (const ScheduleItemBean &task : qAsConst(m_tasks))
        ids.insert(task.id);
    // A copy of the keys, because removeRow takes entries out of m_rows during the loop.
    const QList<qint64> shown = m_rows.keys();
    for (qint64 id : shown) {
        if (!ids.contains(id))
            removeRow(id);
    }
    for (ScheduleItemBean task : qAsConst(m_tasks)) {
        // The loop variable is a copy, so the project id is set on what the row receives and
        // m_tasks stays as the manager delivered it.
        task.taskId = m_projectId;
        if (QListWidgetItem *item = m_rows.value(task.id))
            updateRow(item, task);
        else
            addRow(task);
    }
}

void CRwTableWidget::updateRow(QListWidgetItem *item, const ScheduleItemBean &task)
{
    item->setText(boardmaths::orderKey(task.orderNo));
    if (auto *row = qobject_cast<CRwItemWidget *>(m_list->itemWidget(item)))
        row->setTask(task);
}

void CRwTableWidget::addRow(const ScheduleItemBean &task)
{
    auto *row = new CRwItemWidget(this);
    row->setGroup(m_groupId, CSummaryManager::kProjectOwner);
    row->setTask(task);
    auto *item = new QListWidgetItem(boardmaths::orderKey(task.orderNo));
    // The text is only a sort key, so it is made transparent to keep it from showing behind the
    // row widget.
    item->setForeground(Qt::transparent);
    item->setSizeHint(QSize(0, CTaskItem::kHeight));
    item->setData(CDropListWidget::kTaskIdRole, task.id);
    m_list->addItem(item);
    m_list->setItemWidget(item, row);
    m_rows.insert(task.id, item);
}

// The id leaves m_rows first, so no lookup can find the item once it is deleted. The widget goes
// through deleteLater, as the removal may have started in one of its own handlers; deleting the
// item also takes it out of the list.
void CRwTableWidget::removeRow(qint64 taskId)
{
    QListWidgetItem *item = m_rows.take(taskId);
    if (!item)
        return;
    if (QWidget *row = m_list->itemWidget(item)) {
        m_list->removeItemWidget(item);
        row->deleteLater();
    }
    delete item;
}

void CRwTableWidget::onResponseDeleteRw(qlonglong taskId)
{
    if (isVisible() && m_rows.contains(taskId))
        removeRow(taskId);
}

void CRwTableWidget::onResponseDeleteRwJh(qlonglong groupId)
{
    if (groupId != m_groupId || m_groupId == 0 || !isVisible())
        return;
    clear();
    // With no group set, late answers, failures and retries for the deleted group are all ignored.
    m_groupId = 0;
}

// Rows go through removeRow before the list is cleared, so m_rows holds no pointers to deleted
// items. Zeroing the totals makes updatePager hide the pager. m_groupId is left as it was;
// onResponseDeleteRwJh resets it itself.
void CRwTableWidget::clear()
{
    const QList<qint64> shown = m_rows.keys();
    for (qint64 id : shown)
        removeRow(id);
    m_list->clearAll();
    m_tasks.clear();
    m_group.total = 0;
    m_group.done = 0;
    updatePager();
    m_pages->setCurrentWidget(m_loading);
    m_loading->showResultPage(false);
}
