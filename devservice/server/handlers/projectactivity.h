// The activity of a project as its feed lists it: the stored activity
// records ("taskProcess", "taskId" the project) and the records that follow
// from the project's tasks as they stand: a task made, a task finished, a
// member's comment on a task. So a project's feed shows what was done in
// it, also for work done before the feed was kept and through the client.
//
// Every record is in the service's stored form, "createTime" the
// milliseconds since the epoch as text; the records that follow from the
// tasks have ids of their own range, stable from one request to the next.
#pragma once

#include <QList>
#include <QVariantMap>

class DevStore;

namespace projectactivity {

const QString &processKind();

// Stored and derived records of the project, newest first.
QList<QVariantMap> recordsOf(const DevStore &store, qint64 projectId, qint64 nowMs);

} // namespace projectactivity
