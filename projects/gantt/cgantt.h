// CGantt: the Gantt chart of a project's plan (or of a company's, in the
// company progress page): its task groups as bars with their tasks as child
// rows, a row editor per row in the left tree. It holds no data of its own:
// it asks the task manager for the groups and rebuilds from the manager's
// cache at its next paint while visible, keeping the rows it already has so
// that the scroll position and the editors stay. A click on a row scrolls to
// its bar; moving a bar stores the new dates (CGanttBase).
#pragma once

#include <projects/gantt/cganttbase.h>

#include <QMap>
#include <QStandardItemModel>

class CTaskItemDelegate;
class QStandardItem;
struct ScheduleItemBean;
struct ScheduleSummaryBo;

class CGantt : public CGanttBase
{
    Q_OBJECT
public:
    explicit CGantt(QWidget *parent = nullptr);
    ~CGantt() override;

    void setProjectId(qint64 id, int ownerKind);
    void refreshData();
    void showProgressGuide();

    CTaskGlobal *taskGlobal() const { return m_taskGlobal; }
    // Rebuilds now when a reply made the chart dirty (tests and the bench).
    void rebuildIfDirty();
    bool isDirty() const { return m_dirty; }
    int rebuildCount() const { return m_rebuildCount; }

public slots:
    void onExpand(bool collapse, qint64 groupId) override;
    void onResponseUpdateRwItem(qlonglong groupId, qlonglong taskId, bool ok);
    void onResponseGetRwjhList(qlonglong id);
    void onResponseDeleteRwjh(qlonglong groupId);
    void onClicked(const QModelIndex &index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void markDirty();
    void rebuild();
    void scrollToOpeningDay();
    void addGroupRow(const ScheduleSummaryBo &group);
    void addTaskRow(const ScheduleItemBean &task, QStandardItem *groupItem);
    void updateGroupRow(const ScheduleSummaryBo &group);
    void updateTaskRow(const ScheduleItemBean &task, QStandardItem *groupItem);
    void showNoData();

    int m_ownerKind = 10010001;
    bool m_dirty = false;
    bool m_rebuildRunning = false;
    int m_rebuildCount = 0;
    QMap<qint64, QStandardItem *> m_groupRows;
    QMap<qint64, QMap<qint64, QStandardItem *>> m_taskRows;
    CTaskItemDelegate *m_treeDelegate = nullptr;
    // What the chart looks at while a first plan goes into its model.
    QStandardItemModel m_filling;
};
