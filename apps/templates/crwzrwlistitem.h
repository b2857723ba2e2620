// CRwzRwListItem: one row of the template editor's two lists, a task group
// or a task. It holds its own copy of the record (a group row also the tasks
// last written back into it), shows the name elided with the full name as
// tool tip, and, when editable, offers a remove button on hover or while it
// is the current row and renames itself inline on a double click. GUI
// thread only.
#pragma once

#include <core/records/templaterecords.h>
#include <widgets/lists/iselectableitem.h>

#include <QWidget>

class CElidedLabel;
class CLineEdit;
class QListWidget;
class QPushButton;

class CRwzRwListItem : public QWidget, public ISelectAbleItem
{
    Q_OBJECT
public:
    explicit CRwzRwListItem(QWidget *parent = nullptr);

    void setName(const QString &name);
    void setEditable(bool editable);
    void setRowId(qint64 rowId) { m_rowId = rowId; }
    void setIsGroup(bool group) { m_group = group; }
    void setGroup(const TemplateGroup &group);
    void setTask(const TemplateItem &task);

    qint64 rowId() const { return m_rowId; }
    bool isGroup() const { return m_group; }
    bool isEditable() const { return m_editable; }
    // The full name shown (the label's tool tip).
    QString name() const;
    TemplateGroup group() const { return m_groupRecord; }
    TemplateItem task() const { return m_taskRecord; }
    // Replaces the group's tasks by the task rows of the list, in row order.
    void collectTasks(QListWidget *taskList);

    // Starts the inline rename, as a double click does (editable rows only).
    void startEditing();
    CLineEdit *inlineEditor() const { return m_editor; }
    QPushButton *removeButton() const { return m_remove; }

    void setSelected(bool selected, bool notify = false) override;
    bool isSelected() override { return m_selected; }

signals:
    void signal_removeclicked(qint64 rowId);
    void signal_itemclicked(qint64 rowId);

private slots:
    void onEditingFinished();
    void onBtnRemoveClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateStatus();

    qint64 m_rowId = 0;
    bool m_editable = false;
    bool m_selected = false;
    bool m_group = true;
    TemplateGroup m_groupRecord;
    TemplateItem m_taskRecord;
    QWidget *m_area = nullptr;
    CElidedLabel *m_name = nullptr;
    CLineEdit *m_editor = nullptr;
    QPushButton *m_remove = nullptr;
};
