#include "ctaskitemdelegate.h"

#include "cgantttask.h"
#include "cgantttaskitem.h"
#include "ctaskglobal.h"
#include "ganttmodel.h"

#include <QTreeView>

namespace {

// A kept editor of the given parent, or null.
template <typename Editor>
Editor *takeSpare(QList<QPointer<Editor>> &spares, const QWidget *parent)
{
    while (!spares.isEmpty()) {
        Editor *editor = spares.takeLast();
        if (editor && editor->parentWidget() == parent)
            return editor;
        delete editor;
    }
    return nullptr;
}

} // namespace

CTaskItemDelegate::CTaskItemDelegate(QObject *parent)
    : QItemDelegate(parent)
{
}

QWidget *CTaskItemDelegate::createEditor(
    QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString kind = index.data(gantt::RowKindRole).toString();
    const QString title = index.data(gantt::TitleRole).toString();
    const qint64 id = index.data(gantt::IdRole).toLongLong();
    const int ownerKind = index.data(gantt::OwnerKindRole).toInt();
    QWidget *editor = nullptr;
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
        CGanttTaskItem *task = takeSpare(m_spareTasks, parent);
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
    plain.state &= ~QStyle::State_HasFocus;
    QItemDelegate::paint(painter, plain, index);
}
