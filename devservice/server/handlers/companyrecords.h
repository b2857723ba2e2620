// The company side of the "task" records (tcategory 5): who may change a
// company, and its member and administrator lists. A company row keeps its
// members in "_members", its administrators in "_admins" and, as the client
// reads them, in "adminGroups" (decimal texts).
#pragma once

#include <devservice/server/handlertable.h>

#include <QList>
#include <QVariantMap>

class DevStore;

namespace companyrecords {

enum class Role {
    Member, // any member may ask
    Admin, // an administrator: in "_admins", the "teamManager" or the "manager"
    Owner, // only the person in charge ("manager")
};

// The company named by the request's "taskId" when the person may act on it
// in that role; otherwise false with the refusal to answer in *refusal.
bool companyFor(HandlerContext &context, Role role, QVariantMap *row, DevReply *refusal);

// The company `id` under the same checks (for requests that name the
// company otherwise, e.g. through one of its departments).
bool companyById(HandlerContext &context, qint64 id, Role role, QVariantMap *row, DevReply *refusal);

QList<qint64> admins(const QVariantMap &row);
// Whether the person administers the company: in "_admins", the "teamManager"
// or the "manager". Projects keep their administrators elsewhere
// (taskrecords::isAdmin).
bool isAdmin(const QVariantMap &row, qint64 personId);
void setAdmins(QVariantMap &row, const QList<qint64> &personIds);
// The company's departments in their list order ("_sort").
QList<QVariantMap> departments(const DevStore &store, qint64 companyId);

// The company's default department (defaultType 1), which keeps the people
// who are in no other department; empty when the company has none.
QVariantMap defaultDepartment(const DevStore &store, qint64 companyId);
// The same, made (as "未分配成员", after the other departments) when the
// company has none yet, so that nobody of the company is left outside every
// department.
QVariantMap defaultDepartment(DevStore &store, qint64 companyId, qint64 creatorId, qint64 nowMs);
// Adds the people to the company's default department (made when needed),
// those already in some department of the company excepted.
void keepInDefaultDepartment(
    DevStore &store, qint64 companyId, const QList<qint64> &personIds, qint64 creatorId, qint64 nowMs);

// Takes the person out of the members and administrators.
void dropPerson(QVariantMap &row, qint64 personId);

} // namespace companyrecords
