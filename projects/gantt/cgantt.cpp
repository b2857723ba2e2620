#include "cgantt.h"

#include "cgantttask.h"
#include "cgantttaskitem.h"
#include "ctaskglobal.h"
#include "ctaskitemdelegate.h"
#include "ganttmodel.h"
#include "ganttrowcontroller.h"
#include "ganttstyle.h"

#include <app/guide/cbubguidmanager.h>
#include <app/guide/cbubguidwidget.h>
#include <core/formathelpers.h>
#include <projects/csummarymanager.h>
#include <widgets/lists/cnodatawidget.h>
#include <widgets/lists/lazytreerowwidgets.h>

#include <KGantt/KGanttGraphicsView>
#include <KGantt/KGanttView>

#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>

CGantt::CGantt(QWidget *parent)
    : CGanttBase(parent)
{
    KGantt::View *view
        = ganttstyle::buildForm(this, QStringLiteral("CGantt"), QStringLiteral("rgb(238, 239, 244)"));
    model()->setHorizontalHeaderLabels(
        {tr("任务组·任务名"), tr("类型"), tr("开始日期"), tr("结束日期"), tr("完成度")});
    attachView(view, ganttstyle::planTreeStyle());
    m_taskGlobal = new CTaskGlobal(this);
    connect(m_taskGlobal, &CTaskGlobal::signal_expand, this, &CGantt::onExpand);
    m_treeDelegate = new CTaskItemDelegate(this);
    m_treeDelegate->setTaskGlobal(m_taskGlobal);
    QTreeView *tree = treeView();
    tree->setItemDelegate(m_treeDelegate);
    connect(tree, &QTreeView::clicked, this, &CGantt::onClicked);
    m_noDataWidget = new CNoDataWidget(this);
    m_noDataWidget->hide();
    CSummaryManager *tasks = CSummaryManager::instance();
    connect(tasks, &CSummaryManager::signal_response_updaterwitem, this, &CGantt::onResponseUpdateRwItem);
    connect(tasks, &CSummaryManager::signal_response_addrwjh, this, &CGantt::onResponseGetRwjhList);
    connect(tasks, &CSummaryManager::signal_response_getrwjhlist, this, &CGantt::onResponseGetRwjhList);
    connect(tasks, &CSummaryManager::signal_response_deleterwjh, this, &CGantt::onResponseDeleteRwjh);
    connect(tasks, &CSummaryManager::signal_response_updaterwjh, this, &CGantt::onResponseGetRwjhList);
    setupTreeView(tree, model(), 0);
}

CGantt::~CGantt() = default;

void CGantt::setProjectId(qint64 id, int ownerKind)
{
    if (id != m_scopeId) {
        m_scopeId = id;
        setRebuilding(true);
        model()->clear();
        setRebuilding(false);
        m_groupRows.clear();
        m_taskRows.clear();
        showNoData();
    }
    m_ownerKind = ownerKind;
}

void CGantt::refreshData()
{
    if (m_scopeId != 0)
        CSummaryManager::instance()->findSummaryList(m_scopeId, gantt::kProjectOwner);
}

void CGantt::showProgressGuide()
{
    KGantt::View *chart = view();
    BubGuidStep step;
    const QPoint corner = chart->mapToGlobal(QPoint(0, 0));
    step.x = corner.x() + chart->width() / 2 + 340;
    step.y = corner.y() + chart->height() / 3;
    step.text = tr("左右拖动进度条，可更改任务组、任务的起止时间");
    step.side = 1;
    auto *guide = new CBubGuidWidget(this);
    connect(guide, &CBubGuidWidget::signal_close, guide, &QObject::deleteLater);
    guide->setGuideSteps({step});
    CBubGuidManager::instance()->setProjectGanttGuide(false);
}

void CGantt::showNoData()
{
    m_noDataWidget->move(20, 60);
    m_noDataWidget->show();
    m_noDataWidget->raise();
}

void CGantt::markDirty()
{
    m_dirty = true;
    update();
}

void CGantt::onResponseGetRwjhList(qlonglong id)
{
    if (m_scopeId == 0)
        return;
    ScheduleSummaryBo group;
    const bool ours = id == m_scopeId
        || (CSummaryManager::instance()->findItem(id, group) && group.summaryBean.resourceId == m_scopeId);
    // A hidden chart is asked again when its tab is shown.
    if (ours && isVisible())
        markDirty();
}

void CGantt::onResponseDeleteRwjh(qlonglong groupId)
{
    // The manager dropped the group before telling: its row is known only here.
    if (m_groupRows.contains(groupId))
        markDirty();
}

void CGantt::onResponseUpdateRwItem(qlonglong groupId, qlonglong, bool ok)
{
    ScheduleSummaryBo group;
    if (ok && CSummaryManager::instance()->findItem(groupId, group)
        && group.summaryBean.resourceId == m_scopeId)
        markDirty();
}

void CGantt::paintEvent(QPaintEvent *event)
{
    rebuildIfDirty();
    CGanttBase::paintEvent(event);
}

void CGantt::showEvent(QShowEvent *event)
{
    CGanttBase::showEvent(event);
    // Replies that came while hidden were not shown: the cache has them.
    if (m_scopeId != 0)
        markDirty();
}

void CGantt::rebuildIfDirty()
{
    if (!m_dirty || !isVisible())
        return;
    m_dirty = false;
    if (!m_rebuildRunning)
        rebuild();
}

void CGantt::rebuild()
{
    // A bar moved just before would be rewritten from the cache: it is sent
    // first.
    commitPending();
    m_rebuildRunning = true;
    const bool wasEmpty = m_groupRows.isEmpty();
    setRebuilding(true);
    ++m_rebuildCount;
    CSummaryManager *tasks = CSummaryManager::instance();
    QList<ScheduleSummaryBo> groups;
    for (const ScheduleSummaryBean &bean : tasks->summariesOfProject(m_scopeId)) {
        ScheduleSummaryBo group;
        if (tasks->findItem(bean.id, group))
            groups.append(group);
    }
    std::sort(groups.begin(), groups.end(), [](const ScheduleSummaryBo &a, const ScheduleSummaryBo &b) {
        return a.summaryBean.id < b.summaryBean.id;
    });
    m_noDataWidget->hide();
    if (groups.isEmpty())
        showNoData();

    QSet<qint64> ids;
    for (const ScheduleSummaryBo &group : qAsConst(groups))
        ids.insert(group.summaryBean.id);
    for (auto it = m_groupRows.begin(); it != m_groupRows.end();) {
        if (ids.contains(it.key())) {
            ++it;
            continue;
        }
        m_taskRows.remove(it.key());
        model()->removeRow(it.value()->row());
        it = m_groupRows.erase(it);
    }
    // The chart lays its whole scene out again for every group that goes in:
    // a plan shown for the first time goes in while the chart looks at no
    // model, and is laid out once when it takes the model again.
    const bool detached = wasEmpty && groups.size() > 1;
    {
        // The chart lays out the rows in view only; the others get their
        // bars as they come into view.
        const GanttRowController::ChartWalk walk(rowController());
        if (detached)
            view()->setModel(&m_filling);
        for (const ScheduleSummaryBo &group : qAsConst(groups)) {
            if (m_groupRows.contains(group.summaryBean.id))
                updateGroupRow(group);
            else
                addGroupRow(group);
        }
        if (detached)
            view()->setModel(model());
        setRebuilding(false);
        if (!setupTreeView(treeView(), model(), 0))
            view()->graphicsView()->updateScene();
    }
    // Kept beside the editors of the rows in view (made first): those of a
    // jump's margin above the view, which the first jump away from the top
    // needs, and two more tasks for a view of more task rows than the top's;
    // two groups, as a jump may show parts of three.
    refreshEditors();
    m_treeDelegate->keepSpares(treeView()->viewport(), 2, LazyTreeRowWidgets::kAround + 2);
    rowsChanged();
    if (wasEmpty && model()->rowCount() > 0)
        scrollToOpeningDay();
    m_rebuildRunning = false;
}

void CGantt::scrollToOpeningDay()
{
    // A plan shown for the first time opens where its tasks are: at today
    // while today lies within the tasks' days (the work going on), else at
    // the first task's start. A group's bar may begin long before its tasks,
    // so the first group's bar alone may show a month without a task; a plan
    // without tasks opens there all the same.
    gantt::RowSpans spans;
    for (int row = 0; row < model()->rowCount(); ++row)
        gantt::addRowSpans(model()->item(row, 0), spans);
    if (!spans.firstStart.isValid()) {
        onClicked(model()->index(0, 0));
        return;
    }
    scrollToDateTime(
        gantt::runsThroughToday(spans.firstStart, spans.lastEnd) ? gantt::todayStart() : spans.firstStart);
}

void CGantt::addGroupRow(const ScheduleSummaryBo &group)
{
    if (group.summaryBean.resourceId != m_scopeId)
        return;
    const QList<QStandardItem *> row = gantt::makeGroupRow(group);
    QStandardItem *item = row.first();
    m_groupRows.insert(group.summaryBean.id, item);
    // items is keyed by task id: ascending.
    for (const ScheduleItemBean &task : group.items)
        addTaskRow(task, item);
    model()->appendRow(row);
}

void CGantt::addTaskRow(const ScheduleItemBean &task, QStandardItem *groupItem)
{
    const QList<QStandardItem *> row = gantt::makeTaskRow(task, m_ownerKind);
    m_taskRows[task.resourceId].insert(task.id, row.first());
    groupItem->appendRow(row);
}

void CGantt::updateGroupRow(const ScheduleSummaryBo &group)
{
    const ScheduleSummaryBean &g = group.summaryBean;
    QStandardItem *item = m_groupRows.value(g.id);
    QMap<qint64, QStandardItem *> existing = m_taskRows.value(g.id);
    for (auto it = existing.begin(); it != existing.end();) {
        if (group.items.contains(it.key())) {
            ++it;
            continue;
        }
        for (int child = 0; child < item->rowCount(); ++child) {
            if (item->child(child, 0)->data(gantt::IdRole).toLongLong() == it.key()) {
                item->removeRow(child);
                break;
            }
        }
        it = existing.erase(it);
    }
    m_taskRows.insert(g.id, existing);
    for (const ScheduleItemBean &task : group.items) {
        if (existing.contains(task.id))
            updateTaskRow(task, item);
        else
            addTaskRow(task, item);
    }
    item->setData(gantt::doneCount(group), gantt::DoneCountRole);

    const int type = item->data(gantt::RowTypeRole).toInt();
    item->setData(g.title, gantt::TipTitleRole);
    item->setData(gantt::chartDay(g.endDate), gantt::OwnEndDateRole);
    item->setData(group.items.size(), gantt::TaskCountRole);
    if (CGanttTask *editor = m_taskGlobal->ganttTaskWidget(g.id)) {
        editor->setTitle(g.title);
        editor->setSummary(g.id);
    }
    if (type == KGantt::TypeSummary)
        return;
    const int row = item->row();
    const gantt::RowSpan span
        = gantt::rowSpan(serviceDay(g.startDate), serviceDay(g.endDate), gantt::today());
    gantt::writeSpan(nullptr, model()->item(row, 2), model()->item(row, 3), nullptr, span);
    if (type == KGantt::TypeTask || type == gantt::TypeUserTask) {
        gantt::writeSpan(model()->item(row, 1), nullptr, nullptr, model()->item(row, 4), span);
        item->setData(span.type, gantt::RowTypeRole);
    }
}

void CGantt::updateTaskRow(const ScheduleItemBean &task, QStandardItem *groupItem)
{
    QStandardItem *item = m_taskRows.value(task.resourceId).value(task.id);
    if (!item)
        return;
    if (CGanttTaskItem *editor = m_taskGlobal->ganttTaskItemWidget(task.id)) {
        editor->setText(task.title);
        editor->refreshTask(task.id);
    }
    const gantt::RowSpan span
        = gantt::rowSpan(serviceDay(task.startDate), serviceDay(task.endDate), gantt::today());
    item->setData(task.title, gantt::TipTitleRole);
    item->setData(gantt::chartDay(task.endDate), gantt::OwnEndDateRole);
    item->setData(span.type, gantt::RowTypeRole);
    gantt::setBarColour(item, gantt::taskColour(task.status));
    for (int child = 0; child < groupItem->rowCount(); ++child) {
        if (groupItem->child(child, 0) == item) {
            gantt::writeSpan(groupItem->child(child, 1), groupItem->child(child, 2),
                groupItem->child(child, 3), groupItem->child(child, 4), span);
            break;
        }
    }
}

void CGantt::onExpand(bool collapse, qint64 groupId)
{
    restoreExpansion(collapse, groupId, treeView());
}

void CGantt::onClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const QStandardItem *row = index.parent().isValid()
        ? model()->itemFromIndex(index.parent().sibling(index.parent().row(), 0))->child(index.row(), 2)
        : model()->item(index.row(), 2);
    if (row)
        scrollToDateTime(row->data(KGantt::StartTimeRole).toDateTime());
}
