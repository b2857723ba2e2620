// CUserManager, friends and contact groups: friend requests, filing chat
// partners who are no friends into the strangers group, deleting and moving
// friends, remark names, renaming and deleting groups, and the replies that
// keep the groups and persons in step. Every reply finds what it needs in its
// tag, so nothing about a pending request is held here. GUI thread only.
#include <data/organisation/cusermanager.h>

#include <core/constants.h>
#include <core/cwebservice.h>
#include <core/formathelpers.h>
#include <core/methodtype.h>
#include <core/records/readerutil.h>
#include <core/responsecheck.h>
#include <core/serviceurls.h>
#include <data/cbitmapmanager.h>
#include <data/datahooks.h>
#include <data/datarequest.h>
#include <data/im/cmessagemanager.h>
#include <data/logcategories.h>

#include <QDebug>

namespace {

// These texts go only to the lcDataUsers debug log; what the pages receive is the service's own
// text from ResponseMessage.
const char *const kAddFriendFailed = "添加好友接口调用失败!";
const char *const kAddGroupFailed = "添加分组接口调用失败!";
const char *const kDeleteGroupFailed = "删除分组接口调用失败!";
const char *const kDeleteFriendFailed = "删除好友接口调用失败!";
const char *const kMoveFriendFailed = "移动好友接口调用失败!";
const char *const kRenameGroupFailed = "重命名分组接口调用失败!";
const char *const kRenamePersonFailed = "修改备注名接口调用失败!";

// The ttype of the strangers group. Members of that group are no friends unless isFriend is asked
// with allGroups.
constexpr int kStrangersType = 3;
constexpr int kContactsChanged = 10601;

// The service answers 10601 when the contact list changed under the request.
bool contactsChanged(const QVariantMap &reply)
{
    // The key is tested first, so a reply without a code counts as unchanged whatever the
    // conversion makes of a missing value.
    return reply.contains(kCodeKey) && readerutil::toInt64(reply.value(kCodeKey)) == kContactsChanged;
}

} // namespace

// The last connection listens to the chat side instead of the web service: incoming messages drive
// the stranger filing. Run this once, since a doubled connection would handle each reply twice and
// send each filing request twice.
void CUserManager::connectFriendSignals()
{
    CWebService *service = CWebService::instance();
    connect(service, &CWebService::signal_response_addfriend, this, &CUserManager::onResponseAddFriend);
    connect(service, &CWebService::signal_response_delfriend, this, &CUserManager::onResponseDelFriend);
    connect(
        service, &CWebService::signal_response_agreeaddfriend, this, &CUserManager::onResponseAgreeAddFriend);
    connect(service, &CWebService::signal_response_addgroup, this, &CUserManager::onResponseAddGroup);
    connect(service, &CWebService::signal_response_deletegroup, this, &CUserManager::onResponseDeleteGroup);
    connect(service, &CWebService::signal_response_renamegroup, this, &CUserManager::onResponseRenameGroup);
    connect(service, &CWebService::signal_response_renameperson, this, &CUserManager::onResponseRenamePerson);
    connect(service, &CWebService::signal_response_movefriend, this, &CUserManager::onResponseMoveFriend);
    connect(CMessageManager::instance(), &CMessageManager::signal_comingchatmessage, this,
        &CUserManager::onResponseComingChatMessage);
}

// ------------------------------------------------------------------ requests

void CUserManager::AddFriend(qint64 personId, qint64 groupId, const QString &message)
{
    // Id 0 names nobody, so nothing is sent and no result signal follows; a page waiting for
    // signal_friendRequestSent would hear nothing.
    if (personId == 0)
        return;
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("teamId"), datarequest::number(groupId));
    headers.insert(QStringLiteral("msg"), message);
    // The person goes into the body as a list of one, while the group and the message are headers.
    // The tag repeats the person id, because onResponseAddFriend reports its outcome under that
    // id.
    const QVariantList body {datarequest::number(personId)};
    datarequest::post(MethodType_AddFriend, qlonglong(personId),
        g_url_userContactService_addPersonToTeamApply, headers, body);
}

// The ids are passed on unchanged as the request body, so the caller has to supply them in list
// form, as onResponseComingChatMessage does with toIdVariantList. The tag is 0 and does not tell
// which persons were filed.
void CUserManager::AddFriendForce(const QVariant &personIds, qint64 groupId)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("teamId"), datarequest::number(groupId));
    datarequest::post(
        MethodType_AddFriendForce, 0, g_url_userContactService_addPersonToTeamForce, headers, personIds);
}

// Names no group: the person id in the sourceId header is all that is sent, so this works even
// when no strangers group is held here. It shares its method type with AddFriendForce.
void CUserManager::AddStrangerForce(qint64 personId)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("sourceId"), datarequest::number(personId));
    datarequest::post(
        MethodType_AddFriendForce, 0, g_url_userContactService_addPersonToStrangerTeamForce, headers);
}

void CUserManager::DeleteFriend(qint64 personId, qint64 groupId)
{
    // Both ids must be positive. This also stops a call made with a default group id of 0, the
    // value removeGroup leaves when the default group goes.
    if (personId <= 0 || groupId <= 0)
        return;
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("teamId"), datarequest::number(groupId));
    headers.insert(QStringLiteral("perId"), datarequest::number(personId));
    datarequest::post(
        MethodType_DeleteFriend, qlonglong(personId), g_url_userContactService_deletePersonFromTeam, headers);
}

// The tag must carry all three ids, since onResponseMoveFriend changes the groups from the tag
// alone. MoveFriend(5, 8, 42) sends fromTeamId 5, toTeamId 8 and person 42, and gets the same
// three back.
void CUserManager::MoveFriend(qint64 fromGroupId, qint64 toGroupId, qint64 personId)
{
    if (fromGroupId <= 0 || toGroupId <= 0 || personId <= 0)
        return;
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("fromTeamId"), datarequest::number(fromGroupId));
    headers.insert(QStringLiteral("toTeamId"), datarequest::number(toGroupId));
    headers.insert(QStringLiteral("person"), datarequest::number(personId));
    // The reply reads the ids back from its tag; the token stays out of it.
    QVariantMap tag = headers;
    // The map copy is a value of its own, so taking the token out of the tag leaves it in the
    // headers that are sent.
    tag.remove(kTokenKey);
    datarequest::post(MethodType_MoveFriend, tag, g_url_userContactService_moveContact, headers);
}

void CUserManager::RenamePerson(qint64 personId, const QString &remarkName)
{
    if (personId <= 0)
        return;
    QVariantMap headers = datarequest::tokenHeaders();
    // The default group is named here whichever group the person is filed in. The reply handler
    // ignores this entry and reads only sourceId and memoName from the tag.
    headers.insert(QStringLiteral("teamId"), datarequest::number(m_defaultGroupId));
    headers.insert(QStringLiteral("sourceId"), datarequest::number(personId));
    headers.insert(QStringLiteral("memoName"), remarkName);
    QVariantMap tag = headers;
    tag.remove(kTokenKey);
    datarequest::post(MethodType_RenamePerson, tag, g_url_userContactService_updatePersonMemoName, headers);
}

// The tag holds the group id alone; the new name need not travel in it, because
// onResponseRenameGroup takes the name from the reply's data.
void CUserManager::ReNameTeam(qint64 groupId, const QString &name)
{
    if (groupId <= 0)
        return;
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("teamId"), datarequest::number(groupId));
    headers.insert(QStringLiteral("newName"), name);
    datarequest::post(
        MethodType_RenameGroup, qlonglong(groupId), g_url_userContactService_reNameTeam, headers);
}

void CUserManager::DeleteGroup(qint64 groupId)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("teamId"), datarequest::number(groupId));
    // The tag names the group, so that its reply drops that one group.
    datarequest::post(
        MethodType_DeleteGroup, qlonglong(groupId), g_url_userContactService_deleteTeam, headers);
}

void CUserManager::InviteFriend(const QString &name)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("uName"), name);
    datarequest::post(MethodType_InviteFriend, 0, g_url_userContactService_inviteFriend, headers);
}

// ------------------------------------------------------------------- queries

bool CUserManager::isFriend(qint64 personId, bool allGroups) const
{
    // The user counts as their own friend, which also keeps their own messages out of the stranger
    // filing.
    if (isCurrentUser(personId))
        return true;
    // A person who is not held is no friend, even if some group still lists the id.
    if (!m_persons.contains(personId))
        return false;
    for (const TeamRelationData &group : m_groups) {
        // Membership of the strangers group counts only with allGroups. If person 42 is in that
        // group alone, isFriend(42, false) is false and isFriend(42, true) is true.
        if (group.ttype == kStrangersType && !allGroups)
            continue;
        if (group.memberIds.contains(personId))
            return true;
    }
    return false;
}

// Files one group and its persons from a reply and returns the group's id, or -1 when the group
// could not be read. Callers pass that -1 on in their signals, so listeners must expect it.
qint64 CUserManager::readContactGroup(const QVariantMap &data)
{
    TeamRelationData group;
    // A group read in part may still have filed its persons.
    const bool read = group.fromMap(data, m_persons);
    // Raised before the result is looked at, because even a failed read may have changed
    // m_persons.
    ++m_contactsRevision;
    if (!read)
        return -1;
    // A group already held under this id is replaced whole, its member list included, so local
    // changes to the old entry end here.
    m_groups.insert(group.teamId, group);
    return group.teamId;
}

// Drops the group only; its persons stay in m_persons. A default group id that pointed to it goes
// back to 0, so that it does not name a group that is gone.
void CUserManager::removeGroup(qint64 groupId)
{
    m_groups.remove(groupId);
    ++m_contactsRevision;
    if (groupId == m_defaultGroupId)
        m_defaultGroupId = 0;
}

// Takes over a name and an avatar learnt from the chat side. Only persons already held are
// updated; an unknown id is not added. Each field is compared first, so repeated identical data
// raises no revision, sends no signal and asks for no picture.
void CUserManager::updatePersonFromIM(qint64 personId, const QString &name, const QString &avatar)
{
    auto person = m_persons.find(personId);
    if (person == m_persons.end())
        return;
    if (person->pname != name) {
        person->pname = name;
        ++m_contactsRevision;
        // Sent after the name is stored but before the avatar is compared, so a directly connected
        // listener reads the new name and still the old picon.
        emit signal_response_updateuserinfo(personId);
    }
    if (person->picon != avatar) {
        person->picon = avatar;
        ++m_contactsRevision;
        CBitMapManager::instance()->requestBitMap(personId, g_url_spaceService_showPersonIcon, 100, 100);
    }
}

// ---------------------------------------------------------- stranger filing

void CUserManager::onResponseComingChatMessage(int type, qlonglong senderid, qlonglong)
{
    // Only messages of type 0 are considered, and senders 0 and 1 are never filed.
    if (type != 0 || senderid == 0 || senderid == 1)
        return;
    // Asked with allGroups, so that someone already in the strangers group is not filed again with
    // every further message.
    if (isFriend(senderid, true))
        return;
    // This account names the strangers group itself and therefore needs it among the held groups;
    // -1 means there is none, and nothing is sent. Other accounts go through AddStrangerForce,
    // which needs no group id.
    if (currentUserId() == 1) {
        const qint64 strangers = groupIdByType(kStrangersType);
        if (strangers == -1)
            return;
        QVariant ids;
        toIdVariantList(QList<qint64> {senderid}, ids);
        AddFriendForce(ids, strangers);
        return;
    }
    AddStrangerForce(senderid);
}

// -------------------------------------------------------------------- replies

void CUserManager::onResponseAddFriend(const QVariant &tag, const QVariantMap &dataMap)
{
    const qint64 personId = tag.toLongLong();
    // Tested before the general check, because this code calls for a fresh contact list besides
    // the report of failure. The held groups are left to that reload and the reply's data is not
    // read.
    if (contactsChanged(dataMap)) {
        GetContacts();
        emit signal_friendRequestSent(personId, false, ResponseMessage(dataMap));
        return;
    }
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDataUsers) << kAddFriendFailed;
        emit signal_friendRequestSent(personId, false, ResponseMessage(dataMap));
        return;
    }
    const qint64 groupId = readContactGroup(readerutil::toObject(dataMap.value(kDataKey)));
    // The group id is -1 when the reply held no readable group. The request itself was still
    // accepted, so the result signal below reports success either way.
    emit signal_response_addfriend(groupId);
    emit signal_friendRequestSent(personId, true, QString());
}

// Whichever branch is taken, the outcome is reported once at the end under the person id from the
// tag; only the accepted case changes the groups here.
void CUserManager::onResponseAgreeAddFriend(const QVariant &tag, const QVariantMap &dataMap)
{
    const qint64 personId = tag.toLongLong();
    const bool ok = IsResponseOk(dataMap);
    if (contactsChanged(dataMap)) {
        GetContacts();
    } else if (!ok) {
        qCDebug(lcDataUsers) << kAddFriendFailed;
    } else {
        // The person leaves the strangers group before the reply's group is stored. Otherwise
        // isFriend with allGroups off would be right, but the person would be listed in two
        // groups. Without a strangers group the lookup finds nothing and this step is skipped.
        auto strangers = m_groups.find(groupIdByType(kStrangersType));
        if (strangers != m_groups.end())
            strangers->memberIds.removeAll(personId);
        ++m_contactsRevision;
        const qint64 groupId = readContactGroup(readerutil::toObject(dataMap.value(kDataKey)));
        emit signal_response_addfriend(groupId);
    }
    emit signal_acceptFriendResult(personId, ok, ok ? QString() : ResponseMessage(dataMap));
}

void CUserManager::onResponseAddGroup(const QVariant &, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDataUsers) << kAddGroupFailed;
        return;
    }
    const qint64 groupId = readContactGroup(readerutil::toObject(dataMap.value(kDataKey)));
    emit signal_response_addgroup(groupId);
}

// A success is told twice: signal_response_deletefriend carries just the person id, while
// signal_deleteFriendResult also reports failures with the service's text. Both take the id from
// the tag set by DeleteFriend.
void CUserManager::onResponseDelFriend(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDataUsers) << kDeleteFriendFailed;
        emit signal_deleteFriendResult(tag.toLongLong(), false, ResponseMessage(dataMap));
        return;
    }
    emit signal_response_deletefriend(tag.toLongLong());
    emit signal_deleteFriendResult(tag.toLongLong(), true, QString());
}

// Replays the move on the held groups, using the ids in the tag. All checks come before the first
// write, so a tag without its ids or an unknown group or person leaves everything as it was.
void CUserManager::onResponseMoveFriend(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDataUsers) << kMoveFriendFailed;
        return;
    }
    const QVariantMap request = tag.toMap();
    const QString fromKey = QStringLiteral("fromTeamId");
    const QString toKey = QStringLiteral("toTeamId");
    const QString personKey = QStringLiteral("person");
    if (!request.contains(fromKey) || !request.contains(toKey) || !request.contains(personKey))
        return;
    const qint64 fromId = readerutil::toInt64(request.value(fromKey));
    const qint64 toId = readerutil::toInt64(request.value(toKey));
    const qint64 personId = readerutil::toInt64(request.value(personKey));
    auto from = m_groups.find(fromId);
    auto to = m_groups.find(toId);
    // The person must still be in the source group. If a reload or an earlier reply has already
    // moved them, this reply changes nothing and sends no signal.
    if (from == m_groups.end() || to == m_groups.end() || !from->memberIds.contains(personId))
        return;
    auto person = m_persons.find(personId);
    if (person == m_persons.end())
        return;
    // With group 5 holding 42 and 43 and group 8 holding 50, moving 42 from 5 to 8 sets the
    // person's contactGroupId to 8 and leaves 43 in group 5 and 50, 42 in group 8. The test on the
    // target list keeps an id from being listed twice.
    person->contactGroupId = toId;
    ++m_contactsRevision;
    if (!to->memberIds.contains(personId))
        to->memberIds.append(personId);
    // A move within one group leaves the person where it is.
    if (fromId != toId)
        from->memberIds.removeAll(personId);
    // Listeners get the same signal as for an added friend, with the target group's id; the source
    // group is not named.
    emit signal_response_addfriend(toId);
}

void CUserManager::onResponseRenameGroup(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDataUsers) << kRenameGroupFailed;
        return;
    }
    const qint64 groupId = tag.toLongLong();
    auto group = m_groups.find(groupId);
    if (group != m_groups.end()) {
        // The name comes from the reply's data, so what is shown is what the service stored, not
        // what was typed.
        group->tname = dataMap.value(kDataKey).toString();
        ++m_contactsRevision;
    }
    // Sent even if the group is no longer held, so a listener has to cope with an id it cannot
    // look up.
    emit signal_response_updategroupinfo(groupId);
}

void CUserManager::onResponseRenamePerson(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDataUsers) << kRenamePersonFailed;
        return;
    }
    const QVariantMap request = tag.toMap();
    const QString idKey = QStringLiteral("sourceId");
    const QString nameKey = QStringLiteral("memoName");
    // A tag that is no map turns into an empty one and ends here, before an id or a name is read
    // from it.
    if (!request.contains(idKey) || !request.contains(nameKey))
        return;
    const qint64 personId = readerutil::toInt64(request.value(idKey));
    const QString remarkName = request.value(nameKey).toString();
    auto person = m_persons.find(personId);
    // Only the held record depends on this lookup; the signal and the alias below go out for an
    // unknown person too.
    if (person != m_persons.end()) {
        person->setRemarkName(remarkName);
        ++m_contactsRevision;
    }
    emit signal_response_updateuserinfo(personId);
    // The hook takes standard strings: the key is the person id in decimal and the value the
    // remark name in UTF-8. Person 42 renamed to "Bob" gives one entry, "42" to "Bob"; other
    // friends' aliases are not in the map.
    std::map<std::string, std::string> aliases;
    aliases[QByteArray::number(personId).toStdString()] = remarkName.toUtf8().toStdString();
    datahooks::setFriendAliases(aliases);
}

// A refused deletion leaves the group in place and only reports the service's text. On success the
// result signal comes last, so a listener that looks the group up no longer finds it.
void CUserManager::onResponseDeleteGroup(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDataUsers) << kDeleteGroupFailed;
        emit signal_deleteGroupResult(tag.toLongLong(), false, ResponseMessage(dataMap));
        return;
    }
    // The contact list read next is what the windows show; until it arrives
    // the deleted group is gone already.
    removeGroup(tag.toLongLong());
    GetContacts();
    emit signal_deleteGroupResult(tag.toLongLong(), true, QString());
}
