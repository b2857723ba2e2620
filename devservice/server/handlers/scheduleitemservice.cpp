// /tc/schedule/itemService: the tasks of the projects' plans as the user's
// own task lists ("schedule" records; "manager" is the person in charge,
// "participant" the others, "taskId" the project).
#include <devservice/server/clientpaths.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlers/handlerutil.h>
#include <devservice/server/handlers/taskrecords.h>
#include <devservice/server/handlertable.h>

namespace handlers {

namespace {

    const QString kSchedule = QStringLiteral("schedule");

    bool takesPart(const QVariantMap &item, qint64 personId)
    {
        for (const QVariant &id : item.value(QStringLiteral("participant")).toList()) {
            if (id.toLongLong() == personId)
                return true;
        }
        return false;
    }

    bool manages(const QVariantMap &item, qint64 personId)
    {
        return item.value(QStringLiteral("manager")).toLongLong() == personId;
    }

    // The item as the task lists read it, with its project and names.
    QVariantMap itemWire(const DevStore &store, const QVariantMap &item)
    {
        QVariantMap out = DevStore::wire(item);
        const QVariantMap manager
            = store.row(QStringLiteral("person"), item.value(QStringLiteral("manager")).toLongLong());
        out.insert(QStringLiteral("managerName"), manager.value(QStringLiteral("pname")));
        const QVariantMap project
            = store.row(taskrecords::kind(), item.value(QStringLiteral("taskId")).toLongLong());
        if (!project.isEmpty()) {
            out.insert(QStringLiteral("teamId"), project.value(QStringLiteral("teamId")));
            out.insert(QStringLiteral("taskBean"),
                QVariantMap {{QStringLiteral("id"), project.value(QStringLiteral("id"))},
                    {QStringLiteral("title"), project.value(QStringLiteral("title"))},
                    {QStringLiteral("tstate"), project.value(QStringLiteral("tstate"))}});
        }
        return out;
    }

    // The filters of the task lists: project, company, status.
    bool matches(HandlerContext &context, const DevStore &store, const QVariantMap &item)
    {
        const qint64 taskId = context.paramIntOr(QStringLiteral("taskId"), 0);
        const qint64 companyId = context.paramIntOr(QStringLiteral("taskTeamId"), 0);
        const int status = int(context.paramIntOr(QStringLiteral("status"), -1));
        if (taskId != 0 && item.value(QStringLiteral("taskId")).toLongLong() != taskId)
            return false;
        if (status != -1 && item.value(QStringLiteral("status")).toInt() != status)
            return false;
        if (companyId != 0) {
            const QVariantMap project
                = store.row(taskrecords::kind(), item.value(QStringLiteral("taskId")).toLongLong());
            if (project.value(QStringLiteral("ownerId")).toLongLong() != companyId)
                return false;
        }
        return true;
    }

    DevReply itemPage(HandlerContext &context, const std::function<bool(const QVariantMap &)> &mine)
    {
        DevStore &store = context.store();
        QList<QVariantMap> items = store.rowsWhere(
            kSchedule, [&](const QVariantMap &item) { return mine(item) && matches(context, store, item); });
        // Nearest end first.
        std::stable_sort(items.begin(), items.end(), [](const QVariantMap &a, const QVariantMap &b) {
            return a.value(QStringLiteral("endDate")).toLongLong()
                < b.value(QStringLiteral("endDate")).toLongLong();
        });
        QVariantList list;
        for (const QVariantMap &item : qAsConst(items))
            list.append(itemWire(store, item));
        return DevReply::ok(taskrecords::pageOf(list, context.paramIntOr(QStringLiteral("start"), 0),
            context.paramIntOr(QStringLiteral("pageSize"), 30)));
    }

    DevReply findMyItemList(HandlerContext &context)
    {
        const qint64 me = context.personId();
        return itemPage(
            context, [me](const QVariantMap &item) { return manages(item, me) || takesPart(item, me); });
    }

    DevReply findMyManageItemList(HandlerContext &context)
    {
        const qint64 me = context.personId();
        return itemPage(context, [me](const QVariantMap &item) { return manages(item, me); });
    }

    DevReply findMyParticipateItemList(HandlerContext &context)
    {
        const qint64 me = context.personId();
        return itemPage(
            context, [me](const QVariantMap &item) { return takesPart(item, me) && !manages(item, me); });
    }

    // {"totalNum", "manageNum", "participantNum"} under the same filters.
    DevReply findMyItemStaticticsBo(HandlerContext &context)
    {
        const DevStore &store = context.store();
        const qint64 me = context.personId();
        int total = 0;
        int managed = 0;
        int taking = 0;
        for (const QVariantMap &item : store.rows(kSchedule)) {
            if (!matches(context, store, item))
                continue;
            const bool isManager = manages(item, me);
            const bool isParticipant = takesPart(item, me) && !isManager;
            total += isManager || isParticipant ? 1 : 0;
            managed += isManager ? 1 : 0;
            taking += isParticipant ? 1 : 0;
        }
        return DevReply::ok(QVariantMap {{QStringLiteral("totalNum"), total},
            {QStringLiteral("manageNum"), managed}, {QStringLiteral("participantNum"), taking}});
    }

} // namespace

void addScheduleItemService(HandlerTable &table)
{
    table.add(clientpath::g_url_schedule_itemService_findMyItemList, findMyItemList);
    table.add(clientpath::g_url_schedule_itemService_findMyManageItemList, findMyManageItemList);
    table.add(clientpath::g_url_schedule_itemService_findMyParticipateItemList, findMyParticipateItemList);
    table.add(clientpath::g_url_schedule_itemService_findMyItemStaticticsBo, findMyItemStaticticsBo);
}

} // namespace handlers
