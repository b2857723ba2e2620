// CMimeData: the drag data of a task card. It carries the task in memory and
// declares no format, so only the board's own lists in this process
// recognise it (by its type) and nothing from outside can be dropped as a
// task.
//
// GUI thread only.
#pragma once

#include <core/records/schedulerecords.h>

#include <QMimeData>

class CMimeData : public QMimeData
{
    Q_OBJECT
public:
    CMimeData() = default;

    void setGroupId(qint64 id) { m_groupId = id; }
    qint64 groupId() const { return m_groupId; }
    void setResourceType(int type) { m_resourceType = type; }
    int resourceType() const { return m_resourceType; }
    void setTask(const ScheduleItemBean &task) { m_task = task; }
    const ScheduleItemBean &task() const { return m_task; }

private:
    qint64 m_groupId = 0;
    int m_resourceType = 0;
    ScheduleItemBean m_task;
};
