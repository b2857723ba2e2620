// /tc/userContactService: the user's contact groups and their members,
// creating, renaming and deleting the user's own groups, moving a contact,
// and answering or deleting friend requests.
#include <devservice/server/clientpaths.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlers/handlerutil.h>
#include <devservice/server/handlers/pushnotices.h>

#include <data/syncbehaviour.h>

namespace handlers {

namespace {

    // {"team", "personList", "relationList"} of one contact group.
    QVariantMap contactGroup(const DevStore &store, const QVariantMap &group)
    {
        // The base of all answers that show a group. It joins the group's "friend" rows with the
        // person records at the time of the call, so a changed name appears without any link being
        // rewritten.
        const qint64 groupId = group.value(QStringLiteral("id")).toLongLong();
        QVariantList persons;
        QVariantList relations;
        for (const QVariantMap &link : handlerutil::friendsIn(store, groupId)) {
            const qint64 personId = link.value(QStringLiteral("personId")).toLongLong();
            const QVariantMap person = handlerutil::personWire(store, personId);
            // A link whose person has no record is left out of both lists, so "personList" may be
            // shorter than the number of links stored for the group.
            if (person.isEmpty())
                continue;
            persons.append(person);
            const QString remark = link.value(QStringLiteral("remarkName")).toString();
            // A relation is added only for a friend with a remark name, so the two lists do not
            // run in parallel: match them by "sourceId", not by position. Link 70 to person 5 in
            // group 9 with the remark "Bo" gives id 70, sourceId 5, targetId 9 and relationValue2
            // "Bo"; without a remark person 5 is in "personList" alone.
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

    // All of the user's groups, each with its complete contacts and no paging;
    // findPersonalByTeamidPage gives one group page by page.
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
        // A row that does not exist has no "_owner" and reads as 0, so an unknown group gets the
        // same refusal as the group of another user, and the answer does not tell the two apart.
        if (group.value(QStringLiteral("_owner")).toLongLong() != context.personId())
            return DevReply::error(devcode::kForbidden, QStringLiteral("分组不存在"));
        const QVariantList persons
            = contactGroup(context.store(), group).value(QStringLiteral("personList")).toList();
        // "count" is the size of the whole group, not of the page, so the client can tell how much
        // is left. The persons are collected in full first and the page is cut from that list.
        return DevReply::ok(QVariantMap {{QStringLiteral("count"), persons.size()},
            {QStringLiteral("list"),
                handlerutil::page(persons, context.paramIntOr(QStringLiteral("start"), 0),
                    context.paramIntOr(QStringLiteral("pageSize"), 0))}});
    }

    // Add friend looks a person up by the account (mobile number): a list
    // of one person, or an empty list.
    DevReply findPersonByUName(HandlerContext &context)
    {
        // Checked for the form of a mobile number before the store is searched, so a malformed
        // account is a bad request, while a well-formed one that nobody uses is an empty list.
        const QString account = context.param(QStringLiteral("uName")).trimmed();
        if (!handlerutil::isMobile(account))
            return badRequest(QStringLiteral("uName"));
        const qint64 personId = context.store().personOfAccount(account);
        const QVariantMap person = handlerutil::personWire(context.store(), personId);
        if (person.isEmpty())
            return DevReply::ok(QVariantList());
        // Anyone logged in may look an account up: the answer holds what the
        // add-friend dialog shows of a stranger, nothing of their record else.
        QVariantMap found;
        // The keys are copied one by one from a fixed list, so a field added to personWire later
        // does not reach strangers by itself. A key added here is shown to anyone who knows the
        // number.
        for (const char *key : {"id", "username", "pname"})
            found.insert(QString::fromLatin1(key), person.value(QString::fromLatin1(key)));
        return DevReply::ok(QVariantList {found});
    }

    // A friend request to each person of the body (ids as texts); the
    // person sees it among the notification centre's friend requests.
    void tellFriend(HandlerContext &context, qint64 personId, int behType, const QString &desc)
    {
        // Used in both directions: to tell somebody of a request and to tell the sender of the
        // answer, with behType marking which. resId is the acting user in both cases, so the
        // receiver learns whom the notice is about.
        pushnotices::Notice notice;
        notice.type = pushnotices::Type::Friend;
        notice.behType = behType;
        notice.resId = context.personId();
        notice.desc = desc;
        pushnotices::send(context, notice, {personId}, pushnotices::Shown::InCentre);
    }

    // Sends a request to the persons named in the body. No friendship comes of it yet: the
    // "friend" rows are written when the receiver accepts in addPersonToTeam.
    DevReply addPersonToTeamApply(HandlerContext &context)
    {
        DevStore &store = context.store();
        const qint64 me = context.personId();
        const QVariantList targets = context.jsonBody().toList();
        if (targets.isEmpty())
            return badRequest(QStringLiteral("body"));
        // Read once ahead of the loop, as the sender is the same for all the requests.
        const QString myName
            = store.row(QStringLiteral("person"), me).value(QStringLiteral("pname")).toString();
        for (const QVariant &target : targets) {
            const qint64 personId = target.toString().toLongLong();
            const QVariantMap person = store.row(QStringLiteral("person"), personId);
            // Nobody can ask himself, and the person must exist, because a name is copied from the
            // record into the request.
            if (person.isEmpty() || personId == me)
                return DevReply::error(devcode::kForbidden, QStringLiteral("联系人不存在"));
            // "operation" starts at 0, which is neither of the two answers that addPersonToTeam
            // writes later. "_teamId" keeps the group in which the sender wants the new friend, as
            // sent; whose group it is gets checked on acceptance. Both names are copied, so the
            // request keeps those in use when it was sent.
            store.putRow(QStringLiteral("contactApply"),
                {{QStringLiteral("id"), store.newId()}, {QStringLiteral("fromId"), me},
                    {QStringLiteral("fromNick"), myName}, {QStringLiteral("toId"), personId},
                    {QStringLiteral("toNick"), person.value(QStringLiteral("pname"))},
                    {QStringLiteral("message"), context.param(QStringLiteral("msg"))},
                    {QStringLiteral("sendTime"), QString::number(context.nowMs())},
                    {QStringLiteral("readFlag"), 0}, {QStringLiteral("operation"), 0},
                    {QStringLiteral("_teamId"), context.paramIntOr(QStringLiteral("teamId"), 0)}});
            tellFriend(context, personId, syncbehaviour::kFriendRequest, QStringLiteral("请求添加你为好友"));
        }
        return DevReply::ok(true);
    }

    // Values of "ttype" in a contact group. addTeam creates the first sort, and reNameTeam and
    // deleteTeam accept no other; the second is the group that defaultGroupOf looks for, which
    // therefore cannot be renamed or removed through these handlers.
    constexpr int kOwnGroup = 1;
    constexpr int kDefaultGroup = 2;

    // The user's group of the "teamId"-like parameter, empty when it is not his.
    QVariantMap ownGroup(HandlerContext &context, const QString &param)
    {
        // A missing or unreadable parameter becomes id 0 and ends in the same empty result as a
        // group of someone else. Callers test isEmpty(): most refuse then, but addPersonToTeam
        // goes on with the default group.
        const QVariantMap group
            = context.store().row(QStringLiteral("contactGroup"), context.paramIntOr(param, 0));
        if (group.value(QStringLiteral("_owner")).toLongLong() != context.personId())
            return {};
        return group;
    }

    // The id of the person's default group, or 0 when the groups hold none. It only searches and
    // creates nothing.
    qint64 defaultGroupOf(const DevStore &store, qint64 personId)
    {
        for (const QVariantMap &group : handlerutil::contactGroupsOf(store, personId)) {
            if (group.value(QStringLiteral("ttype")).toInt() == kDefaultGroup)
                return group.value(QStringLiteral("id")).toLongLong();
        }
        return 0;
    }

    // Files the person into the group (out of the owner's other groups).
    void fileFriend(DevStore &store, qint64 owner, qint64 groupId, qint64 personId)
    {
        // The old links are found by owner and person, whatever their group, so a person is in one
        // group of an owner at the most, and filing the same person twice leaves one link. This
        // writes one direction: for a friendship on both sides it has to be called a second time
        // with owner and person exchanged, as addPersonToTeam does.
        for (const QVariantMap &link :
            store.rowsWhere(QStringLiteral("friend"), [owner, personId](const QVariantMap &row) {
                return row.value(QStringLiteral("_owner")).toLongLong() == owner
                    && row.value(QStringLiteral("personId")).toLongLong() == personId;
            }))
            store.removeRow(QStringLiteral("friend"), link.value(QStringLiteral("id")).toLongLong());
        // A new row with an id of its own and an empty remark; contactGroup lists no relation for
        // it until updatePersonMemoName sets a remark.
        store.putRow(QStringLiteral("friend"),
            {{QStringLiteral("id"), store.newId()}, {QStringLiteral("_owner"), owner},
                {QStringLiteral("personId"), personId}, {QStringLiteral("_group"), groupId},
                {QStringLiteral("remarkName"), QString()}});
    }

    // A friend request by its id, as the lists show it.
    QVariantMap contactApply(const DevStore &store, qint64 id)
    {
        // An unknown id gives an empty map, in which "toId" and "fromId" read as 0. Whether the
        // user has anything to do with the request is left to the caller.
        const QList<QVariantMap> rows = store.rowsWhere(QStringLiteral("contactApply"),
            [id](const QVariantMap &row) { return row.value(QStringLiteral("id")).toLongLong() == id; });
        return rows.isEmpty() ? QVariantMap() : rows.first();
    }

    // Creates a group of the user's own. The name only has to be non-blank; no length or
    // repetition is tested.
    DevReply addTeam(HandlerContext &context)
    {
        const QString name = context.param(QStringLiteral("teamName")).trimmed();
        if (name.isEmpty())
            return badRequest(QStringLiteral("teamName"));
        DevStore &store = context.store();
        const QVariantMap group {{QStringLiteral("id"), store.newId()},
            {QStringLiteral("_owner"), context.personId()}, {QStringLiteral("tname"), name},
            {QStringLiteral("ttype"), kOwnGroup}};
        store.putRow(QStringLiteral("contactGroup"), group);
        // Answered in the form getPersonContacts uses for a group, so the client can add it to its
        // list directly.
        return DevReply::ok(contactGroup(store, group));
    }

    DevReply reNameTeam(HandlerContext &context)
    {
        QVariantMap group = ownGroup(context, QStringLiteral("teamId"));
        const QString name = context.param(QStringLiteral("newName")).trimmed();
        // The type is tested as well as the owner: the default group is the user's too, but it is
        // refused here with the same message as a group that is not his. This test comes before
        // the one for a blank name.
        if (group.isEmpty() || group.value(QStringLiteral("ttype")).toInt() != kOwnGroup)
            return DevReply::error(devcode::kForbidden, QStringLiteral("分组不存在"));
        if (name.isEmpty())
            return badRequest(QStringLiteral("newName"));
        // Only the name changes. The contacts refer to the group by id, so none of their links
        // needs an update.
        group.insert(QStringLiteral("tname"), name);
        context.store().putRow(QStringLiteral("contactGroup"), group);
        return DevReply::ok(contactGroup(context.store(), group));
    }

    // The group's contacts move to "我的好友".
    DevReply deleteTeam(HandlerContext &context)
    {
        const QVariantMap group = ownGroup(context, QStringLiteral("teamId"));
        if (group.isEmpty() || group.value(QStringLiteral("ttype")).toInt() != kOwnGroup)
            return DevReply::error(devcode::kForbidden, QStringLiteral("分组不存在"));
        DevStore &store = context.store();
        const qint64 groupId = group.value(QStringLiteral("id")).toLongLong();
        // Looked up before anything changes; it is the group that the links below are pointed at.
        const qint64 fallback = defaultGroupOf(store, context.personId());
        // link is a copy on purpose, as it is changed and stored again under its old id. The
        // contacts therefore keep their remark names, which going through fileFriend would not do.
        // They are moved before the group is removed, so no link is left pointing at a group that
        // no longer exists.
        for (QVariantMap link : handlerutil::friendsIn(store, groupId)) {
            link.insert(QStringLiteral("_group"), fallback);
            store.putRow(QStringLiteral("friend"), link);
        }
        store.removeRow(QStringLiteral("contactGroup"), groupId);
        return DevReply::ok(true);
    }

    DevReply moveContact(HandlerContext &context)
    {
        // Both groups must be the user's own. The source group is needed for this test alone:
        // fileFriend finds the old link by owner and person and replaces it with one in the target
        // group.
        const QVariantMap from = ownGroup(context, QStringLiteral("fromTeamId"));
        const QVariantMap to = ownGroup(context, QStringLiteral("toTeamId"));
        const qint64 personId = context.paramIntOr(QStringLiteral("person"), 0);
        if (from.isEmpty() || to.isEmpty() || personId == 0)
            return DevReply::error(devcode::kForbidden, QStringLiteral("分组不存在"));
        fileFriend(
            context.store(), context.personId(), to.value(QStringLiteral("id")).toLongLong(), personId);
        return DevReply::ok(true);
    }

    // The person leaves the user's group: no longer a friend of the user.
    DevReply deletePersonFromTeam(HandlerContext &context)
    {
        const QVariantMap group = ownGroup(context, QStringLiteral("teamId"));
        const qint64 personId = context.paramIntOr(QStringLiteral("perId"), 0);
        const qint64 groupId = group.value(QStringLiteral("id")).toLongLong();
        const qint64 owner = context.personId();
        DevStore &store = context.store();
        // Owner, group and person must all match, so a friend in another group of the user is not
        // touched. The owner is that of the link: the other person's own link back to the user is
        // a separate row and stays.
        const QList<QVariantMap> links
            = store.rowsWhere(QStringLiteral("friend"), [owner, groupId, personId](const QVariantMap &row) {
                  return row.value(QStringLiteral("_owner")).toLongLong() == owner
                      && row.value(QStringLiteral("_group")).toLongLong() == groupId
                      && row.value(QStringLiteral("personId")).toLongLong() == personId;
              });
        // The search has already run when the group is tested, with group id 0 if there is none. A
        // foreign group and a person who is not in the group share one answer.
        if (group.isEmpty() || links.isEmpty())
            return DevReply::error(devcode::kForbidden, QStringLiteral("对方不在该分组中"));
        for (const QVariantMap &link : links)
            store.removeRow(QStringLiteral("friend"), link.value(QStringLiteral("id")).toLongLong());
        return DevReply::ok(true);
    }

    // People the user adds straight into one of his groups, with no request
    // to answer: "teamId" (header) and the person ids (body, as texts).
    DevReply addPersonToTeamForce(HandlerContext &context)
    {
        const QVariantMap group = ownGroup(context, QStringLiteral("teamId"));
        if (group.isEmpty())
            return DevReply::error(devcode::kForbidden, QStringLiteral("分组不存在"));
        DevStore &store = context.store();
        const QVariantList targets = context.jsonBody().toList();
        if (targets.isEmpty())
            return badRequest(QStringLiteral("body"));
        // All ids are checked before the first person is filed, so one unknown id, or the user's
        // own, refuses the whole request and leaves the groups unchanged.
        QList<qint64> people;
        for (const QVariant &target : targets) {
            const qint64 personId = target.toString().toLongLong();
            if (personId == context.personId() || !store.hasRow(QStringLiteral("person"), personId))
                return DevReply::error(devcode::kForbidden, QStringLiteral("联系人不存在"));
            people.append(personId);
        }
        const qint64 groupId = group.value(QStringLiteral("id")).toLongLong();
        // An id that occurs twice does no harm, because fileFriend replaces the link it wrote the
        // first time. Only the user's side is written: the persons added do not get the user among
        // their own contacts, and no notice is sent.
        for (qint64 personId : qAsConst(people))
            fileFriend(store, context.personId(), groupId, personId);
        return DevReply::ok(contactGroup(store, group));
    }

    // The user's remark name for a friend ("sourceId", "memoName"), in
    // whichever of his groups the friend is.
    DevReply updatePersonMemoName(HandlerContext &context)
    {
        const qint64 owner = context.personId();
        const qint64 personId = context.paramIntOr(QStringLiteral("sourceId"), 0);
        // Presence is tested, not content: an empty memoName is valid and clears the remark, after
        // which contactGroup lists no relation for the friend. A request without the parameter
        // would otherwise wipe the remark unasked.
        if (!context.hasParam(QStringLiteral("memoName")))
            return badRequest(QStringLiteral("memoName"));
        // A longer remark is shortened and not refused: of 70 characters the first 64 are kept.
        // Blanks at the ends are taken off before the cut, so they do not use up the space.
        const QString memo = context.param(QStringLiteral("memoName")).trimmed().left(64);
        DevStore &store = context.store();
        const QList<QVariantMap> links
            = store.rowsWhere(QStringLiteral("friend"), [owner, personId](const QVariantMap &row) {
                  return row.value(QStringLiteral("_owner")).toLongLong() == owner
                      && row.value(QStringLiteral("personId")).toLongLong() == personId;
              });
        if (personId == 0 || links.isEmpty())
            return DevReply::error(devcode::kForbidden, QStringLiteral("对方不是您的好友"));
        // Each link is copied, changed and stored under its own id, so the friend stays in the
        // group he is in.
        for (QVariantMap link : links) {
            link.insert(QStringLiteral("remarkName"), memo);
            store.putRow(QStringLiteral("friend"), link);
        }
        return DevReply::ok(true);
    }

    // An invitation to join, sent as a text message to a mobile number
    // ("uName"); the service writes the message to its log instead.
    DevReply inviteFriend(HandlerContext &context)
    {
        const QString mobile = context.param(QStringLiteral("uName")).trimmed();
        if (!handlerutil::isMobile(mobile))
            return badRequest(QStringLiteral("手机号码不正确"));
        const QString name = context.store()
                                 .row(QStringLiteral("person"), context.personId())
                                 .value(QStringLiteral("pname"))
                                 .toString();
        // Nothing is stored, so a repeated invitation just logs another line. The two-argument
        // form of arg() fills both places in one pass; with chained calls a "%1" or "%2" inside a
        // name could be taken for a place to fill.
        context.log(QStringLiteral("invitation to %1 from %2").arg(mobile, name));
        return DevReply::ok(true, QStringLiteral("邀请已发送"));
    }

    // The user's answer to a request sent to him: accepted, the sender joins
    // the group the user chose, and the user the group the sender chose when
    // asking (his "我的好友" when that is not one of the sender's own).
    DevReply addPersonToTeam(HandlerContext &context)
    {
        DevStore &store = context.store();
        QVariantMap apply = contactApply(store, context.paramIntOr(QStringLiteral("applyId"), 0));
        // Only the person the request was sent to may answer it. The sender gets the same refusal
        // as for an unknown id.
        if (apply.isEmpty() || apply.value(QStringLiteral("toId")).toLongLong() != context.personId())
            return DevReply::error(devcode::kForbidden, QStringLiteral("好友申请不存在"));
        // Anything but a number above 0 counts as a refusal, a missing parameter included.
        const bool agree = context.paramIntOr(QStringLiteral("agree"), 0) > 0;
        // The request is kept with its answer, 1 for accepted and 2 for refused. This and the
        // notice to the sender happen in both cases, so they come before the early return for a
        // refusal.
        apply.insert(QStringLiteral("operation"), agree ? 1 : 2);
        store.putRow(QStringLiteral("contactApply"), apply);
        tellFriend(context, apply.value(QStringLiteral("fromId")).toLongLong(),
            syncbehaviour::kFriendAnswered,
            agree ? QStringLiteral("同意了你的好友申请") : QStringLiteral("拒绝了你的好友申请"));
        if (!agree)
            return DevReply::ok(true);
        // The chosen group is optional: when it is missing or not the user's, the friend goes to
        // the default group, which ensureDefaultContactGroup supplies. The row is loaded again by
        // that id because the answer below needs the whole group.
        QVariantMap group = ownGroup(context, QStringLiteral("teamId"));
        if (group.isEmpty()) {
            group = store.row(QStringLiteral("contactGroup"),
                handlerutil::ensureDefaultContactGroup(store, context.personId()));
        }
        const qint64 sender = apply.value(QStringLiteral("fromId")).toLongLong();
        // First direction: the sender becomes a contact of the user. The second follows below with
        // the roles exchanged.
        fileFriend(store, context.personId(), group.value(QStringLiteral("id")).toLongLong(), sender);
        // The group the sender asked for (-1: his "我的好友", which a new
        // account may not have had yet), else his "我的好友".
        const qint64 asked = apply.value(QStringLiteral("_teamId")).toLongLong();
        // The group id was stored as the sender sent it, and the group may have been deleted
        // since, so it is used only if it belongs to the sender now. If group 9 has the sender as
        // "_owner", the user is filed there; with -1, 0 or a group of someone else the sender's
        // default group is taken.
        const bool askedOwn
            = store.row(QStringLiteral("contactGroup"), asked).value(QStringLiteral("_owner")).toLongLong()
            == sender;
        fileFriend(store, sender, askedOwn ? asked : handlerutil::ensureDefaultContactGroup(store, sender),
            context.personId());
        // Built after both links are written, so the group in the answer already holds the new
        // friend. The sender's group is not part of it.
        return DevReply::ok(contactGroup(store, group));
    }

    // Deletes one request, whether it is answered or not. The sender and the receiver may both do
    // it, and as they share a single row, it is gone for the other one too.
    DevReply deleteContactApply(HandlerContext &context)
    {
        const qint64 id = context.paramIntOr(QStringLiteral("applyId"), 0);
        const QVariantMap apply = contactApply(context.store(), id);
        const qint64 me = context.personId();
        // For an unknown id both fields read as 0 and match no user, so this one test covers a
        // missing request and one between other people.
        if (apply.value(QStringLiteral("toId")).toLongLong() != me
            && apply.value(QStringLiteral("fromId")).toLongLong() != me)
            return DevReply::error(devcode::kForbidden, QStringLiteral("好友申请不存在"));
        context.store().removeRow(QStringLiteral("contactApply"), id);
        return DevReply::ok(true);
    }

    // Every request to or from the user.
    DevReply deleteMyContactApps(HandlerContext &context)
    {
        const qint64 me = context.personId();
        DevStore &store = context.store();
        for (const QVariantMap &apply :
            store.rowsWhere(QStringLiteral("contactApply"), [me](const QVariantMap &row) {
                // Sent and received requests are both matched, and "operation" is not looked at,
                // so unanswered ones go as well. As with a single deletion, they vanish for the
                // other side too. Friendships already made are not affected: they are "friend"
                // rows.
                return row.value(QStringLiteral("toId")).toLongLong() == me
                    || row.value(QStringLiteral("fromId")).toLongLong() == me;
            }))
            store.removeRow(QStringLiteral("contactApply"), apply.value(QStringLiteral("id")).toLongLong());
        return DevReply::ok(true);
    }

} // namespace

// Ties the handlers to their request paths; the helpers above, such as ownGroup and fileFriend,
// are not entered because they answer no request themselves.
void addUserContactService(HandlerTable &table)
{
    table.add(clientpath::g_url_userContactService_getPersonContacts, getPersonContacts);
    table.add(clientpath::g_url_userContactService_findPersonalByTeamidPage, findPersonalByTeamidPage);
    table.add(clientpath::g_url_userContactService_findPersonByUName, findPersonByUName);
    table.add(clientpath::g_url_userContactService_addPersonToTeamApply, addPersonToTeamApply);
    table.add(clientpath::g_url_userContactService_addTeam, addTeam);
    table.add(clientpath::g_url_userContactService_reNameTeam, reNameTeam);
    table.add(clientpath::g_url_userContactService_deleteTeam, deleteTeam);
    table.add(clientpath::g_url_userContactService_moveContact, moveContact);
    table.add(clientpath::g_url_userContactService_deletePersonFromTeam, deletePersonFromTeam);
    table.add(clientpath::g_url_userContactService_addPersonToTeam, addPersonToTeam);
    table.add(clientpath::g_url_userContactService_addPersonToTeamForce, addPersonToTeamForce);
    table.add(clientpath::g_url_userContactService_updatePersonMemoName, updatePersonMemoName);
    table.add(clientpath::g_url_userContactService_inviteFriend, inviteFriend);
    table.add(clientpath::g_url_userContactService_deleteContactApply, deleteContactApply);
    // The one path here whose constant belongs to systemMessageService. Its handler stands in this
    // group because it works on the same "contactApply" rows as deleteContactApply.
    table.add(clientpath::g_url_systemMessageService_deleteMyContactApps, deleteMyContactApps);
}

ORV_HANDLER_GROUP(100, addUserContactService);

} // namespace handlers
