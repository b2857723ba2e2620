// CXmmbInfoWidget: one project template with its task groups and their
// tasks, in three uses: an empty editor for a new template of a category
// (template id 0), the details of an existing template (editable for the
// member's own templates, read-only for system templates), and the chooser's
// read-only view with "使用该模板".
//
// The rows' record copies are the working state: a group row holds its group
// with the tasks last written back into it; the task list holds the current
// group's tasks and is written back on a change of group and before saving.
// Nothing is kept until the service accepts the save: the dialog closes on
// its answer and stays open with the service's message on a refusal. A
// delete asks first. Only the detail this dialog asked for fills the lists,
// once, so another window's request never replaces unsaved changes. GUI
// thread only.
#pragma once

#include <core/records/templaterecords.h>
#include <widgets/dialogs/cuserdialog.h>

#include <QHash>

class CLimitLineEdit;
class CListWidget;
class CRwzRwListItem;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;
class QTimer;

class CXmmbInfoWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CXmmbInfoWidget(QWidget *parent = nullptr);

    // Called first by the opener; a non-zero id asks for the template.
    void setTemplate(qint64 templateId, qint64 categoryId, bool editable);
    void setEditable(bool editable);
    void setTemplateName(const QString &name);
    void setUseMode(bool useMode);

    qint64 templateId() const { return m_templateId; }
    qint64 categoryId() const { return m_categoryId; }
    bool isEditable() const { return m_editable; }
    bool isUseMode() const { return m_useMode; }
    // A save or delete sent and not answered yet.
    bool isWaiting() const { return m_pending != Pending::None; }
    QString title() const;
    CLimitLineEdit *nameEdit() const { return m_name; }
    CListWidget *groupList() const { return m_groups; }
    CListWidget *taskList() const { return m_tasks; }
    QLineEdit *groupInput() const { return m_groupInput; }
    QLineEdit *taskInput() const { return m_taskInput; }
    QPushButton *leftButton() const { return m_left; }
    QPushButton *rightButton() const { return m_right; }
    QStackedWidget *taskPages() const { return m_taskPages; }
    CRwzRwListItem *groupRow(int row) const;
    CRwzRwListItem *taskRow(int row) const;
    // Every group with its tasks, the current group's tasks written back first.
    QList<TemplateGroup> collectGroups();

signals:
    void signal_xmmbselected();

public slots:
    void onBtnCjrwzClicked();
    void onBtnCjrwClicked();
    void onBtnDeleteClicked();
    void onBtnOkClicked();
    void onDeleteRwzItem(qint64 rowId);
    void onDeleteRwItem(qint64 rowId);
    void onResponseGetXmmbInfo(qint64 templateId);
    void onTimer();
    void onRwzCurrentItemChanged(QListWidgetItem *current, QListWidgetItem *previous);

private slots:
    void onDeleteConfirmed();
    void onResponseEditXmmb(qint64 templateId, qint64 categoryId);
    void onRefused(int type, qint64 templateId, const QString &message);
    void onRequestFailed(int type, const QVariant &tag, int code);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    enum class Pending { None, Save, Delete };

    void addGroupRow(QListWidget *list, const TemplateGroup &group, bool editable);
    void addTaskRow(QListWidget *list, const TemplateItem &task, bool editable);
    void clearRows(bool groups);
    void showGroupTasks(const QList<TemplateItem> &tasks);
    void removeRow(QListWidget *list, QHash<qint64, QListWidgetItem *> &rows, qint64 rowId);
    void setPending(Pending pending);

    qint64 m_templateId = 0;
    qint64 m_categoryId = 0;
    bool m_editable = false;
    bool m_useMode = false;
    // The detail was asked for and has not filled the lists yet.
    bool m_detailAsked = false;
    bool m_dirty = false;
    Pending m_pending = Pending::None;
    qint64 m_nextGroupRow = 0;
    qint64 m_nextTaskRow = 0;
    QHash<qint64, QListWidgetItem *> m_groupRows;
    QHash<qint64, QListWidgetItem *> m_taskRows;
    TemplateDetail m_detail;
    QTimer *m_timer = nullptr;

    QLabel *m_title = nullptr;
    CLimitLineEdit *m_name = nullptr;
    QLabel *m_groupHint = nullptr;
    QLabel *m_taskHint = nullptr;
    QWidget *m_groupInputRow = nullptr;
    QWidget *m_taskInputRow = nullptr;
    QLineEdit *m_groupInput = nullptr;
    QLineEdit *m_taskInput = nullptr;
    CListWidget *m_groups = nullptr;
    CListWidget *m_tasks = nullptr;
    QStackedWidget *m_taskPages = nullptr;
    QPushButton *m_left = nullptr;
    QPushButton *m_right = nullptr;
};
