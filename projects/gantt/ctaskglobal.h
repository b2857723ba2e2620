// CTaskGlobal: the relay between the left-tree editors of a project Gantt and
// the chart. The tree's delegate registers every editor here under its
// group or task id; the chart finds an editor to update it in place and
// hears a group editor's expand button through signal_expand. An entry
// never outlives its editor: a lookup of a destroyed editor gives null, and
// an editor kept for another row is forgotten under its old id.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class CGanttTask;
class CGanttTaskItem;

class CTaskGlobal : public QObject
{
    Q_OBJECT
public:
    explicit CTaskGlobal(QObject *parent = nullptr);

    void registerGroup(qint64 groupId, CGanttTask *editor);
    void registerTask(qint64 taskId, CGanttTaskItem *editor);
    // An editor that no longer shows that id (kept for another row).
    void forgetGroup(qint64 groupId, const CGanttTask *editor);
    void forgetTask(qint64 taskId, const CGanttTaskItem *editor);
    CGanttTask *ganttTaskWidget(qint64 groupId) const;
    CGanttTaskItem *ganttTaskItemWidget(qint64 taskId) const;

signals:
    void signal_expand(bool collapse, qint64 groupId);

private:
    QHash<qint64, QPointer<CGanttTask>> m_groups;
    QHash<qint64, QPointer<CGanttTaskItem>> m_tasks;
};
