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

} // namespace

void addUserContactService(HandlerTable &table)
{
    table.add(clientpath::g_url_userContactService_getPersonContacts, getPersonContacts);
    table.add(clientpath::g_url_userContactService_findPersonalByTeamidPage, findPersonalByTeamidPage);
}

} // namespace handlers
