// /tc/taskDepartmentService: the departments of a company.
#include <devservice/server/clientpaths.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlers/handlerutil.h>
#include <devservice/server/handlers/taskrecords.h>

namespace handlers {

namespace {

    QList<QVariantMap> departmentsOf(const DevStore &store, qint64 companyId)
    {
        QList<QVariantMap> rows
            = store.rowsWhere(QStringLiteral("department"), [companyId](const QVariantMap &row) {
                  return row.value(QStringLiteral("taskId")).toLongLong() == companyId;
              });
        std::stable_sort(rows.begin(), rows.end(), [](const QVariantMap &a, const QVariantMap &b) {
            return a.value(QStringLiteral("_sort")).toInt() < b.value(QStringLiteral("_sort")).toInt();
        });
        return rows;
    }

    // {"count", "list"} of the company's departments; with
    // isGetMemberList each carries its members in "memberList".
    DevReply findDepartmentList(HandlerContext &context)
    {
        bool ok = false;
        const qint64 companyId = context.paramInt(QStringLiteral("taskId"), &ok);
        if (!ok)
            return badRequest(QStringLiteral("taskId"));
        DevStore &store = context.store();
        if (!taskrecords::isMember(store.row(taskrecords::kind(), companyId), context.personId()))
            return DevReply::error(devcode::kForbidden, QStringLiteral("您不是该公司的成员"));
        const bool withMembers = context.param(QStringLiteral("isGetMemberList")) == QLatin1String("true");
        QVariantList list;
        for (const QVariantMap &row : departmentsOf(store, companyId)) {
            QVariantMap department = DevStore::wire(row);
            const QVariantList memberIds = row.value(QStringLiteral("_members")).toList();
            department.insert(QStringLiteral("counter"), memberIds.size());
            department.insert(QStringLiteral("managerName"),
                store.row(QStringLiteral("person"), row.value(QStringLiteral("managerId")).toLongLong())
                    .value(QStringLiteral("pname")));
            if (withMembers) {
                QVariantList members;
                for (const QVariant &id : memberIds)
                    members.append(handlerutil::personWire(store, id.toLongLong()));
                department.insert(QStringLiteral("memberList"), members);
            }
            list.append(department);
        }
        return DevReply::ok(
            QVariantMap {{QStringLiteral("count"), list.size()}, {QStringLiteral("list"), list}});
    }

} // namespace

void addDepartmentService(HandlerTable &table)
{
    table.add(clientpath::g_url_taskDepartmentService_findDepartmentList, findDepartmentList);
}

} // namespace handlers
