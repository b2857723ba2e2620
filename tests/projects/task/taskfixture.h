// The task dialog's tests: the service paths, a task as the service answers
// it (its project, group, people and dates), loading it into the task
// manager, and the people the user manager knows.
#pragma once

#include <projects/csummarymanager.h>

#include <core/records/organisationrecords.h>
#include <data/organisation/cusermanager.h>
#include <support/service/servicefixture.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/ctippopwidget.h>

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QVariantMap>

namespace tasktest {

constexpr qint64 kProject = 4000001;
constexpr qint64 kGroup = 4200002;
constexpr qint64 kTask = 4110101;

inline QString itemPath(const char *method)
{
    return QStringLiteral("/tc/schedule/itemService/") + QLatin1String(method);
}

inline QString currentTip()
{
    return CTools::currentTip() ? CTools::currentTip()->text() : QString();
}

// The test user (1001) and three colleagues.
inline void knownPeople()
{
    QMap<qint64, PersonBean> people;
    const QList<QPair<qint64, QString>> names {{1001, QStringLiteral("测试用户")},
        {2001, QStringLiteral("王芳")}, {2002, QStringLiteral("李强")}, {2003, QStringLiteral("张伟")}};
    for (const auto &name : names) {
        PersonBean person;
        person.id = name.first;
        person.pname = name.second;
        people.insert(person.id, person);
    }
    CUserManager::instance()->mergePersons(people, true);
}

// The service's answer for one task ("itemBean" with its project and group).
inline QByteArray taskReply(const QVariantMap &changes = {})
{
    QVariantMap item {{"id", kTask}, {"title", QStringLiteral("网关远程配置界面")}, {"status", 0},
        {"resourceType", 10010001}, {"resourceId", kGroup}, {"taskId", kProject}, {"tCategory", 0},
        {"manager", 1001}, {"creatorId", 2001}, {"emergencyGrade", 2}, {"visibilityType", 0},
        {"description", QStringLiteral("<p>远程修改网关参数</p>")},
        {"participant", QVariantList {"1001", "2001", "2002"}}, {"startDate", "1796054400000"},
        {"endDate", "1796918400000"}};
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
        item.insert(it.key(), it.value());
    const QVariantMap data {{"itemBean", item},
        {"taskBean", QVariantMap {{"id", kProject}, {"title", QStringLiteral("智能网关 V3.0 研发")}}},
        {"scheduleSummaryBean",
            QVariantMap {
                {"id", kGroup}, {"title", QStringLiteral("第二阶段：开发与联调")}, {"resourceId", kProject}}},
        {"memberList", QVariantList {}}};
    return servicetest::ServiceFixture::json(data);
}

// Puts the task into the task manager's cache through its own request.
inline bool loadTask(servicetest::ServiceFixture &service, const QVariantMap &changes = {})
{
    service.answer(itemPath("findBo"), taskReply(changes));
    CSummaryManager::instance()->findItemBo(kTask);
    // A late answer to an earlier case's fetch may come first: wait for this
    // case's own task.
    return QTest::qWaitFor(
        [&changes] {
            ScheduleItemBean task;
            if (!CSummaryManager::instance()->containsItem(kTask, task))
                return false;
            return task.title == changes.value("title", QStringLiteral("网关远程配置界面")).toString()
                && task.status == changes.value("status", 0).toInt()
                && task.manager == changes.value("manager", 1001).toLongLong()
                && task.creatorId == changes.value("creatorId", 2001).toLongLong();
        },
        5000);
}

inline ScheduleItemBean cachedTask()
{
    ScheduleItemBean task;
    CSummaryManager::instance()->containsItem(kTask, task);
    return task;
}

} // namespace tasktest
