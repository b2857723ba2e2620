// The changes of a discussion group, project or company the information
// dialog sends: the rename (/tc/taskService/updateTaskDynamic, only the
// fields "updateFields" names), leaving (/tc/taskService/quitIMTeam, "data"
// true once the user is out) and the member change
// (/tc/taskMemberService/updateTaskMember, {"add", "delete"}). A discussion
// group's chat team follows each change.
#include <devservice/server/clientpaths.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/chatgroupteams.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlers/pushnotices.h>
#include <devservice/server/handlers/taskrecords.h>
#include <devservice/server/handlertable.h>

#include <data/syncbehaviour.h>

#include <QSet>

namespace handlers {

namespace {

    using namespace taskrecords;

    QVariantList idVariants(const QList<qint64> &ids)
    {
        QVariantList out;
        for (qint64 id : ids)
            out.append(id);
        return out;
    }

    bool isChatGroup(const QVariantMap &row)
    {
        return row.value(QStringLiteral("tcategory")).toInt() == kChatGroupCategory;
    }

    // The record of "taskId" (header) when the user belongs to it.
    bool ownRecord(HandlerContext &context, qint64 id, QVariantMap *row, DevReply *refusal)
    {
        *row = context.store().row(kind(), id);
        if (row->isEmpty()) {
            *refusal = DevReply::error(devcode::kFailed, QStringLiteral("群组不存在或已被删除"));
            return false;
        }
        if (!isMember(*row, context.personId())) {
            *refusal = DevReply::error(devcode::kForbidden, QStringLiteral("您不是该群组的成员"));
            return false;
        }
        return true;
    }

    // A discussion group changed: everyone it had or has reloads the groups.
    void tellGroupChanged(HandlerContext &context, const QVariantMap &before, const QVariantMap &after)
    {
        QList<qint64> people = members(before);
        people << members(after);
        pushnotices::send(context, pushnotices::aboutRecord(after, syncbehaviour::kDiscussionGroupsChanged),
            people, pushnotices::Shown::DataOnly);
    }

    // Writes the body's fields that "updateFields" names (all sent fields
    // without it); only the manager may.
    DevReply updateTaskDynamic(HandlerContext &context)
    {
        const QVariantMap body = context.jsonBody().toMap();
        const qint64 id = body.value(QStringLiteral("id")).toString().toLongLong();
        QVariantMap row;
        DevReply refusal;
        if (!ownRecord(context, id, &row, &refusal))
            return refusal;
        if (row.value(QStringLiteral("manager")).toLongLong() != context.personId())
            return DevReply::error(devcode::kForbidden, QStringLiteral("只有负责人可以修改"));
        QStringList fields = context.param(QStringLiteral("updateFields")).split(',', Qt::SkipEmptyParts);
        if (fields.isEmpty())
            fields = body.keys();
        for (QString field : qAsConst(fields)) {
            field = field.trimmed();
            if (field == QLatin1String("id") || field == QLatin1String("participant")
                || !body.contains(field))
                continue;
            const QString value = body.value(field).toString();
            if (field == QLatin1String("title") && value.trimmed().isEmpty())
                return DevReply::error(devcode::kFailed, QStringLiteral("名称不能为空"));
            if (field == QLatin1String("manager") || field == QLatin1String("important"))
                row.insert(field, value.toLongLong());
            else
                row.insert(field, value);
        }
        const QVariantMap before = context.store().row(kind(), id);
        row.insert(QStringLiteral("operateDate"), context.nowMs());
        context.store().putRow(kind(), row);
        if (isChatGroup(row)) {
            chatgroupteams::follow(context, row);
            tellGroupChanged(context, before, row);
        }
        // The changed record, as for a project: the client reads the group's
        // category and team from it (without them it took the group for one
        // that became a project).
        return DevReply::ok(summary(context.store(), row, context.nowMs()));
    }

    // The user leaves; the last one out removes the group.
    DevReply quitIMTeam(HandlerContext &context)
    {
        bool ok = false;
        const qint64 id = context.paramInt(QStringLiteral("taskId"), &ok);
        if (!ok)
            return badRequest(QStringLiteral("taskId"));
        QVariantMap row;
        DevReply refusal;
        if (!ownRecord(context, id, &row, &refusal))
            return refusal;
        QList<qint64> ids = members(row);
        ids.removeAll(context.personId());
        // The client removes the group when "data" says the user is out.
        const DevReply left = DevReply::ok(true);
        if (ids.isEmpty()) {
            context.store().removeRow(kind(), id);
            if (isChatGroup(row))
                chatgroupteams::drop(context, row);
            return left;
        }
        const QVariantMap before = row;
        // A leaving manager hands the group to the longest member.
        if (row.value(QStringLiteral("manager")).toLongLong() == context.personId())
            row.insert(QStringLiteral("manager"), ids.first());
        row.insert(QStringLiteral("_members"), idVariants(ids));
        context.store().putRow(kind(), row);
        if (isChatGroup(row)) {
            chatgroupteams::follow(context, row);
            tellGroupChanged(context, before, row);
        } else {
            pushnotices::tellMembers(context, row, {}, {context.personId()}, ids);
        }
        return left;
    }

    DevReply updateTaskMember(HandlerContext &context)
    {
        bool ok = false;
        const qint64 id = context.paramInt(QStringLiteral("taskId"), &ok);
        if (!ok)
            return badRequest(QStringLiteral("taskId"));
        QVariantMap row;
        DevReply refusal;
        if (!ownRecord(context, id, &row, &refusal))
            return refusal;
        const QVariantMap body = context.jsonBody().toMap();
        const qint64 manager = row.value(QStringLiteral("manager")).toLongLong();
        QList<qint64> ids = members(row);
        for (const QVariant &value : body.value(QStringLiteral("delete")).toList()) {
            const qint64 person = value.toString().toLongLong();
            // The manager stays; leaving is quitIMTeam.
            if (person != manager && person != context.personId())
                ids.removeAll(person);
        }
        for (const QVariant &value : body.value(QStringLiteral("add")).toList()) {
            const qint64 person = value.toString().toLongLong();
            if (person != 0 && context.store().hasRow(QStringLiteral("person"), person)
                && !ids.contains(person))
                ids.append(person);
        }
        const QVariantMap before = row;
        row.insert(QStringLiteral("_members"), idVariants(ids));
        context.store().putRow(kind(), row);
        if (isChatGroup(row)) {
            chatgroupteams::follow(context, row);
            tellGroupChanged(context, before, row);
        }
        return DevReply::ok();
    }

} // namespace

void addChatGroupService(HandlerTable &table)
{
    table.add(clientpath::g_url_taskService_updateTaskDynamic, updateTaskDynamic);
    table.add(clientpath::g_url_taskService_quitIMTeam, quitIMTeam);
    table.add(clientpath::g_url_taskMemberService_updateTaskMember, updateTaskMember);
}

ORV_HANDLER_GROUP(260, addChatGroupService);

} // namespace handlers
