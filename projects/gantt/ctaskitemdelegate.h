// CTaskItemDelegate: the delegate of the project Gantt's left tree. Each row
// gets an editor widget (CGanttTask for a group, CGanttTaskItem for a task)
// filled from the row's roles and registered in the chart's relay under the
// row's id; cells paint without the focus frame. The editors carry nothing
// back into the model.
#pragma once

#include <QItemDelegate>

class CTaskGlobal;

class CTaskItemDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    explicit CTaskItemDelegate(QObject *parent = nullptr);

    void setTaskGlobal(CTaskGlobal *global) { m_global = global; }

    QWidget *createEditor(
        QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *, const QModelIndex &) const override { }
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override { }

private:
    CTaskGlobal *m_global = nullptr;
};
