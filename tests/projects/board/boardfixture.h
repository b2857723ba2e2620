// What the board tests start from: tasks as the task manager holds them and
// the service paths the cards and lists ask.
#pragma once

#include <core/records/schedulerecords.h>
#include <support/service/servicefixture.h>

#include <QDateTime>

namespace boardtest {

constexpr qint64 kProject = 4000001;
constexpr qint64 kGroup = 4200002;
constexpr qint64 kOtherGroup = 4200003;

inline QString itemPath(const char *method)
{
    return QStringLiteral("/tc/schedule/itemService/") + QLatin1String(method);
}

inline ScheduleItemBean task(qint64 id, qint64 manager = servicetest::kUserId, int status = 0)
{
    ScheduleItemBean bean;
    bean.id = id;
    bean.title = QStringLiteral("任务 %1 联调网关接口").arg(id);
    bean.status = status;
    bean.manager = manager;
    bean.resourceId = kGroup;
    bean.taskId = kProject;
    bean.emergencyGrade = 1;
    bean.orderNo = int(id % 1000);
    return bean;
}

// The service's answer to a status change or a fetch of one task.
inline QByteArray taskReply(const ScheduleItemBean &bean)
{
    const QVariantMap item {{"id", bean.id}, {"title", bean.title}, {"status", bean.status},
        {"resourceId", bean.resourceId}, {"taskId", bean.taskId}, {"manager", bean.manager},
        {"emergencyGrade", bean.emergencyGrade}};
    return servicetest::ServiceFixture::json(QVariantMap {{"itemBean", item}});
}

} // namespace boardtest
