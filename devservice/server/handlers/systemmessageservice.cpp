// /tc/systemMessageService and the friend requests of /tc/userContactService:
// the lists of the notification centre (project notices: "taskBehaviour"). Each message names its reader in
// "_to" ("share" records in their "personIds").
#include <devservice/server/clientpaths.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/documentrecords.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlers/handlerutil.h>
#include <devservice/server/handlertable.h>

namespace handlers {

namespace {

    bool sharedWith(const QVariantMap &share, qint64 personId)
    {
        for (const QVariant &id : share.value(QStringLiteral("personIds")).toList()) {
            if (id.toLongLong() == personId)
                return true;
        }
        return false;
    }

    // Newest first, one page ("start", "range").
    QVariantList newestPage(HandlerContext &context, QList<QVariantMap> rows, const QString &dateKey)
    {
        std::stable_sort(rows.begin(), rows.end(), [&dateKey](const QVariantMap &a, const QVariantMap &b) {
            return a.value(dateKey).toLongLong() > b.value(dateKey).toLongLong();
        });
        QVariantList list;
        for (const QVariantMap &row : qAsConst(rows))
            list.append(row);
        return handlerutil::page(list, context.paramIntOr(QStringLiteral("start"), 0),
            context.paramIntOr(QStringLiteral("range"), 20));
    }

    // The friend requests sent to the user, and his own still waiting for
    // the other side (state 4).
    DevReply findContactApply(HandlerContext &context)
    {
        const qint64 me = context.personId();
        QVariantList list;
        for (const QVariantMap &apply :
            context.store().rowsWhere(QStringLiteral("contactApply"), [me](const QVariantMap &row) {
                return row.value(QStringLiteral("toId")).toLongLong() == me
                    || row.value(QStringLiteral("fromId")).toLongLong() == me;
            })) {
            QVariantMap wire = DevStore::wire(apply);
            if (apply.value(QStringLiteral("fromId")).toLongLong() == me
                && apply.value(QStringLiteral("operation")).toInt() == 0)
                wire.insert(QStringLiteral("operation"), 4);
            list.append(wire);
        }
        return DevReply::ok(list);
    }

    // Documents shared with the user: {"sharListObj": {"count", "list"}}:
    // the seeded share records and what people shared with her since
    // ("arcShareTo", the drive's shares).
    DevReply findShareMessage(HandlerContext &context)
    {
        DevStore &store = context.store();
        const qint64 me = context.personId();
        QList<QVariantMap> rows;
        auto add = [&](const QVariant &shareId, const QVariant &documentId, const QVariant &sharer,
                       const QVariant &date) {
            const QVariantMap document = store.row(documentrecords::kind(), documentId.toLongLong());
            if (document.isEmpty())
                return;
            QVariantMap row = documentrecords::wire(store, document);
            row.insert(QStringLiteral("shareId"), shareId);
            row.insert(QStringLiteral("sharePerId"), sharer);
            row.insert(QStringLiteral("sharePerName"),
                store.row(QStringLiteral("person"), sharer.toLongLong()).value(QStringLiteral("pname")));
            row.insert(QStringLiteral("shareDate"), date);
            rows.append(row);
        };
        for (const QVariantMap &share : store.rowsWhere(
                 QStringLiteral("share"), [me](const QVariantMap &row) { return sharedWith(row, me); }))
            add(share.value(QStringLiteral("id")), share.value(QStringLiteral("arcId")),
                share.value(QStringLiteral("sharePerId")), share.value(QStringLiteral("shareDate")));
        for (const QVariantMap &share :
            store.rowsWhere(QStringLiteral("arcShareTo"), [me](const QVariantMap &row) {
                return row.value(QStringLiteral("personId")).toLongLong() == me;
            }))
            add(share.value(QStringLiteral("id")), share.value(QStringLiteral("arcId")),
                share.value(QStringLiteral("fromId")), share.value(QStringLiteral("createDate")));
        const QVariantList page = newestPage(context, rows, QStringLiteral("shareDate"));
        return DevReply::ok(QVariantMap {{QStringLiteral("sharListObj"),
            QVariantMap {{QStringLiteral("count"), rows.size()}, {QStringLiteral("list"), page}}}});
    }

    // A notice or task action of the user that was not deleted.
    bool isMine(const QVariantMap &row, qint64 me)
    {
        return row.value(QStringLiteral("_to")).toLongLong() == me
            && row.value(QStringLiteral("deleteFlag")).toInt() == 0;
    }

    // What happened to the tasks the user is in: {"count", "list"} of actions.
    DevReply findScheduleActionMessage(HandlerContext &context)
    {
        const qint64 me = context.personId();
        QList<QVariantMap> rows;
        for (const QVariantMap &action : context.store().rowsWhere(
                 QStringLiteral("action"), [me](const QVariantMap &row) { return isMine(row, me); }))
            rows.append(DevStore::wire(action));
        const QVariantList page = newestPage(context, rows, QStringLiteral("createDate"));
        return DevReply::ok(
            QVariantMap {{QStringLiteral("count"), rows.size()}, {QStringLiteral("list"), page}});
    }

    // A document review sent to the user that still awaits the decision
    // (2 approved, 3 rejected).
    bool isPendingReview(const QVariantMap &row, qint64 me)
    {
        const int status = row.value(QStringLiteral("arcStatus")).toInt();
        return isMine(row, me) && status != 2 && status != 3;
    }

    // The project and company notices of the user, newest first:
    // {"arcAuditBeanListObj": {"count", "list"}, "taskBehListObj": {"count", "list"}}.
    // The audits are the reviews still waiting for the user, all of them on
    // every page (there are few); each has a notice of the same id.
    DevReply findTaskMessage(HandlerContext &context)
    {
        const qint64 me = context.personId();
        QList<QVariantMap> rows;
        for (const QVariantMap &row : context.store().rowsWhere(
                 QStringLiteral("taskBehaviour"), [me](const QVariantMap &r) { return isMine(r, me); }))
            rows.append(DevStore::wire(row));
        const QVariantList page = newestPage(context, rows, QStringLiteral("createTime"));
        QVariantList reviews;
        for (const QVariantMap &row : context.store().rowsWhere(
                 QStringLiteral("arcAudit"), [me](const QVariantMap &r) { return isPendingReview(r, me); }))
            reviews.append(DevStore::wire(row));
        const QVariantMap audits {
            {QStringLiteral("count"), reviews.size()}, {QStringLiteral("list"), reviews}};
        return DevReply::ok(QVariantMap {{QStringLiteral("arcAuditBeanListObj"), audits},
            {QStringLiteral("taskBehListObj"),
                QVariantMap {{QStringLiteral("count"), rows.size()}, {QStringLiteral("list"), page}}}});
    }

    // Every project notice ("taskBehaviour") or task action ("action") of the
    // user read (readFlag 1) or deleted (deleteFlag 1).
    DevReply setMine(HandlerContext &context, const QString &table, const QString &flag)
    {
        DevStore &store = context.store();
        const qint64 me = context.personId();
        for (QVariantMap row : store.rowsWhere(table, [me](const QVariantMap &r) { return isMine(r, me); })) {
            row.insert(flag, 1);
            store.putRow(table, row);
        }
        return DevReply::ok(true);
    }

    // Every friend request sent to the user read (readFlag 1).
    DevReply updateReadedMyContactApps(HandlerContext &context)
    {
        DevStore &store = context.store();
        const qint64 me = context.personId();
        for (QVariantMap row : store.rowsWhere(QStringLiteral("contactApply"),
                 [me](const QVariantMap &r) { return r.value(QStringLiteral("toId")).toLongLong() == me; })) {
            row.insert(QStringLiteral("readFlag"), 1);
            store.putRow(QStringLiteral("contactApply"), row);
        }
        return DevReply::ok(true);
    }

    DevHandler settingMine(const QString &table, const QString &flag)
    {
        return [table, flag](HandlerContext &context) { return setMine(context, table, flag); };
    }

} // namespace

void addSystemMessageService(HandlerTable &table)
{
    table.add(clientpath::g_url_userContactService_findContactApply, findContactApply);
    table.add(clientpath::g_url_systemMessageService_findShareMessage, findShareMessage);
    table.add(clientpath::g_url_systemMessageService_findScheduleActionMessage, findScheduleActionMessage);
    table.add(clientpath::g_url_systemMessageService_findTaskMessage, findTaskMessage);
    const QString behaviours = QStringLiteral("taskBehaviour");
    const QString actions = QStringLiteral("action");
    const QString read = QStringLiteral("readFlag");
    const QString deleted = QStringLiteral("deleteFlag");
    table.add(
        clientpath::g_url_systemMessageService_updateReadedMyScheduleActions, settingMine(actions, read));
    table.add(clientpath::g_url_systemMessageService_deleteMyScheduleActions, settingMine(actions, deleted));
    table.add(
        clientpath::g_url_systemMessageService_updateReadedMyTaskBehavoirs, settingMine(behaviours, read));
    table.add(clientpath::g_url_systemMessageService_deleteMyTaskBehavoirs, settingMine(behaviours, deleted));
    table.add(clientpath::g_url_systemMessageService_updateReadedMyContactApps, updateReadedMyContactApps);
}

ORV_HANDLER_GROUP(300, addSystemMessageService);

} // namespace handlers
