/*
 * Maps group and task ids to the editors that show them, so that a row's widget can be found by
 * id; an id leads to the editor registered last, and an id without an entry gives null.
 */
#include "ctaskglobal.h"

#include "cgantttask.h"
#include "cgantttaskitem.h"

CTaskGlobal::CTaskGlobal(QObject *parent)
    : QObject(parent)
{
}

void CTaskGlobal::registerGroup(qint64 groupId, CGanttTask *editor)
{
    m_groups.insert(groupId, editor);
}

void CTaskGlobal::registerTask(qint64 taskId, CGanttTaskItem *editor)
{
    m_tasks.insert(taskId, editor);
}

void CTaskGlobal::forgetGroup(qint64 groupId, const CGanttTask *editor)
{
    const auto it = m_groups.find(groupId);
    // An editor registered later for the same id stays: only the entry's own editor may remove it.
    if (it != m_groups.end() && it.value() == editor)
        m_groups.erase(it);
}

void CTaskGlobal::forgetTask(qint64 taskId, const CGanttTaskItem *editor)
{
    const auto it = m_tasks.find(taskId);
    if (it != m_tasks.end() && it.value() == editor)
        m_tasks.erase(it);
}

CGanttTask *CTaskGlobal::ganttTaskWidget(qint64 groupId) const
{
    return m_groups.value(groupId).data();
}

CGanttTaskItem *CTaskGlobal::ganttTaskItemWidget(qint64 taskId) const
{
    return m_tasks.value(taskId).data();
}
