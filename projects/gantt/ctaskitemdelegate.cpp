#include "ctaskitemdelegate.h"

#include "cgantttask.h"
#include "cgantttaskitem.h"
#include "ctaskglobal.h"
#include "ganttmodel.h"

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
        auto *group = new CGanttTask(parent);
        group->setTitle(title);
        group->setSummary(id);
        if (m_global) {
            m_global->registerGroup(id, group);
            connect(group, &CGanttTask::signal_expand, m_global, &CTaskGlobal::signal_expand);
        }
        editor = group;
    } else {
        auto *task = new CGanttTaskItem(parent);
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

void CTaskItemDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    QItemDelegate::paint(painter, plain, index);
}
