// /tc/schedule/summaryService: the task groups of project and company plans
// (see planrecords.h). Only members of the owning project or company see or
// change them.
#include <devservice/server/clientpaths.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlers/handlerutil.h>
#include <devservice/server/handlers/planrecords.h>
#include <devservice/server/handlertable.h>

#include <QDate>
#include <QDateTime>

#include <algorithm>

namespace handlers {

namespace {

    using namespace planrecords;

    // Tells the caller, in Chinese, that they are not a member of this project. Company plans get
    // the same text.
    const QString kNotMember = QStringLiteral("您不是该项目成员");

    DevReply notMember()
    {
        return DevReply::error(devcode::kForbidden, kNotMember);
    }

    // The group of the "id" parameter when the person may see it; empty
    // otherwise (also when it is gone).
    QVariantMap groupParam(HandlerContext &context, const QString &key = QStringLiteral("id"))
    {
        // A missing parameter becomes id 0. The callers get the same empty map for a group that is
        // gone and for one the person may not see, so a handler that must tell the two apart has
        // to test for the row itself, as remove does.
        const QVariantMap group = context.store().row(summaryKind(), context.paramIntOr(key, 0));
        if (group.isEmpty()
            || ownerOf(
                context.store(), group.value(QStringLiteral("resourceId")).toLongLong(), context.personId())
                   .isEmpty())
            return QVariantMap();
        return group;
    }

    // The board's due-time choices, taken on the task's due day in the
    // service's zone: 1 today, 2 tomorrow, 3 this week (Monday to Sunday),
    // 0 after this week; -1 any. A task without a due day fits none of them.
    bool dueFits(const QVariantMap &task, int timeType, qint64 nowMs)
    {
        // Tested before the due day is read, so with -1 a task without a due day is kept as well.
        if (timeType == -1)
            return true;
        const QString text = task.value(QStringLiteral("endDate")).toString();
        // The stored due day may be a number of milliseconds or a date text. Text that parses
        // whole as a number is taken as milliseconds since the epoch; anything else goes through
        // serviceTimeFromText, and what that cannot read fits no choice.
        bool isMs = false;
        qint64 ms = text.toLongLong(&isMs);
        if (!isMs) {
            const QDateTime at = handlerutil::serviceTimeFromText(text);
            if (!at.isValid())
                return false;
            ms = at.toMSecsSinceEpoch();
        }
        // Zero and negative times count as no due day.
        if (ms <= 0)
            return false;
        // Both times are cut to calendar days in the same zone, so a task due later today and one
        // due earlier today both fit choice 1.
        const QDate due = handlerutil::serviceDay(ms);
        const QDate today = handlerutil::serviceDay(nowMs);
        // Qt counts Monday as 1 and Sunday as 7. On a Wednesday this adds 7 - 3 = 4 days, and the
        // week then starts at sunday - 6, two days before today. On a Sunday it adds 0, so today
        // still closes its own week.
        const QDate sunday = today.addDays(7 - today.dayOfWeek());
        switch (timeType) {
        case 1:
            return due == today;
        case 2:
            return due == today.addDays(1);
        case 3:
            // The week counts from its Monday, not from today, so on Wednesday a task due on
            // Tuesday still fits.
            return due >= sunday.addDays(-6) && due <= sunday;
        case 0:
            return due > sunday;
        default:
            return true;
        }
    }

    // A chosen member with relation 1 keeps the tasks that person carries
    // out (the board's 执行人 filter); without a relation, those the person
    // carries out or takes part in.
    bool memberFits(const QVariantMap &task, qint64 memberId, int relation)
    {
        // Id 0 stands for no chosen member, which is also what the list handler passes when the
        // parameter is absent.
        if (memberId == 0)
            return true;
        const bool carriesOut = task.value(QStringLiteral("manager")).toLongLong() == memberId;
        if (relation == 1)
            return carriesOut;
        // Participants are looked up by the decimal text of the id, so member 42 is searched as
        // "42", while the manager is compared as a number.
        return carriesOut
            || task.value(QStringLiteral("participant")).toList().contains(QString::number(memberId));
    }

    // Checks membership, takes the groups in the order of groupsOf, then thins out the tasks of
    // each. A task must pass the status, member and due-time filters together; each of them lets
    // everything through at its default.
    DevReply findAllBoListByResource(HandlerContext &context)
    {
        const qint64 ownerId = context.paramIntOr(QStringLiteral("resourceId"), 0);
        if (ownerOf(context.store(), ownerId, context.personId()).isEmpty())
            return notMember();
        QList<QVariantMap> groups = groupsOf(context.store(), ownerId);
        // Only the exact text "DESC" turns the order round; any other value keeps the order of
        // groupsOf.
        if (context.param(QStringLiteral("orderType")) == QLatin1String("DESC"))
            std::reverse(groups.begin(), groups.end());
        const int status = int(context.paramIntOr(QStringLiteral("status"), -1));
        const qint64 memberId = context.paramIntOr(QStringLiteral("memberId"), 0);
        const int relation = int(context.paramIntOr(QStringLiteral("memberRelType"), -1));
        const int timeType = int(context.paramIntOr(QStringLiteral("timeType"), -1));
        QVariantList list;
        for (const QVariantMap &group : qAsConst(groups)) {
            QVariantMap bo = groupBo(context.store(), group);
            QVariantList items;
            for (const QVariant &item : bo.value(QStringLiteral("itemList")).toList()) {
                const QVariantMap task = item.toMap();
                if (status != -1 && task.value(QStringLiteral("status")).toInt() != status)
                    continue;
                if (!memberFits(task, memberId, relation) || !dueFits(task, timeType, context.nowMs()))
                    continue;
                items << item;
            }
            // Only "itemList" is replaced; whatever else groupBo put in the map stays as it was
            // before filtering. A group whose tasks were all filtered out is still listed, with an
            // empty list.
            bo.insert(QStringLiteral("itemList"), items);
            list << bo;
        }
        return DevReply::ok(list);
    }

    DevReply findBoListByTask(HandlerContext &context)
    {
        // Despite its name, "TaskId" carries the id of the owning project or company, the same id
        // other handlers read from "resourceId".
        const qint64 ownerId = context.paramIntOr(QStringLiteral("TaskId"), 0);
        if (ownerOf(context.store(), ownerId, context.personId()).isEmpty())
            return notMember();
        QVariantList list;
        for (const QVariantMap &group : groupsOf(context.store(), ownerId))
            list << groupWire(group);
        // The count is taken before paging, so it gives the total number of groups and not the
        // size of the page.
        return DevReply::ok(QVariantMap {{QStringLiteral("count"), list.size()},
            {QStringLiteral("list"),
                handlerutil::page(list, context.paramIntOr(QStringLiteral("start"), 0),
                    context.paramIntOr(QStringLiteral("pageSize"), 0))}});
    }

    // A group that is gone answers with an empty "summaryBean".
    DevReply findBo(HandlerContext &context)
    {
        // A group the person may not see gets the same empty answer as one that is gone, so the
        // reply does not reveal that it exists.
        const QVariantMap group = groupParam(context);
        if (group.isEmpty())
            return DevReply::ok(QVariantMap {{QStringLiteral("summaryBean"), QVariantMap()},
                {QStringLiteral("itemList"), QVariantList()},
                {QStringLiteral("memberList"), QVariantList()}});
        return DevReply::ok(groupBo(context.store(), group));
    }

    // The editable fields of a group from a request body; an error text
    // when they cannot be taken.
    QString readGroup(const QVariantMap &body, QVariantMap &group)
    {
        // The title is checked before anything is written, so on an error the caller's group is
        // unchanged. Blanks are trimmed only for the emptiness test: the title is stored as sent,
        // and its outer spaces count towards the 30 UTF-16 units.
        const QString title = body.value(QStringLiteral("title")).toString();
        if (title.trimmed().isEmpty())
            return QStringLiteral("任务组名称不能为空");
        if (title.size() > 30)
            return QStringLiteral("任务组名称不能超过30个字");
        group.insert(QStringLiteral("title"), title);
        // Both dates are written on every call, even when the body lacks them, whereas the manager
        // is touched only when the body has that key. A manager that does not parse as a whole
        // number becomes 0.
        group.insert(
            QStringLiteral("startDate"), storedDay(body.value(QStringLiteral("startDate")).toString()));
        group.insert(QStringLiteral("endDate"), storedDay(body.value(QStringLiteral("endDate")).toString()));
        if (body.contains(QStringLiteral("manager")))
            group.insert(
                QStringLiteral("manager"), body.value(QStringLiteral("manager")).toString().toLongLong());
        return QString();
    }

    DevReply add(HandlerContext &context)
    {
        // A body that is not a JSON object turns into an empty map, so the owner id becomes 0 and
        // goes through the same membership check.
        const QVariantMap body = context.jsonBody().toMap();
        const qint64 ownerId = body.value(QStringLiteral("resourceId")).toString().toLongLong();
        if (ownerOf(context.store(), ownerId, context.personId()).isEmpty())
            return notMember();
        DevStore &store = context.store();
        QVariantMap group = newGroup(store, ownerId,
            body.value(QStringLiteral("resourceType"), 10010001).toString().toInt(),
            groupsOf(store, ownerId).size(), context.personId(), context.nowMs());
        // The body's fields are laid over the fresh group before putRow, so a refused title
        // returns without storing the group.
        const QString error = readGroup(body, group);
        if (!error.isEmpty())
            return DevReply::error(devcode::kBadRequest, error);
        store.putRow(summaryKind(), group);
        return DevReply::ok(groupBo(store, group), QStringLiteral("新建任务组成功"));
    }

    DevReply update(HandlerContext &context)
    {
        const QVariantMap body = context.jsonBody().toMap();
        DevStore &store = context.store();
        // The whole stored row is loaded and readGroup overwrites just the editable keys, so the
        // owner, the order number and the other values survive the putRow below.
        QVariantMap group
            = store.row(summaryKind(), body.value(QStringLiteral("id")).toString().toLongLong());
        if (group.isEmpty())
            return DevReply::error(devcode::kBadRequest, QStringLiteral("任务组不存在"));
        // The owner comes from the stored row, not from the body, so naming another "resourceId"
        // in the request neither passes the check nor moves the group.
        if (ownerOf(store, group.value(QStringLiteral("resourceId")).toLongLong(), context.personId())
                .isEmpty())
            return notMember();
        const QString error = readGroup(body, group);
        if (!error.isEmpty())
            return DevReply::error(devcode::kBadRequest, error);
        store.putRow(summaryKind(), group);
        return DevReply::ok(groupBo(store, group), QStringLiteral("修改任务组成功"));
    }

    // The group and its tasks go.
    DevReply remove(HandlerContext &context)
    {
        DevStore &store = context.store();
        // Tested ahead of groupParam, which returns an empty map in both cases: a group already
        // gone answers false, one that exists but is closed to the person answers with an error.
        if (!store.hasRow(summaryKind(), context.paramIntOr(QStringLiteral("id"), 0)))
            return DevReply::ok(false);
        const QVariantMap group = groupParam(context);
        if (group.isEmpty())
            return notMember();
        const qint64 groupId = group.value(QStringLiteral("id")).toLongLong();
        // The tasks go first, so no task is left pointing at a removed group.
        for (const QVariantMap &item : itemsOf(store, groupId))
            store.removeRow(itemKind(), item.value(QStringLiteral("id")).toLongLong());
        store.removeRow(summaryKind(), groupId);
        return DevReply::ok(true);
    }

    // The source group goes before the target, or last without a target.
    DevReply changeOrderNo(HandlerContext &context)
    {
        // An unknown source id also ends in the not-a-member error.
        const QVariantMap source = groupParam(context, QStringLiteral("sourceId"));
        if (source.isEmpty())
            return notMember();
        DevStore &store = context.store();
        const qint64 sourceId = source.value(QStringLiteral("id")).toLongLong();
        const qint64 targetId = context.paramIntOr(QStringLiteral("targetId"), 0);
        // Only groups of the source's own project or company are loaded, so a target from
        // elsewhere is not found and counts as no target.
        QList<QVariantMap> groups = groupsOf(store, source.value(QStringLiteral("resourceId")).toLongLong());
        // The source is taken out before the target is looked up, so that it does not appear twice
        // and the index found is already the right place to insert. Moving D before B in A, B, C,
        // D leaves A, B, C, finds B at 1 and gives A, D, B, C.
        groups.erase(std::remove_if(groups.begin(), groups.end(),
                         [sourceId](const QVariantMap &g) {
                             return g.value(QStringLiteral("id")).toLongLong() == sourceId;
                         }),
            groups.end());
        int at = groups.size();
        for (int i = 0; i < groups.size(); ++i) {
            if (groups.at(i).value(QStringLiteral("id")).toLongLong() == targetId)
                at = i;
        }
        groups.insert(at, source);
        // Every group is renumbered from 0 and stored, not just the moved one, which leaves the
        // order numbers without gaps or duplicates.
        for (int i = 0; i < groups.size(); ++i) {
            groups[i].insert(QStringLiteral("orderNo"), i);
            store.putRow(summaryKind(), groups.at(i));
        }
        return DevReply::ok(true);
    }

} // namespace

void addSummaryService(HandlerTable &table)
{
    table.add(clientpath::g_url_schedule_summaryService_findAllBoListByResource, findAllBoListByResource);
    table.add(clientpath::g_url_schedule_summaryService_findBoListByTask, findBoListByTask);
    table.add(clientpath::g_url_schedule_summaryService_findBo, findBo);
    table.add(clientpath::g_url_schedule_summaryService_add, add);
    table.add(clientpath::g_url_schedule_summaryService_update, update);
    // The handler is called remove because delete is a reserved word in C++.
    table.add(clientpath::g_url_schedule_summaryService_delete, remove);
    table.add(clientpath::g_url_schedule_summaryService_changeOrderNo, changeOrderNo);
}

ORV_HANDLER_GROUP(240, addSummaryService);

} // namespace handlers
