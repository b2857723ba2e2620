// Helpers of the task-manager tests: the service paths, a manager reset
// with the loopback service and the test user, and waiting for a manager
// signal after a scripted reply.
#pragma once

#include <data/managers/businessfixture.h>

#include <projects/csummarymanager.h>

#include <QSignalSpy>

namespace summarytest {

inline QString groupPath(const char *method)
{
    return QStringLiteral("/tc/schedule/summaryService/") + QLatin1String(method);
}

inline QString itemPath(const char *method)
{
    return QStringLiteral("/tc/schedule/itemService/") + QLatin1String(method);
}

inline CSummaryManager *manager()
{
    return CSummaryManager::instance();
}

// A group entry of the full group list: {"summaryBean", "itemList", "memberList"}.
inline QByteArray groupEntry(qint64 id, qint64 projectId, const QList<qint64> &taskIds = {})
{
    QByteArray items;
    for (qint64 taskId : taskIds) {
        if (!items.isEmpty())
            items += ',';
        items += QStringLiteral(R"({"id":%1,"title":"任务%1","resourceId":%2,"orderNo":99})")
                     .arg(taskId)
                     .arg(id)
                     .toUtf8();
    }
    return QStringLiteral(R"({"summaryBean":{"id":%1,"title":"任务组%1","resourceId":%2,"orderNo":42},)"
                          R"("itemList":[%3],"memberList":[]})")
        .arg(id)
        .arg(projectId)
        .arg(QString::fromUtf8(items))
        .toUtf8();
}

// Loads the groups of a project through the full group list.
inline bool loadGroups(servicetest::ServiceFixture &service, qint64 projectId, const QByteArray &entries)
{
    service.answer(groupPath("findAllBoListByResource"), "[" + entries + "]");
    QSignalSpy lists(manager(), &CSummaryManager::signal_response_getrwjhlist);
    manager()->findSummaryList(projectId, CSummaryManager::kProjectOwner);
    return lists.wait(5000);
}

// The ids of tasks in list order.
inline QList<qint64> idsOf(const QList<ScheduleItemBean> &items)
{
    QList<qint64> ids;
    for (const ScheduleItemBean &item : items)
        ids << item.id;
    return ids;
}

} // namespace summarytest
