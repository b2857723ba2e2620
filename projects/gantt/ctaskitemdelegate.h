// CTaskItemDelegate: the delegate of the project Gantt's left tree. Each row
// gets an editor widget (CGanttTask for a group, CGanttTaskItem for a task)
// filled from the row's roles and registered in the chart's relay under the
// row's id; cells paint without the focus frame. The editors carry nothing
// back into the model. An editor the tree lets go (its row scrolled away) is
// kept, hidden, and filled again for the next row of its kind: a jump
// through a long plan refills a screen of editors instead of making and
// styling them anew.
#pragma once

#include <QItemDelegate>
#include <QList>
#include <QPointer>

class CGanttTask;
class CGanttTaskItem;
class CTaskGlobal;

class CTaskItemDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    explicit CTaskItemDelegate(QObject *parent = nullptr);

    void setTaskGlobal(CTaskGlobal *global) { m_global = global; }
    // Keeps at least `groups` group editors and `tasks` task editors of the
    // parent made, hidden and styled: a tree shown at its top makes editors
    // for the rows in view and the margin below only, and the first jump
    // away would make and style those of the margin above. Made while the
    // chart is shown instead, no jump makes one.
    void keepSpares(QWidget *parent, int groups, int tasks) const;

    QWidget *createEditor(
        QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;
    void setEditorData(QWidget *, const QModelIndex &) const override { }
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override { }

private:
    CTaskGlobal *m_global = nullptr;
    // Editors let go, hidden, for the next rows (gone with their viewport).
    mutable QList<QPointer<CGanttTask>> m_spareGroups;
    mutable QList<QPointer<CGanttTaskItem>> m_spareTasks;
};
