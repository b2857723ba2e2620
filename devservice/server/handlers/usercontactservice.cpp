// /tc/userContactService: the user's contact groups and their members.
#include <devservice/server/clientpaths.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlers/handlerutil.h>

namespace handlers {

namespace {

    // {"team", "personList", "relationList"} of one contact group.
    QVariantMap contactGroup(const DevStore &store, const QVariantMap &group)
    {
        const qint64 groupId = group.value(QStringLiteral("id")).toLongLong();
        QVariantList persons;
        QVariantList relations;
        for (const QVariantMap &link : handlerutil::friendsIn(store, groupId)) {
            const qint64 personId = link.value(QStringLiteral("personId")).toLongLong();
            const QVariantMap person = handlerutil::personWire(store, personId);
            if (person.isEmpty())
                continue;
            persons.append(person);
            const QString remark = link.value(QStringLiteral("remarkName")).toString();
            if (!remark.isEmpty()) {
                relations.append(QVariantMap {{QStringLiteral("id"), link.value(QStringLiteral("id"))},
                    {QStringLiteral("sourceId"), personId}, {QStringLiteral("targetId"), groupId},
                    {QStringLiteral("relationValue2"), remark}});
            }
        }
        return {
            {QStringLiteral("team"), DevStore::wire(group)},
            {QStringLiteral("personList"), persons},
            {QStringLiteral("relationList"), relations},
        };
    }

    DevReply getPersonContacts(HandlerContext &context)
    {
        QVariantList list;
        for (const QVariantMap &group : handlerutil::contactGroupsOf(context.store(), context.personId()))
            list.append(contactGroup(context.store(), group));
        return DevReply::ok(list);
    }

    DevReply findPersonalByTeamidPage(HandlerContext &context)
    {
        bool ok = false;
        const qint64 groupId = context.paramInt(QStringLiteral("teamId"), &ok);
        if (!ok)
            return badRequest(QStringLiteral("teamId"));
        const QVariantMap group = context.store().row(QStringLiteral("contactGroup"), groupId);
        if (group.value(QStringLiteral("_owner")).toLongLong() != context.personId())
            return DevReply::error(devcode::kForbidden, QStringLiteral("分组不存在"));
        const QVariantList persons
            = contactGroup(context.store(), group).value(QStringLiteral("personList")).toList();
        return DevReply::ok(QVariantMap {{QStringLiteral("count"), persons.size()},
            {QStringLiteral("list"),
                handlerutil::page(persons, context.paramIntOr(QStringLiteral("start"), 0),
                    context.paramIntOr(QStringLiteral("pageSize"), 0))}});
    }

    // Add friend looks a person up by the account (mobile number): a list
    // of one person, or an empty list.
    DevReply findPersonByUName(HandlerContext &context)
    {
        const QString account = context.param(QStringLiteral("uName")).trimmed();
        if (!handlerutil::isMobile(account))
            return badRequest(QStringLiteral("uName"));
        const qint64 personId = context.store().personOfAccount(account);
        const QVariantMap person = handlerutil::personWire(context.store(), personId);
        return DevReply::ok(person.isEmpty() ? QVariantList() : QVariantList {person});
    }

    // A friend request to each person of the body (ids as texts); the
    // person sees it among the notification centre's friend requests.
    DevReply addPersonToTeamApply(HandlerContext &context)
    {
        DevStore &store = context.store();
        const qint64 me = context.personId();
        const QVariantList targets = context.jsonBody().toList();
        if (targets.isEmpty())
            return badRequest(QStringLiteral("body"));
        const QString myName
            = store.row(QStringLiteral("person"), me).value(QStringLiteral("pname")).toString();
        for (const QVariant &target : targets) {
            const qint64 personId = target.toString().toLongLong();
            const QVariantMap person = store.row(QStringLiteral("person"), personId);
            if (person.isEmpty() || personId == me)
                return DevReply::error(devcode::kForbidden, QStringLiteral("联系人不存在"));
            store.putRow(QStringLiteral("contactApply"),
                {{QStringLiteral("id"), store.newId()}, {QStringLiteral("fromId"), me},
                    {QStringLiteral("fromNick"), myName}, {QStringLiteral("toId"), personId},
                    {QStringLiteral("toNick"), person.value(QStringLiteral("pname"))},
                    {QStringLiteral("message"), context.param(QStringLiteral("msg"))},
                    {QStringLiteral("sendTime"), QString::number(context.nowMs())},
                    {QStringLiteral("readFlag"), 0}, {QStringLiteral("operation"), 0},
                    {QStringLiteral("_teamId"), context.paramIntOr(QStringLiteral("teamId"), 0)}});
        }
        return DevReply::ok(true);
    }

} // namespace

void addUserContactService(HandlerTable &table)
{
    table.add(clientpath::g_url_userContactService_getPersonContacts, getPersonContacts);
    table.add(clientpath::g_url_userContactService_findPersonalByTeamidPage, findPersonalByTeamidPage);
    table.add(clientpath::g_url_userContactService_findPersonByUName, findPersonByUName);
    table.add(clientpath::g_url_userContactService_addPersonToTeamApply, addPersonToTeamApply);
}

} // namespace handlers
