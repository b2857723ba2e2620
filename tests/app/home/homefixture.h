// What the home-page tests start from: the loopback service with the test
// user, tasks and projects as the service sends them, and the paths the page
// asks.
#pragma once

#include <core/records/schedulerecords.h>
#include <support/service/servicefixture.h>

#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>

namespace hometest {

// The tests use these paths both to script answers and to count requests, so the two cannot come
// to name different addresses.
const QString kCompaniesPath = QStringLiteral("/tc/taskService/getMyCompanyList");
const QString kRecentPath = QStringLiteral("/tc/taskService/listTaskHistory");
const QString kDefaultCompanyPath = QStringLiteral("/tc/taskTeamService/findDefaultTaskTeam");
const QString kAttendancePath = QStringLiteral("/tc/taskMemberService/findTaskMembershipAttendanceBean");
const QString kClockPath = QStringLiteral("/tc/taskMemberService/editMembershipAttendance");
const QString kStatisticsPath = QStringLiteral("/tc/schedule/itemService/findMyItemStaticticsBo");
const QString kAllTasksPath = QStringLiteral("/tc/schedule/itemService/findMyItemList");
const QString kManagedTasksPath = QStringLiteral("/tc/schedule/itemService/findMyManageItemList");
const QString kProjectsPath = QStringLiteral("/tc/taskService/findMyTaskList");
const QString kGoIntoProjectPath = QStringLiteral("/tc/taskService/isGetIntoTask");
// For the attendance card the same id has to appear in the companies list, in the default company
// answer and as the record's taskId.
constexpr qint64 kCompanyId = 3000001;

// Dates travel as text holding milliseconds since 1970 UTC: one second after the epoch is "1000".
// An invalid date becomes an empty string, which is how a task without an end date is made.
inline QString ms(const QDateTime &time)
{
    return time.isValid() ? QString::number(time.toMSecsSinceEpoch()) : QString();
}

// A task as the task lists send it.
inline QVariantMap task(qint64 id, int status, const QDateTime &end, const QDateTime &created = QDateTime(),
    const QDateTime &updated = QDateTime())
{
    // Each task belongs to project 4000001 and is managed by the test user; only the id, status
    // and dates vary.
    return QVariantMap {{QStringLiteral("id"), id},
        {QStringLiteral("title"), QStringLiteral("任务 %1").arg(id)}, {QStringLiteral("status"), status},
        {QStringLiteral("endDate"), ms(end)}, {QStringLiteral("createDate"), ms(created)},
        {QStringLiteral("updateDate"), ms(updated)}, {QStringLiteral("taskId"), 4000001},
        {QStringLiteral("manager"), servicetest::kUserId}};
}

// The list is wrapped in an object under "list". An object without that key is not an empty page,
// a difference the tests of failed lists rely on.
inline QByteArray taskPage(const QVariantList &tasks)
{
    return servicetest::ServiceFixture::json(QVariantMap {{QStringLiteral("list"), tasks}});
}

// The third counter is derived: counters(12, 3) gives 12 in total, 3 managed and 9 participated
// in.
inline QByteArray counters(int total, int managed)
{
    return servicetest::ServiceFixture::json(QVariantMap {{QStringLiteral("totalNum"), total},
        {QStringLiteral("manageNum"), managed}, {QStringLiteral("participantNum"), total - managed}});
}

// A project (TaskBo) with sub-projects.
inline QVariantMap project(qint64 id, const QString &title, const QVariantList &subs = {})
{
    // Sub-projects have the same form as projects, so subs is filled with further results of this
    // function.
    return QVariantMap {{QStringLiteral("summaryBean"),
                            QVariantMap {{QStringLiteral("id"), id}, {QStringLiteral("title"), title},
                                {QStringLiteral("managerName"), QStringLiteral("王建国")}}},
        {QStringLiteral("subList"), subs}};
}

// The user's companies as the companies list sends them.
inline QByteArray company(qint64 id, const QString &title)
{
    // The answer is a bare array with one company, not an object with a list as for tasks and
    // projects.
    return servicetest::ServiceFixture::json(
        QVariantList {QVariantMap {{QStringLiteral("id"), id}, {QStringLiteral("name"), title}}});
}

inline QByteArray recentProjects(const QVariantList &projects)
{
    return servicetest::ServiceFixture::json(QVariantMap {{QStringLiteral("list"), projects}});
}

} // namespace hometest
