#include "cganttbase.h"

#include "cganttitemdelegate.h"
#include "cgantttask.h"
#include "ctaskglobal.h"
#include "ganttlog.h"
#include "ganttmodel.h"
#include "ganttrowcontroller.h"

#include <core/formathelpers.h>
#include <projects/csummarymanager.h>
#include <widgets/lists/lazyrowwidgets.h>
#include <widgets/lists/lazytreerowwidgets.h>
#include <widgets/lists/treerowplaces.h>

#include <KGantt/KGanttGraphicsItem>
#include <KGantt/KGanttGraphicsView>
#include <KGantt/KGanttView>

#include <QAbstractItemDelegate>
#include <QAbstractProxyModel>
#include <QDateTime>
#include <QEvent>
#include <QGraphicsScene>
#include <QHeaderView>
#include <QScrollBar>
#include <QSet>
#include <QSignalBlocker>
#include <QTreeView>

namespace {

const QTime kNoon(12, 0);
const QTime kDayEnd(23, 59, 59);

using Formatter = KGantt::DateTimeScaleFormatter;

} // namespace

CGanttBase::CGanttBase(QWidget *parent)
    : QWidget(parent)
    , m_grid(new DateTimeGrid)
{
    connect(&m_commitTimer, &QTimer::timeout, this, &CGanttBase::onTimeOut);
    connect(&m_model, &QStandardItemModel::dataChanged, this, &CGanttBase::onModelDataChanged);
}

CGanttBase::~CGanttBase()
{
    // The view reads the model, a member, and asks the row controller: it
    // goes first, and its scene takes the grid with it.
    if (m_view)
        delete m_view.data();
    else
        delete m_grid.data();
}

void CGanttBase::watchRows(QAbstractItemModel *model)
{
    if (m_rows)
        m_rows->watch(model);
}

QTreeView *CGanttBase::treeView() const
{
    return m_view ? qobject_cast<QTreeView *>(m_view->leftView()) : nullptr;
}

void CGanttBase::attachView(KGantt::View *view, const QString &treeStyleSheet)
{
    m_view = view;
    if (QTreeView *tree = treeView()) {
        m_rows.reset(new GanttRowController(tree, view->ganttProxyModel()));
        m_rows->watch(&m_model);
        view->setRowController(m_rows.get());
        // The bars follow the rows in view: as the tree scrolls, and once
        // its rows changed (a new height of the tree gives a new scroll
        // range, which drops the places too).
        connect(tree->verticalScrollBar(), &QScrollBar::valueChanged, this, &CGanttBase::syncChartItems);
        connect(m_rows->places(), &TreeRowPlaces::invalidated, this, [this] {
            // The rows may be changing now, the bars' rows half gone: the
            // bars follow once the change is over.
            if (m_rowsChanging)
                return;
            m_rowsChanging = true;
            QMetaObject::invokeMethod(this, &CGanttBase::rowsChanged, Qt::QueuedConnection);
        });
    }
    // Before the view's own connection: the scene it lays out again for a
    // new grid holds the rows in view only (slotGridChanged ends the walk).
    connect(m_grid, &KGantt::AbstractGrid::gridChanged, this, [this] {
        if (m_rows)
            m_rows->setWalking(true);
    });
    m_grid->setScale(KGantt::DateTimeGrid::ScaleUserDefined);
    setMonthDayScales();
    m_grid->setDayWidth(30);
    view->setGrid(m_grid);
    m_grid->setSurface(view->graphicsView()->viewport());
    view->setItemDelegate(new CGanttItemDelegate(view));
    // The chart's scene keeps the bars of the rows in view; an index of
    // where they lie spares each paint asking every bar.
    view->graphicsView()->scene()->setItemIndexMethod(QGraphicsScene::BspTreeIndex);
    {
        const GanttRowController::ChartWalk walk(m_rows.get());
        view->setModel(&m_model);
    }
    // After the view's own connection, so the view has laid itself out anew
    // when the scales are chosen.
    connect(m_grid, &KGantt::AbstractGrid::gridChanged, this, &CGanttBase::slotGridChanged);
    // The grid's first changes came before that.
    if (m_rows)
        m_rows->setWalking(false);
    connect(view->graphicsView(), &KGantt::GraphicsView::clicked, this, [this](const QModelIndex &index) {
        // A row the user may not change reports no click.
        if (index.data(gantt::GoIntoRole).toBool())
            emit barClicked(index);
    });
    if (QTreeView *tree = treeView()) {
        tree->setMinimumWidth(340);
        tree->setMaximumWidth(340);
        for (int column = 1; column < gantt::kColumnCount; ++column)
            tree->setColumnHidden(column, true);
        tree->setIndentation(0);
        tree->header()->setStretchLastSection(true);
        tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        tree->setSelectionMode(QAbstractItemView::NoSelection);
        tree->setFocusPolicy(Qt::NoFocus);
        tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
        tree->setStyleSheet(treeStyleSheet);
    }
}

void CGanttBase::setYearMonthScales()
{
    auto *upper
        = new Formatter(Formatter::Year, QStringLiteral("yyyy"), QStringLiteral("%1"), Qt::AlignHCenter);
    auto *lower = new Formatter(Formatter::Month, QStringLiteral("M"), tr("%1月"), Qt::AlignHCenter);
    m_grid->setUserDefinedUpperScale(upper);
    m_grid->setUserDefinedLowerScale(lower);
}

void CGanttBase::setMonthDayScales()
{
    m_grid->setUserDefinedUpperScale(new YmDateTimeScaleFormatter);
    m_grid->setUserDefinedLowerScale(
        new Formatter(Formatter::Day, QStringLiteral("dd"), tr("%1"), Qt::AlignHCenter));
}

void CGanttBase::updateScale()
{
    const Formatter *upper = m_grid->userDefinedUpperScale();
    const Formatter::Range range = upper ? upper->range() : Formatter::Month;
    if (m_grid->dayWidth() < m_narrowDayWidth && range != Formatter::Year)
        setYearMonthScales();
    else if (m_grid->dayWidth() >= m_narrowDayWidth && range != Formatter::Month)
        setMonthDayScales();
}

void CGanttBase::slotGridChanged()
{
    {
        const GanttRowController::ChartWalk walk(m_rows.get());
        updateScale();
        if (m_view)
            m_view->graphicsView()->updateScene();
    }
    if (m_rows)
        m_rows->setWalking(false);
    syncChartItems();
}

namespace {

QList<KGantt::GraphicsItem *> barItems(const QGraphicsScene *scene)
{
    QList<KGantt::GraphicsItem *> bars;
    for (QGraphicsItem *item : scene->items(Qt::AscendingOrder)) {
        if (auto *bar = dynamic_cast<KGantt::GraphicsItem *>(item))
            bars.append(bar);
    }
    return bars;
}

} // namespace

void CGanttBase::syncChartItems()
{
    if (m_rowsChanging || !m_view || !m_rows || !m_view->graphicsView()->model() || m_rows->isWalking())
        return;
    KGantt::GraphicsView *chart = m_view->graphicsView();
    const TreeRowPlaces *places = m_rows->places();
    const GanttRowController::Window window = m_rows->window();
    const QGraphicsItem *grabbed = chart->scene()->mouseGrabberItem();
    // The rows whose bars start first and end last keep theirs: the chart
    // spans the time of the bars it has.
    const int earliest = places->shownNumber(m_earliestRow);
    const int latest = places->shownNumber(m_latestRow);
    const auto kept = [&window, earliest, latest](int shown) {
        return shown >= 0 && (window.contains(shown) || shown == earliest || shown == latest);
    };
    QSet<int> present;
    QVector<QModelIndex> leaving;
    for (KGantt::GraphicsItem *bar : barItems(chart->scene())) {
        const QModelIndex row = m_rows->treeIndexOf(bar->index());
        const int shown = places->shownNumber(row);
        if (kept(shown)) {
            present.insert(shown);
            continue;
        }
        if (!row.isValid() || bar == grabbed || leaving.contains(row))
            continue;
        // Letting a row's bars go takes those of the rows inside it along:
        // a group above the window whose rows reach into it stays.
        const int children = row.model()->rowCount(row);
        if (shown >= 0 && shown < window.first && children > 0
            && places->shownNumber(row.model()->index(children - 1, 0, row)) >= window.first)
            continue;
        leaving.append(row);
    }
    QAbstractProxyModel *proxy = m_view->ganttProxyModel();
    for (const QModelIndex &row : qAsConst(leaving))
        chart->deleteSubtree(proxy->mapFromSource(row));
    bool made = false;
    for (int shown : {earliest, latest}) {
        if (kept(shown) && !present.contains(shown)) {
            chart->updateRow(m_rows->chartIndexOf(shown));
            present.insert(shown);
            made = true;
        }
    }
    for (int shown = window.first; shown <= window.last; ++shown) {
        if (!present.contains(shown)) {
            chart->updateRow(m_rows->chartIndexOf(shown));
            made = true;
        }
    }
    // The chart measures its extent by its bars.
    if (made || !leaving.isEmpty())
        chart->updateSceneRect();
}

void CGanttBase::findTimeEnds()
{
    m_earliestRow = QPersistentModelIndex();
    m_latestRow = QPersistentModelIndex();
    if (!m_rows)
        return;
    const TreeRowPlaces *places = m_rows->places();
    QDateTime earliest;
    QDateTime latest;
    for (int shown = 0; shown < places->count(); ++shown) {
        const QModelIndex row = places->row(shown);
        const QDateTime start = row.sibling(row.row(), 2).data(KGantt::StartTimeRole).toDateTime();
        const QDateTime end = row.sibling(row.row(), 3).data(KGantt::EndTimeRole).toDateTime();
        if (start.isValid() && (!earliest.isValid() || start < earliest)) {
            earliest = start;
            m_earliestRow = row;
        }
        if (end.isValid() && (!latest.isValid() || end > latest)) {
            latest = end;
            m_latestRow = row;
        }
    }
}

void CGanttBase::rowsChanged()
{
    m_rowsChanging = false;
    if (m_rows && !m_rows->isWalking())
        findTimeEnds();
    syncChartItems();
}

int CGanttBase::chartRowCount() const
{
    if (!m_view || !m_rows)
        return 0;
    QSet<QPair<quintptr, int>> rows;
    for (KGantt::GraphicsItem *bar : barItems(m_view->graphicsView()->scene())) {
        const QModelIndex row = m_rows->treeIndexOf(bar->index());
        if (row.isValid())
            rows.insert({quintptr(row.internalPointer()), row.row()});
    }
    return rows.size();
}

bool CGanttBase::setupTreeView(QTreeView *tree, QStandardItemModel *model, int headerMode)
{
    if (headerMode == 0) {
        model->setHorizontalHeaderLabels(
            {tr("任务组·任务名"), tr("类型"), tr("开始日期"), tr("结束日期"), tr("完成度")});
    } else if (headerMode == 1) {
        model->setHorizontalHeaderItem(0, new QStandardItem(QStringLiteral("测试Item")));
    }
    for (int column = 1; column < gantt::kColumnCount; ++column)
        tree->setColumnHidden(column, true);
    tree->setIndentation(0);
    tree->header()->setStretchLastSection(true);
    // Every row opens at once: the chart would hear of each group opened and
    // place every row below it again, so it hears of none and lays its scene
    // out once (when a group opened).
    bool opened = false;
    for (int row = 0; row < model->rowCount() && !opened; ++row) {
        const QModelIndex group = model->index(row, 0);
        opened = model->hasChildren(group) && !tree->isExpanded(group);
    }
    // Nothing to open (every group open, or a flat list): the tree is not
    // laid out again, nor the places measured again.
    if (opened) {
        {
            const QSignalBlocker quiet(tree);
            tree->expandAll();
        }
        if (m_rows && tree == treeView())
            m_rows->invalidate();
    }
    if (m_editorTree != tree) {
        if (m_editors)
            m_editors->releaseAll();
        delete m_editors.data();
        m_editorTree = tree;
        TreeRowPlaces *places = nullptr;
        if (m_rows && tree == treeView()) {
            places = m_rows->places();
        } else {
            places = new TreeRowPlaces(tree);
            places->watch(model);
        }
        // The tree's delegate makes each row's editor (and keeps those let
        // go for the next rows); they are placed here, not opened by the
        // tree.
        m_editors = new LazyTreeRowWidgets(
            tree, places,
            [tree, places](const QModelIndex &index) -> QWidget * {
                // A hidden tree has no rows in view yet: it opens them when shown.
                if (!tree->isVisible())
                    return nullptr;
                QStyleOptionViewItem option = LazyRowWidgets::viewOptions(tree);
                option.rect = places->visualRect(index);
                return tree->itemDelegate(index)->createEditor(tree->viewport(), option, index);
            },
            [tree](QWidget *editor, const QModelIndex &index) {
                tree->itemDelegate(index)->destroyEditor(editor, index);
            });
    }
    refreshEditors();
    // Editors opened before the rows were: their buttons show them open.
    if (opened) {
        for (QWidget *editor : m_editors->madeWidgets()) {
            if (auto *group = qobject_cast<CGanttTask *>(editor))
                group->setCollapsed(!tree->isExpanded(m_editors->indexOf(editor)));
        }
    }
    if (!opened || !m_view || tree != treeView())
        return false;
    {
        const GanttRowController::ChartWalk walk(m_rows.get());
        m_view->graphicsView()->updateScene();
    }
    rowsChanged();
    return true;
}

void CGanttBase::refreshEditors()
{
    if (m_editors)
        m_editors->refresh();
}

int CGanttBase::openEditorCount() const
{
    return m_editors ? m_editors->madeCount() : 0;
}

void CGanttBase::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refreshEditors();
}

void CGanttBase::restoreExpansion(bool collapse, qint64 groupId, QTreeView *tree)
{
    for (int row = 0; row < m_model.rowCount(); ++row) {
        QStandardItem *item = m_model.item(row, 0);
        if (item->data(gantt::IdRole).toLongLong() != groupId)
            continue;
        // The rows below move: their places are measured again.
        if (m_rows)
            m_rows->invalidate();
        {
            // The chart places the rows below again: those in view.
            const GanttRowController::ChartWalk walk(m_rows.get());
            if (collapse)
                tree->collapse(item->index());
            else
                tree->expand(item->index());
        }
        if (m_rows)
            m_rows->invalidate();
        rowsChanged();
        return;
    }
}

void CGanttBase::onExpand(bool, qint64) { }

void CGanttBase::scrollToDateTime(const QDateTime &start)
{
    if (!m_view || !start.isValid())
        return;
    const QDateTime at = m_grid->mapToDateTime(m_grid->mapFromDateTime(start) - 10);
    m_view->graphicsView()->horizontalScrollBar()->setValue(int(m_grid->mapFromDateTime(at)));
}

void CGanttBase::commitPending()
{
    if (m_commitTimer.isActive())
        onTimeOut();
}

void CGanttBase::scheduleIndex(const QModelIndex &index)
{
    m_commitTimer.stop();
    m_commitTimer.start(m_commitDelay);
    m_pendingIndex = index;
}

void CGanttBase::onModelDataChanged(const QModelIndex &topLeft, const QModelIndex &)
{
    if (m_rebuilding || !topLeft.isValid())
        return;
    scheduleIndex(topLeft.sibling(topLeft.row(), 0));
}

CGanttBase::SnapResult CGanttBase::snapDates(
    QDateTime &s, QDateTime &e, const QDateTime &s0, const QDateTime &e0)
{
    if (e < s)
        return Restore;
    qCDebug(lcGantt) << "snap" << s << e << s0 << e0;
    if (s == s0 && e == e0)
        return Unchanged;
    if (s.time() >= kNoon)
        s = s.addDays(1);
    s.setTime(QTime(0, 0));
    if (e.time() < kNoon)
        e = e.addDays(-1);
    if (e.time() == kDayEnd)
        e.setTime(QTime(0, 0));
    qCDebug(lcGantt) << "snapped" << s << e << s0 << e0;
    if (s == s0 && e == e0)
        return Unchanged;
    return Changed;
}

CGanttBase::SnapResult CGanttBase::rowDates(
    QStandardItem *parent, int row, const QDateTime &s0, const QDateTime &e0, QDateTime &s, QDateTime &e)
{
    auto cell = [&](int column) { return parent ? parent->child(row, column) : m_model.item(row, column); };
    s = cell(2)->data(KGantt::StartTimeRole).toDateTime();
    e = cell(3)->data(KGantt::EndTimeRole).toDateTime();
    const SnapResult result = snapDates(s, e, s0, e0);
    if (result == Restore) {
        const gantt::RowSpan span = gantt::rowSpan(s0.date(), e0.date(), gantt::today());
        const bool was = m_rebuilding;
        m_rebuilding = true;
        cell(2)->setData(span.start, KGantt::StartTimeRole);
        cell(3)->setData(span.end, KGantt::EndTimeRole);
        m_rebuilding = was;
    }
    return result;
}

namespace {

// A row without an end date whose end still sits at the end of its own day
// was not stretched: its dates are not sent.
bool endUntouched(QStandardItem *rowItem, QStandardItem *endItem)
{
    return rowItem->data(gantt::RowTypeRole).toInt() == gantt::TypeUserTask
        && endItem->data(KGantt::EndTimeRole).toDateTime().time() == kDayEnd;
}

} // namespace

void CGanttBase::commitGroup(qint64 id, int row)
{
    ScheduleSummaryBo group;
    if (!CSummaryManager::instance()->findItem(id, group))
        return;
    if (endUntouched(m_model.item(row, 0), m_model.item(row, 3)))
        return;
    ScheduleSummaryBean bean = group.summaryBean;
    QDateTime s, e;
    if (rowDates(nullptr, row, gantt::chartDay(bean.startDate), gantt::chartDay(bean.endDate), s, e)
        != Changed)
        return;
    bean.startDate = serviceDayStart(s.date());
    bean.endDate = serviceDayStart(e.date());
    CSummaryManager::instance()->updateSummary(bean);
    emit datesCommitted(id);
}

void CGanttBase::commitTask(qint64 id, QStandardItem *group, int row)
{
    ScheduleItemBean task;
    if (!CSummaryManager::instance()->containsItem(id, task))
        return;
    if (endUntouched(group->child(row, 0), group->child(row, 3)))
        return;
    QDateTime s, e;
    if (rowDates(group, row, gantt::chartDay(task.startDate), gantt::chartDay(task.endDate), s, e) != Changed)
        return;
    task.startDate = serviceDayStart(s.date());
    task.endDate = serviceDayStart(e.date());
    CSummaryManager::instance()->updateItem(task);
    emit datesCommitted(id);
}

void CGanttBase::onTimeOut()
{
    m_commitTimer.stop();
    if (!m_pendingIndex.isValid())
        return;
    const QModelIndex pending = m_pendingIndex;
    if (pending.model() != &m_model)
        return;
    const qint64 id = pending.data(gantt::IdRole).toLongLong();
    if (pending.data(gantt::RowTypeRole).toInt() == KGantt::TypeSummary)
        return;
    for (int row = 0; row < m_model.rowCount(); ++row) {
        QStandardItem *group = m_model.item(row, 0);
        qCDebug(lcGantt) << "checkJhrw" << QDateTime::currentMSecsSinceEpoch();
        if (group->data(gantt::IdRole).toLongLong() == id) {
            commitGroup(id, row);
            return;
        }
        for (int child = 0; child < group->rowCount(); ++child) {
            if (group->child(child, 0)->data(gantt::IdRole).toLongLong() == id) {
                commitTask(id, group, child);
                return;
            }
        }
    }
}
