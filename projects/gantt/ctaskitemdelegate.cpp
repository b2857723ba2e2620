/*
 * Supplies the row widgets of the Gantt's left tree and recycles them through two lists of hidden
 * spares. createEditor takes a spare or makes a widget, fills it from the row's roles and
 * registers it with the relay; destroyEditor drops that registration and puts the widget on its
 * list, and keepSpares stocks the lists ahead of need. A spare serves only the parent it was made
 * for. The relay has to be set before the first group editor is made, since the expand signal is
 * connected only at creation.
 */
#include "ctaskitemdelegate.h"

#include "cgantttask.h"
#include "cgantttaskitem.h"
#include "ctaskglobal.h"
#include "ganttmodel.h"

#include <projects/csummarymanager.h>

#include <QLayout>
#include <QTreeView>

namespace {

// A kept editor of the given parent, or null.
template <typename Editor>
Editor *takeSpare(QList<QPointer<Editor>> &spares, const QWidget *parent)
{
    // Taken from the end, so the editor let go last is used first. Entries passed over on the way
    // leave the list for good.
    while (!spares.isEmpty()) {
        Editor *editor = spares.takeLast();
        if (editor && editor->parentWidget() == parent)
            return editor;
        // Either null, because the editor is already gone, which delete ignores, or an editor of
        // another parent that cannot serve here.
        delete editor;
    }
    return nullptr;
}

// The kept task editor of the parent that shows the task with the fewest
// labels styled anew, or null.
CGanttTaskItem *takeSpareTask(QList<QPointer<CGanttTaskItem>> &spares, const QWidget *parent, qint64 taskId)
{
    // Without the task's record there is nothing to compare the spares against, so the last one of
    // this parent has to do.
    ScheduleItemBean task;
    if (!CSummaryManager::instance()->containsItem(taskId, task))
        return takeSpare(spares, parent);
    int best = -1;
    int bestCost = 0;
    // Runs downwards so that removing entry i shifts only entries already visited.
    for (int i = spares.size() - 1; i >= 0; --i) {
        CGanttTaskItem *editor = spares.at(i);
        if (!editor || editor->parentWidget() != parent) {
            delete editor;
            spares.removeAt(i);
            // The best entry so far lies above i and moves down with the removal: with best at 5
            // and entry 3 removed, it is now at 4.
            if (best > i)
                --best;
            continue;
        }
        const int cost = editor->restylesFor(task);
        // The strict comparison keeps the first of equal candidates, which is the one let go
        // later.
        if (best < 0 || cost < bestCost) {
            best = i;
            bestCost = cost;
            if (cost == 0)
                break;
        }
    }
    return best < 0 ? nullptr : spares.takeAt(best).data();
}

} // namespace

CTaskItemDelegate::CTaskItemDelegate(QObject *parent)
    : QItemDelegate(parent)
{
}

namespace {

// Counts without pruning: null entries and those of other parents stay in the list for the take
// functions to clear.
template <typename Editor>
int sparesOf(const QList<QPointer<Editor>> &spares, const QWidget *parent)
{
    int count = 0;
    for (const QPointer<Editor> &editor : spares) {
        if (editor && editor->parentWidget() == parent)
            ++count;
    }
    return count;
}

void prepare(QWidget *editor)
{
    editor->hide();
    // Styled and laid out now: showing it later costs neither.
    editor->ensurePolished();
    if (editor->layout())
        editor->layout()->activate();
}

} // namespace

void CTaskItemDelegate::keepSpares(QWidget *parent, int groups, int tasks) const
{
    if (!parent)
        return;
    // Tops the list up rather than adding to it: with 2 spares and 5 wanted, 3 are made. Editors
    // in use by rows are not counted.
    for (int made = sparesOf(m_spareGroups, parent); made < groups; ++made) {
        auto *group = new CGanttTask(parent);
        // Connected once here and kept through every reuse; connecting again when a spare is taken
        // would relay each click twice.
        if (m_global)
            connect(group, &CGanttTask::signal_expand, m_global, &CTaskGlobal::signal_expand);
        prepare(group);
        m_spareGroups.append(group);
    }
    for (int made = sparesOf(m_spareTasks, parent); made < tasks; ++made) {
        auto *task = new CGanttTaskItem(parent);
        prepare(task);
        m_spareTasks.append(task);
    }
}

QWidget *CTaskItemDelegate::createEditor(
    QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString kind = index.data(gantt::RowKindRole).toString();
    const QString title = index.data(gantt::TitleRole).toString();
    const qint64 id = index.data(gantt::IdRole).toLongLong();
    const int ownerKind = index.data(gantt::OwnerKindRole).toInt();
    QWidget *editor = nullptr;
    // Only "0" makes a group; any other value, also an empty one from a row without the role,
    // makes a task editor.
    if (kind == QLatin1String("0")) {
        CGanttTask *group = takeSpare(m_spareGroups, parent);
        if (!group) {
            group = new CGanttTask(parent);
            if (m_global)
                connect(group, &CGanttTask::signal_expand, m_global, &CTaskGlobal::signal_expand);
        }
        group->setTitle(title);
        group->setSummary(id);
        // The button shows the group as it is, also for a group collapsed
        // before its row scrolled away.
        if (const auto *tree = qobject_cast<const QTreeView *>(parent ? parent->parentWidget() : nullptr))
            group->setCollapsed(!tree->isExpanded(index.sibling(index.row(), 0)));
        if (m_global)
            m_global->registerGroup(id, group);
        editor = group;
    } else {
        CGanttTaskItem *task = takeSpareTask(m_spareTasks, parent, id);
        if (!task)
            task = new CGanttTaskItem(parent);
        task->setText(title);
        task->setTask(id, ownerKind);
        if (m_global)
            m_global->registerTask(id, task);
        editor = task;
    }
    editor->update();
    if (editor->size() != option.rect.size())
        editor->resize(option.rect.size());
    return editor;
}

void CTaskItemDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    // The view has hidden it and taken its filter off.
    if (auto *group = qobject_cast<CGanttTask *>(editor)) {
        // The id is read from the editor, which still holds the one it was registered under, and
        // not from the index.
        if (m_global)
            m_global->forgetGroup(group->summaryId(), group);
        m_spareGroups.append(group);
        return;
    }
    if (auto *task = qobject_cast<CGanttTaskItem *>(editor)) {
        if (m_global)
            m_global->forgetTask(task->taskId(), task);
        m_spareTasks.append(task);
        return;
    }
    QItemDelegate::destroyEditor(editor, index);
}

void CTaskItemDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem plain(option);
    // Cleared in a copy, as the view's option is const; the base class then draws no focus frame.
    plain.state &= ~QStyle::State_HasFocus;
    QItemDelegate::paint(painter, plain, index);
}
