// /tc/taskMemberService: the members of projects and companies and their
// attendance rules.
#include <devservice/server/clientpaths.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/companyrecords.h>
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

    // The user leaves a company; its owner must hand it over first.
    DevReply quitTask(HandlerContext &context)
    {
        QVariantMap row;
        DevReply refusal;
        if (!companyrecords::companyFor(context, companyrecords::Role::Member, &row, &refusal))
            return refusal;
        if (row.value(QStringLiteral("manager")).toLongLong() == context.personId())
            return DevReply::error(devcode::kFailed, QStringLiteral("公司负责人不能退出公司，请先转让公司"));
        companyrecords::dropPerson(row, context.personId());
        context.store().putRow(taskrecords::kind(), row);
        return DevReply::ok();
    }

    // The company's member entries, narrowed by "memberName" when given.
    DevReply findTaskMemberByTaskId(HandlerContext &context)
    {
        QVariantMap row;
        DevReply refusal;
        if (!companyrecords::companyFor(context, companyrecords::Role::Member, &row, &refusal))
            return refusal;
        const QString name = context.param(QStringLiteral("memberName")).trimmed();
        QVariantList out;
        for (const QVariant &entry : taskrecords::memberBeans(context.store(), row)) {
            if (name.isEmpty() || entry.toMap().value(QStringLiteral("personName")).toString().contains(name))
                out << entry;
        }
        return DevReply::ok(out);
    }

} // namespace

void addTaskMemberService(HandlerTable &table)
{
    table.add(clientpath::g_url_taskMemberService_quitTask, quitTask);
    table.add(clientpath::g_url_taskMemberService_findTaskMemberByTaskId, findTaskMemberByTaskId);
    table.add(clientpath::g_url_taskMemberService_findTaskMembershipAttendanceBean,
        findTaskMembershipAttendanceBean);
}

} // namespace handlers
