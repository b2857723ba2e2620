// The task-information dialog, details page: the task's title, state,
// executor, dates and description. It is opened by class name
// ("CTaskInfoWidget") and filled by showTaskInfo, which asks the task
// manager for the task and shows it when the manager's answer for that task
// arrives (what the cache holds already is shown at once). GUI thread only.
#pragma once

#include <widgets/cuserdialog.h>

class QLabel;

class CTaskInfoWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CTaskInfoWidget(QWidget *parent = nullptr);

    // Opens the dialog by class name (the open one is reused), fills it for
    // the task and centres it; null when the registry made none.
    static CTaskInfoWidget *open(
        const QString &title, int source, qint64 ownerId, qint64 summaryId, qint64 taskId);

    // source: the owner kind (10010001 project, 40010001 company).
    void showTaskInfo(int source, qint64 ownerId, qint64 summaryId, qint64 taskId);
    void centerOnParent();
    qint64 taskId() const { return m_taskId; }

private slots:
    void onResponseItem(qlonglong summaryId, qlonglong itemId, bool ok);

private:
    void fillFromCache();

    qint64 m_taskId = 0;
    QLabel *m_title;
    QLabel *m_state;
    QLabel *m_manager;
    QLabel *m_dates;
    QLabel *m_description;
};
