// /tc/taskMemberService: the members of projects and companies and their
// attendance rules.
#include <devservice/server/clientpaths.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlers/taskrecords.h>
#include <devservice/server/handlertable.h>

namespace handlers {

namespace {

    // The company's attendance rule ("workShift" records); an empty object
    // when the company has none.
    DevReply findTaskMembershipAttendanceBean(HandlerContext &context)
    {
        bool ok = false;
        const qint64 companyId = context.paramInt(QStringLiteral("taskId"), &ok);
        if (!ok)
            return badRequest(QStringLiteral("taskId"));
        DevStore &store = context.store();
        if (!taskrecords::isMember(store.row(taskrecords::kind(), companyId), context.personId()))
            return DevReply::error(devcode::kForbidden, QStringLiteral("您不是该公司的成员"));
        const QList<QVariantMap> rules
            = store.rowsWhere(QStringLiteral("workShift"), [companyId](const QVariantMap &row) {
                  return row.value(QStringLiteral("taskId")).toLongLong() == companyId;
              });
        return DevReply::ok(rules.isEmpty() ? QVariantMap() : DevStore::wire(rules.first()));
    }

} // namespace

void addTaskMemberService(HandlerTable &table)
{
    table.add(clientpath::g_url_taskMemberService_findTaskMembershipAttendanceBean,
        findTaskMembershipAttendanceBean);
}

} // namespace handlers
