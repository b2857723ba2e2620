// CTaskInfoWidget: the one window in which a user looks at a task, edits it
// or creates one: a frameless dialog over the main window's shade with the
// details page (page 0) and the edit page (page 1). The dialog only routes:
// it takes the entry calls of the pages that open tasks, switches pages when
// they ask, refreshes the details when the task manager reports the task,
// and closes itself when a pushed change says the task is gone or the user
// was taken off it.
//
// Opened by class name ("CTaskInfoWidget"): the current one is reused, so a
// second entry call shows the other task in the same dialog. GUI thread only.
#pragma once

#include <core/records/activityrecords.h>
#include <core/records/schedulerecords.h>
#include <widgets/dialogs/cuserdialog.h>

#include <memory>

class CTaskDetailsWidget;
class CTaskEditWidget;

namespace Ui {
class CTaskInfoWidget;
}

class CTaskInfoWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CTaskInfoWidget(QWidget *parent = nullptr);
    ~CTaskInfoWidget() override;

    // Opens the dialog by class name (the open one is reused), fills it for
    // the task and centres it; null when the registry made none.
    static CTaskInfoWidget *open(
        const QString &title, int source, qint64 ownerId, qint64 summaryId, qint64 taskId);
    // Opens it the same way on the editor of a new task of the group, whose
    // people come from the owner (a project or company id).
    static CTaskInfoWidget *openNew(const QString &title, int source, qint64 ownerId, qint64 summaryId);

    // source: the owner kind (10010001 project, 40010001 company).
    void showTaskInfo(int source, qint64 ownerId, qint64 summaryId, qint64 taskId);
    void setProjectId(qint64 ownerId);
    void showTaskEditor(qint64 summaryId, int source, bool existing);
    void centerOnParent();
    bool canEditTask() const;

    qint64 taskId() const { return m_task.id; }
    CTaskDetailsWidget *detailsPage() const;
    CTaskEditWidget *editPage() const;
    int currentPage() const;

signals:
    void signal_newTask(const QString &text);

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    // The pages' close: the window registry takes the Close event of a
    // dialog it shows before the dialog's own handler runs, so the draft is
    // kept and a pending capture awaited here, before the close is asked.
    void closeFromPage();
    void onEditTask();
    void onShowTask();
    void onResponseSyncTask(const BehSummaryBean &bean);
    void onResponseUpdateRwItem(qlonglong groupId, qlonglong taskId, bool ok);

private:
    enum Page { kDetailsPage, kNewTaskPage, kEditTaskPage };
    // Shows the page and names the window after it.
    void showPage(Page page);
    // Keeps the edit page's draft; false (the dialog hidden) while the page
    // still waits for the editor's text, which closes it once in.
    bool readyToClose();

    std::unique_ptr<Ui::CTaskInfoWidget> ui;
    ScheduleItemBean m_task;
    int m_ownerKind = 0;
    qint64 m_ownerId = 0;
    qint64 m_groupId = 0;
};
