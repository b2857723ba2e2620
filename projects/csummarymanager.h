// CSummaryManager: the one data manager of task groups (summaries) and tasks
// (items). Pages call its request operations; each reply reaches a slot of
// the manager, which updates the caches and emits one of its signals; the
// pages then read the caches through the lookups.
//
// This form holds the user's own task lists: all tasks of the user (kind 0)
// and the tasks the user carries out as person in charge (kind 1), loaded
// page by page, and the user's task counters.
//
// Threads: the manager is made on first use on the GUI thread and lives
// there; the web service's replies reach its slots queued. The caches are
// GUI-thread only and take no lock.
#pragma once

#include <core/records/activityrecords.h>
#include <core/records/schedulerecords.h>

#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QSet>
#include <QVariant>
#include <QVariantMap>

Q_DECLARE_LOGGING_CATEGORY(lcProjects)

// The filters and page of a my-task list request. A task or group id of 0
// and a status or time type of -1 leave that filter out.
struct MyItemQuery
{
    qint64 taskId = 0;
    qint64 taskTeamId = 0;
    int status = -1;
    int timeType = -1;
    int start = 0;
    int pageSize = 0;
};

class CSummaryManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMyTasks = 0;
    static constexpr int kMyManagedTasks = 1;

    static CSummaryManager *instance();

    // Requests; the answers come as signal_response_wdrwlist(kind) and
    // signal_response_getwdrwstjxx.
    void findMyItemList(const MyItemQuery &query);
    void findMyManageItemList(const MyItemQuery &query);
    void findMyItemStatistics(qint64 taskId, qint64 taskTeamId, int status, int timeType);

    // A copy of the list of that kind; empty for any other kind.
    QList<ScheduleItemBean> myTasks(int kind) const;
    const MyTaskCountBean &myTaskStatistics() const { return m_myItemStatistics; }

    // Empties every cache: the state right after creation (tests).
    void resetForTesting();

signals:
    void signal_response_wdrwlist(int kind);
    void signal_response_getwdrwstjxx();

private slots:
    void onResponseGetMySummary(const QVariant &tag, const QVariantMap &reply);
    void onResponseGetMyZXSummary(const QVariant &tag, const QVariantMap &reply);
    void onResponseGetWdrwsTjxx(const QVariant &tag, const QVariantMap &reply);

private:
    CSummaryManager();
    void readMyItemPage(const QVariant &tag, const QVariantMap &reply, QList<ScheduleItemBean> &list,
        QSet<qint64> &ids, const char *repeatText, int kind);

    QList<ScheduleItemBean> m_myItemList;
    QSet<qint64> m_myItemIds;
    QList<ScheduleItemBean> m_myManageItemList;
    QSet<qint64> m_myManageItemIds;
    MyTaskCountBean m_myItemStatistics;
};
