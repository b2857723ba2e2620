// CDataSyncManager: turns the service's data-sync notices into page signals
// and cache refreshes.
//
// When a project or company changes on the service, a notice arrives as the
// attachment text of an IM message; the push hub hands every attachment over
// (CMessageManager::signal_comingDataSyncMessage). A project or company notice
// ("msg"."type" 2) of business type 3 or 5 is announced by signal_syncProject
// and then re-requests or drops what changed in the projects and companies
// managers; a task notice (type 7) is only announced by signal_syncTask, the
// task pages refresh themselves.
//
// Notices are outside input: a text that is not a JSON object is dropped with
// one debug line, one without "msg" silently (file messages carry such
// attachments); ids are read exactly as 64-bit numbers (long numbers stay
// digit texts through CJsonHelper).
//
// GUI thread only: made on first use there (no lock); a notice emitted on
// another thread is queued to it. Keeps no state between notices.
#pragma once

#include <core/records/activityrecords.h>
#include <data/syncbehaviour.h>

#include <QByteArray>
#include <QObject>

// What a task notice changed, and so what a page showing it asks again.
enum class TaskNoticeScope {
    None, // nothing a page shows
    GroupList, // the list of task groups
    Group, // one task group (summaryId)
    TaskList, // the tasks of a group
    Task, // one task (itemId)
    TaskInPlace, // one task, without moving it in its group's list
};

class CDataSyncManager : public QObject
{
    Q_OBJECT
public:
    static CDataSyncManager *instance();

    // The scope of a task group's notice (itemId 0).
    static TaskNoticeScope groupNoticeScope(int behType);
    // The scope of a task's notice. Task and TaskInPlace both change one
    // task; a page that orders tasks by their state reloads the list for
    // Task and asks for the task alone only for TaskInPlace.
    static TaskNoticeScope taskNoticeScope(int behType);

signals:
    void signal_syncProject(const BehSummaryBean &bean);
    void signal_syncTask(const BehSummaryBean &bean);

public slots:
    void onSrcDataMassage(const QByteArray &msg);

private:
    CDataSyncManager() = default;
    void dispatchSync(const BehSummaryBean &bean);
    void onCompanySync(const BehSummaryBean &bean);
    void onProjectSync(const BehSummaryBean &bean);
};
