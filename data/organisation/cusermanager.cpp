/*
 * Keeps the client's in-memory picture of the logged-in user, the known persons and the contact
 * groups, and turns it into rows for list views. Login code fills it first through setLoginData
 * and setUserInfo; after that, requests go out through datarequest::post and CWebService brings
 * the replies to the onResponse slots. These check the reply, write m_userInfo, m_persons and
 * m_groups, raise m_contactsRevision and then emit, so a listener already reads the new state. The
 * group views and item maps are built on demand from those caches, and the device and new-friends
 * groups are added at that moment.
 */
#include <data/organisation/cusermanager.h>

#include <core/constants.h>
#include <core/cwebservice.h>
#include <core/methodtype.h>
#include <core/processobjects.h>
#include <core/records/readerutil.h>
#include <core/responsecheck.h>
#include <core/serviceurls.h>
#include <data/cachecopy.h>
#include <data/cbitmapmanager.h>
#include <data/datahooks.h>
#include <data/datarequest.h>
#include <data/logcategories.h>

#include <QDebug>

namespace {

const QString kDeviceTitle = QStringLiteral("我的手机");
// Gives ":/style/blue/index/device.png"; the leading colon makes it a path into the Qt resources
// rather than the file system.
const QString kDeviceIcon = QStringLiteral(":%1").arg(QStringLiteral("/style/blue/index/device.png"));
const char *const kContactsFailed = "获取联系人接口调用失败!";
const char *const kUserInfoFailed = "获取用户信息接口调用失败!";

// These are values of TeamRelationData::ttype, not group ids. Only the device group has the same
// number, 4, for both, so a type must not be passed where an id is expected.
constexpr int kDefaultFriendsType = 2;
constexpr int kStrangersType = 3;
constexpr int kDevicesType = 4;

} // namespace

// The pointer is set before connectSignals runs, so code reached from there that calls instance()
// gets this object instead of making a second one. The teardown callback sets the pointer back to
// null, which lets a later call build a fresh manager. The lambdas capture nothing because the
// variable is static.
CUserManager *CUserManager::instance()
{
    static CUserManager *manager = nullptr;
    if (!manager) {
        manager = new CUserManager;
        manager->connectSignals();
        processobjects::join(
            "CUserManager", [] { manager->resetForTesting(); },
            [] {
                delete manager;
                manager = nullptr;
            });
    }
    return manager;
}

CUserManager::CUserManager()
{
    IUserDirectory::setCurrent(this);
}

void CUserManager::connectSignals()
{
    CWebService *service = CWebService::instance();
    datarequest::forwardFailures(this, methodTypesOf(MethodGroup::Users));
    // A request that got no answer ends the wait of the page that asked, as
    // a refusal without words does.
    connect(this, &CUserManager::signal_request_failed, this, [this](int type, const QVariant &tag, int) {
        switch (type) {
        case MethodType_GetContacts:
            // The flag is set before the signal goes out, so a listener that asks contactsFailed()
            // from its slot already gets true.
            m_contactsFailed = true;
            emit signal_response_getcontactsFailed();
            break;
        case MethodType_AddFriend:
            // The tag is whatever the request was posted with: here the person's id, for a
            // password change the caller's own string. The empty text tells the page that the
            // service gave no words.
            emit signal_friendRequestSent(tag.toLongLong(), false, QString());
            break;
        case MethodType_UpdateUserInfo:
            emit signal_profileSaved(tag.toLongLong(), false, QString());
            break;
        case MethodType_UpdatePassword:
            emit signal_passwordUpdated(tag.toString(), false, QString());
            break;
        // Requests of other kinds have no result signal to complete here; whoever waits for them
        // listens to signal_request_failed itself.
        default:
            break;
        }
    });
    connect(service, &CWebService::signal_response_getuserinfo, this, &CUserManager::onResponseGetUserInfo);
    connect(service, &CWebService::signal_response_getcontacts, this, &CUserManager::onResponseGetContacts);
    connect(service, &CWebService::signal_response_getgroupmembers, this,
        &CUserManager::onResponseGetGroupMembers);
    connect(
        service, &CWebService::signal_response_updateuserinfo, this, &CUserManager::onResponseUpdateUserInfo);
    connect(service, &CWebService::signal_response_getPersonInfo, this, &CUserManager::onGetPersonInfo);
    connectFriendSignals();
    connectAccountSignals();
    // The web service hands the kind over as a QVariant while the manager's signal carries an int,
    // so a lambda converts it instead of a direct signal-to-signal connection.
    connect(service, &CWebService::signal_network_errormsg, this,
        [this](
            const QVariant &type, const QString &text) { emit signal_requestErrorText(type.toInt(), text); });
    connect(service, &CWebService::signal_restartLogin, this, &CUserManager::signal_sessionEnded);
}

void CUserManager::resetForTesting()
{
    {
        std::lock_guard<std::mutex> locker(m_userLock);
        m_userInfo = UserInfo();
        m_inviteFriendCode.clear();
    }
    m_defaultGroupId = 0;
    m_groups.clear();
    m_groupView.clear();
    m_contactsRead = false;
    m_contactsFailed = false;
    m_persons.clear();
    // Raised and not set back to 0: a view that remembers an earlier number must see a different
    // one after the reset, or it would go on showing the dropped people.
    ++m_contactsRevision;
    m_pendingSysMessages.clear();
    m_loginPerson = PersonBean();
}

// ---------------------------------------------------------------- login data

void CUserManager::readSysMessageList(const QVariantMap &reply)
{
    if (!reply.contains(kDataKey))
        return;
    const QVariantMap data = readerutil::toObject(reply.value(kDataKey));
    if (!data.contains(QStringLiteral("sysMessageList")))
        return;
    // Cleared only once the reply is known to carry a list: a new list replaces the waiting
    // messages, while a reply without one leaves them waiting.
    m_pendingSysMessages.clear();
    readerutil::forEachObject(
        data.value(QStringLiteral("sysMessageList")), [this](const QVariantMap &element) {
            PushMessageRecord record;
            record.fromMap(element);
            // Records of type 3 are dropped here and so never reach replaySysMessages; the others
            // keep the order of the reply.
            if (record.type != 3)
                m_pendingSysMessages.append(record);
        });
}

// Files the "sysClerk" person twice: as m_loginPerson, which selfPersonBean hands out, and in
// m_persons under its id. It does not touch m_userInfo, so currentUserId() gives the new user only
// after setUserInfo or a GetUserInfo reply.
void CUserManager::setLoginData(const QVariantMap &reply)
{
    if (!reply.contains(kDataKey))
        return;
    const QVariantMap data = readerutil::toObject(reply.value(kDataKey));
    if (!data.contains(QStringLiteral("sysClerk")))
        return;
    PersonBean person;
    person.fromMap(readerutil::toObject(data.value(QStringLiteral("sysClerk"))));
    m_loginPerson = person;
    m_persons.insert(person.id, person);
    ++m_contactsRevision;
}

void CUserManager::readInviteFriendCode(const QVariantMap &reply)
{
    if (!reply.contains(kDataKey))
        return;
    const QVariantMap data = readerutil::toObject(reply.value(kDataKey));
    if (!data.contains(QStringLiteral("inviteFriendCode")))
        return;
    // The reply is parsed before the lock is taken, so other threads that read the code or the
    // user record wait for no more than this assignment.
    std::lock_guard<std::mutex> locker(m_userLock);
    m_inviteFriendCode = data.value(QStringLiteral("inviteFriendCode")).toString();
}

// The inner block ends the lock before the picture manager is called, as no call may leave the
// manager while it is held. The token is therefore read from the parameter and not from
// m_userInfo. The user is not added to m_persons here; onResponseGetUserInfo does that.
void CUserManager::setUserInfo(const UserInfo &info)
{
    {
        std::lock_guard<std::mutex> locker(m_userLock);
        m_userInfo = info;
    }
    ++m_contactsRevision;
    CBitMapManager::instance()->setProxyUserToken(info.proxyUserToken);
}

void CUserManager::replaySysMessages()
{
    // The list is copied and emptied before the first emit. A slot that calls back into
    // replaySysMessages or reads a new login reply then neither sends a message twice nor changes
    // the list being walked.
    const QList<PushMessageRecord> messages = m_pendingSysMessages;
    m_pendingSysMessages.clear();
    for (const PushMessageRecord &message : messages)
        emit signal_sysMessage(message);
}

// ------------------------------------------------------------------- queries

UserInfo CUserManager::currentUserInfo() const
{
    // Returns a whole copy made under the lock, so the caller can use it on its own thread while a
    // reply rewrites the original.
    std::lock_guard<std::mutex> locker(m_userLock);
    return m_userInfo;
}

QString CUserManager::inviteFriendCode() const
{
    std::lock_guard<std::mutex> locker(m_userLock);
    return m_inviteFriendCode;
}

qint64 CUserManager::currentUserId() const
{
    // The mutex is not recursive: calling this, or isCurrentUser, from code that already holds
    // m_userLock would deadlock. That is why personById compares with m_userInfo.curUser.id
    // directly.
    std::lock_guard<std::mutex> locker(m_userLock);
    return m_userInfo.curUser.id;
}

bool CUserManager::isCurrentUser(qint64 personId) const
{
    return personId == currentUserId();
}

// With includeSelf the user's own record wins over an entry in m_persons under the same id.
// Without it the user is looked up like anyone else and is found only if a reply filed them there.
// The lock covers the first part alone; m_persons has none, so call this on the GUI thread.
bool CUserManager::personById(qint64 personId, PersonBean &out, bool includeSelf) const
{
    if (includeSelf) {
        std::lock_guard<std::mutex> locker(m_userLock);
        if (personId == m_userInfo.curUser.id) {
            out = m_userInfo.curUser;
            return true;
        }
    }
    return cachecopy::copyOut(m_persons, personId, out);
}

// Points at the member itself, so the address stays the same while a later setLoginData changes
// what it shows. The data is that of the login reply; a GetUserInfo reply does not update it.
const PersonBean *CUserManager::selfPersonBean() const
{
    return &m_loginPerson;
}

bool CUserManager::contactGroupById(qint64 groupId, TeamRelationData &out) const
{
    return cachecopy::copyOut(m_groups, groupId, out);
}

qint64 CUserManager::defaultGroupId() const
{
    // Stays 0 until a contact list has brought a default friends group with a usable id.
    return m_defaultGroupId;
}

// Walks m_groups as it stands, so the device and new-friends groups are found only after a view
// call has made them. The device type, 4, gives -1 right after a contact list has arrived.
qint64 CUserManager::groupIdByType(int ttype) const
{
    for (auto it = m_groups.constBegin(); it != m_groups.constEnd(); ++it) {
        if (it.value().ttype == ttype)
            return it.key();
    }
    return -1;
}

// Called by the views and not once at start, because each accepted contact list clears m_groups
// and the group has to be made again. Its one member is the user's id at the time of making.
// Making it raises the revision, so a view that remembers contactsRevision() should read it after
// asking for the groups.
void CUserManager::makeDeviceGroup()
{
    if (m_groups.contains(kDeviceGroupId))
        return;
    TeamRelationData group;
    group.teamId = kDeviceGroupId;
    group.ttype = kDevicesType;
    group.tname = QStringLiteral("我的设备");
    group.memberIds.append(currentUserId());
    m_groups.insert(group.teamId, group);
    ++m_contactsRevision;
}

void CUserManager::makeNewFriendsGroup()
{
    if (m_groups.contains(kNewFriendsGroupId))
        return;
    TeamRelationData group;
    group.teamId = kNewFriendsGroupId;
    // Here too the type equals the group's id, 6. The group starts without members.
    group.ttype = 6;
    group.tname = QStringLiteral("新朋友");
    m_groups.insert(group.teamId, group);
    ++m_contactsRevision;
}

// The three views share m_groupView, so a second view call changes what an earlier reference
// shows. The pseudo groups are removed from the copy alone; m_groups keeps them. The view is a
// snapshot: later changes to m_groups show up only after the next view call.
const QMap<qint64, TeamRelationData> &CUserManager::friendGroups()
{
    m_groupView = m_groups;
    m_groupView.remove(kDeviceGroupId);
    m_groupView.remove(kNewFriendsGroupId);
    return m_groupView;
}

const QMap<qint64, TeamRelationData> &CUserManager::deviceAndFriendGroups()
{
    makeDeviceGroup();
    m_groupView = m_groups;
    m_groupView.remove(kNewFriendsGroupId);
    return m_groupView;
}

const QMap<qint64, TeamRelationData> &CUserManager::allContactGroups()
{
    makeDeviceGroup();
    makeNewFriendsGroup();
    m_groupView = m_groups;
    return m_groupView;
}

// ---------------------------------------------------------- person upkeep

void CUserManager::mergePersons(const QMap<qint64, PersonBean> &persons, bool refresh)
{
    // Raised even if the loop changes nothing; a needless redraw costs less than a view that
    // misses a change.
    ++m_contactsRevision;
    for (auto it = persons.constBegin(); it != persons.constEnd(); ++it) {
        auto held = m_persons.find(it.key());
        if (held == m_persons.end()) {
            m_persons.insert(it.key(), it.value());
        } else if (refresh) {
            // A held person takes over just these three fields and keeps name, phones and picture.
            // With refresh off, a held person is left as it is and only unknown ids are added.
            held->contactGroupId = it->contactGroupId;
            held->attendanceType = it->attendanceType;
            held->taskSummartCount = it->taskSummartCount;
        }
    }
}

void CUserManager::addSearchedPerson(qint64 personId, const QString &name, const QString &phone)
{
    // A search hit has just an id, a name and a phone number, so it must not replace a fuller
    // record that is already held.
    if (isCurrentUser(personId) || m_persons.contains(personId))
        return;
    PersonBean person;
    person.id = personId;
    person.pname = name;
    person.phone1 = phone;
    m_persons.insert(personId, person);
    ++m_contactsRevision;
}

// --------------------------------------------------------------- item maps

bool CUserManager::rowPerson(qint64 id, PersonBean &out) const
{
    return personById(id, out, true);
}

// The "type" value tells rows apart: 1 is a person, 0 a group (see appendGroupItem). The device
// form gives a fixed picture path under "icon"; the normal form gives the person's id under
// "iconid".
void CUserManager::fillPersonRow(const PersonBean &person, bool deviceForm, QVariantMap &item) const
{
    item.insert(QStringLiteral("id"), person.id);
    item.insert(QStringLiteral("type"), 1);
    if (deviceForm) {
        item.insert(QStringLiteral("title"), kDeviceTitle);
        item.insert(QStringLiteral("icon"), kDeviceIcon);
    } else {
        item.insert(QStringLiteral("title"), person.displayName());
        item.insert(QStringLiteral("iconid"), person.id);
    }
}

// An id that is neither the user nor a held person leaves the item exactly as it came in, so a
// caller can recognise it by the missing "id".
void CUserManager::fillItem(qint64 id, QVariantMap &item)
{
    PersonBean person;
    if (!rowPerson(id, person))
        return;
    fillPersonRow(person, isCurrentUser(id), item);
}

void CUserManager::fillPersonItem(qint64 id, QVariantMap &item)
{
    PersonBean person;
    if (!rowPerson(id, person))
        return;
    fillPersonRow(person, false, item);
}

void CUserManager::appendGroupItem(const TeamRelationData &group, QVariantList &items)
{
    QVariantList members;
    for (qint64 personId : group.memberIds) {
        PersonBean person;
        // A member whose person is not held gets no row, so "items" can be shorter than memberIds.
        // The group's own row is added even when no member is left.
        if (!rowPerson(personId, person))
            continue;
        QVariantMap member;
        // The person's own id: before the user's record arrived the device
        // group holds id 0, which the record of the user does not carry.
        fillPersonRow(person, group.ttype == kDevicesType, member);
        members.append(member);
    }
    QVariantMap row;
    row.insert(QStringLiteral("id"), group.teamId);
    row.insert(QStringLiteral("type"), 0);
    row.insert(QStringLiteral("title"), group.tname);
    row.insert(QStringLiteral("items"), members);
    items.append(row);
}

void CUserManager::appendOrderedGroups(
    const QMap<qint64, TeamRelationData> &groups, bool withDevices, QVariantList &items)
{
    // Returns the group with the lowest id of that type, as QMap iterates in key order. The
    // pointer leads into the caller's map, which must stay unchanged while it is used.
    auto firstOfType = [&groups](int ttype) -> const TeamRelationData * {
        for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
            if (it.value().ttype == ttype)
                return &it.value();
        }
        return nullptr;
    };
    if (withDevices) {
        if (const TeamRelationData *devices = firstOfType(kDevicesType))
            appendGroupItem(*devices, items);
    }
    if (const TeamRelationData *friends = firstOfType(kDefaultFriendsType))
        appendGroupItem(*friends, items);
    // The types placed by hand before and after are left out here, or they would appear twice.
    // Groups 4 (type 4), 7 (type 3), 9 (type 2) and 12 (type 1) come out as 4, 9, 12, 7; without
    // devices as 9, 12, 7.
    for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
        const int ttype = it.value().ttype;
        if (ttype != kDefaultFriendsType && ttype != kStrangersType && ttype != kDevicesType)
            appendGroupItem(it.value(), items);
    }
    if (const TeamRelationData *strangers = firstOfType(kStrangersType))
        appendGroupItem(*strangers, items);
}

void CUserManager::appendItems(QVariantList &items)
{
    // Held by value, which is cheap as Qt shares the data: m_groupView may be replaced by another
    // view call without disturbing the walk.
    const QMap<qint64, TeamRelationData> groups = deviceAndFriendGroups();
    appendOrderedGroups(groups, true, items);
}

void CUserManager::appendFriendGroupItems(QVariantList &items)
{
    const QMap<qint64, TeamRelationData> groups = friendGroups();
    appendOrderedGroups(groups, false, items);
}

// ------------------------------------------------------------------ requests

void CUserManager::GetUserInfo()
{
    // The tag is 0 because there is only one user record to ask for; the reply slot ignores it.
    datarequest::post(MethodType_GetUserInfo, 0, g_url_userService_getUserInfo, datarequest::tokenHeaders());
}

void CUserManager::UpdateOrgPersonBeanByPid(const ProfileUpdate &profile)
{
    QVariantMap headers
        = datarequest::tokenHeadersWith(QStringLiteral("pid"), datarequest::number(profile.personId));
    headers.insert(QStringLiteral("pname"), profile.name);
    headers.insert(QStringLiteral("sex"), datarequest::number(profile.sex));
    headers.insert(QStringLiteral("offcePhone"), profile.officePhone);
    headers.insert(QStringLiteral("email"), profile.email);
    headers.insert(QStringLiteral("occupation"), profile.occupation);
    // Picture id 0 means no picture was chosen, so the header is left out rather than sent as 0.
    if (profile.pictureId != 0)
        headers.insert(QStringLiteral("picon"), datarequest::number(profile.pictureId));
    // The person's id travels as the tag. It comes back with the reply or the failure and becomes
    // the key of signal_profileSaved.
    datarequest::post(MethodType_UpdateUserInfo, qlonglong(profile.personId),
        g_url_itOrgManagerService_updateOrgPersonBeanByPid, headers);
}

void CUserManager::GetContacts()
{
    datarequest::post(
        MethodType_GetContacts, 0, g_url_userContactService_getPersonContacts, datarequest::tokenHeaders());
}

void CUserManager::GetGroupMembers(qint64 groupId)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("teamId"), datarequest::number(groupId));
    // The group's id goes along as the tag as well, because onResponseGetGroupMembers learns from
    // the tag alone which group to fill.
    datarequest::post(MethodType_GetGroupMembers, qlonglong(groupId),
        g_url_userContactService_findPersonalByTeamidPage, headers);
}

void CUserManager::GetPersonInfo(qint64 personId)
{
    // The service answers this one without the user's token.
    QVariantMap headers;
    headers.insert(kPidKey, datarequest::number(personId));
    datarequest::post(
        MethodType_GetPersonInfo, qlonglong(personId), g_url_itOrgManagerService_findOrgPersonBean, headers);
}

// -------------------------------------------------------------------- replies

void CUserManager::onResponseGetUserInfo(const QVariant &, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDataUsers) << kUserInfoFailed;
        return;
    }
    // The reply carries no token; a scratch one keeps the user's untouched.
    QString scratchToken;
    int code = 0;
    if (!ReadGetUserInfoResult(dataMap, scratchToken, code))
        return;
    PersonBean self;
    QString formerPicture;
    {
        // One lock spans reading the old picture, parsing the reply and copying the user out, so
        // no other thread sees a half-read record. What follows works on the copies, since the
        // picture manager and the signal must not be reached with the lock held.
        std::lock_guard<std::mutex> locker(m_userLock);
        formerPicture = m_userInfo.curUser.picon;
        m_userInfo.fromMap(readerutil::toObject(dataMap.value(kDataKey)));
        self = m_userInfo.curUser;
    }
    m_persons.insert(self.id, self);
    ++m_contactsRevision;
    // A new head picture (the user changed it) comes under the same address:
    // the picture held for the user is fetched again.
    if (!formerPicture.isEmpty() && self.picon != formerPicture)
        CBitMapManager::instance()->requestBitMap(self.id, g_url_spaceService_showPersonIcon, 100, 100);
    // Comes last, when both m_userInfo and m_persons hold the new record.
    emit signal_response_getuserinfo();
}

void CUserManager::onResponseUpdateUserInfo(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDataUsers) << kUserInfoFailed;
        emit signal_profileSaved(tag.toLongLong(), false, ResponseMessage(dataMap));
        return;
    }
    // The sent fields are not written into the caches; the record is requested anew, so the caches
    // take what the service holds. signal_profileSaved reports the acceptance, and
    // signal_response_getuserinfo follows when the fresh record is in.
    GetUserInfo();
    emit signal_profileSaved(tag.toLongLong(), true, QString());
}

void CUserManager::onResponseGetContacts(const QVariant &, const QVariantMap &dataMap)
{
    const QVariant list = dataMap.value(kDataKey);
    // An answer without its list is no empty address book: the groups stay.
    if (!IsResponseOk(dataMap) || list.userType() != QMetaType::QVariantList) {
        qCDebug(lcDataUsers) << kContactsFailed;
        m_contactsFailed = true;
        emit signal_response_getcontactsFailed();
        return;
    }
    m_contactsRead = true;
    m_contactsFailed = false;
    // This drops the pseudo groups too; the next view call makes them again. Clearing m_groupView
    // empties the references handed out earlier, so their holders must ask for a view again.
    // m_persons is kept, as persons may be known from elsewhere than a contact group.
    m_groups.clear();
    m_groupView.clear();
    ++m_contactsRevision;
    readerutil::forEachObject(list, [this](const QVariantMap &element) {
        TeamRelationData group;
        if (!readerutil::isObject(element.value(QStringLiteral("team"))))
            return;
        group.fromMap(element, m_persons);
        m_groups.insert(group.teamId, group);
        // The first type 2 group with an id other than 0 and -1 is taken, and only while none is
        // set. If the list holds ids -1 and 15, both of type 2, the default becomes 15, and a
        // later list does not change it here.
        if (m_defaultGroupId == 0 && group.ttype == kDefaultFriendsType && group.teamId != 0
            && group.teamId != -1)
            m_defaultGroupId = group.teamId;
    });
    emit signal_response_getcontacts();
    sendAliases();
}

// Builds a map from the person's id in decimal digits to the remark name in UTF-8, so person 42 is
// filed under "42". Persons without a remark name are left out, and the hook is not called when
// nobody has one.
void CUserManager::sendAliases() const
{
    std::map<std::string, std::string> aliases;
    for (auto it = m_persons.constBegin(); it != m_persons.constEnd(); ++it) {
        const QString remark = it.value().remarkName();
        if (!remark.isEmpty())
            aliases[QByteArray::number(it.key()).toStdString()] = remark.toUtf8().toStdString();
    }
    if (!aliases.empty())
        datahooks::setFriendAliases(aliases);
}

void CUserManager::onResponseGetGroupMembers(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDataUsers) << kContactsFailed;
        emit signal_request_refused(
            MethodType_GetGroupMembers, tag, dataMap.value(QStringLiteral("message")).toString());
        return;
    }
    // An answer without its data object would empty the group's members.
    if (!readerutil::isObject(dataMap.value(kDataKey))) {
        qCDebug(lcDataUsers) << kContactsFailed;
        emit signal_request_refused(MethodType_GetGroupMembers, tag, QString());
        return;
    }
    const qint64 groupId = tag.toLongLong();
    // The iterator is used until the end of the slot, also inside the lambda. That holds because
    // nothing is inserted into or removed from m_groups meanwhile; the loop adds to m_persons
    // only.
    auto group = m_groups.find(groupId);
    if (group == m_groups.end()) {
        // Members of a group the address book does not hold have nowhere to
        // go: for the page that asked, they did not come.
        emit signal_request_refused(MethodType_GetGroupMembers, tag, QString());
        return;
    }
    // Emptied only after every check has passed, so a refused or incomplete answer keeps the
    // members shown so far.
    group->memberIds.clear();
    ++m_contactsRevision;
    const QVariantMap data = readerutil::toObject(dataMap.value(kDataKey));
    readerutil::forEachObject(
        data.value(QStringLiteral("list")), [this, &group, groupId](const QVariantMap &element) {
            PersonBean person;
            person.fromMap(element);
            person.contactGroupId = groupId;
            // A person listed twice in the reply gets one place in the group, at the first
            // position.
            if (!group->memberIds.contains(person.id))
                group->memberIds.append(person.id);
            // A person already held keeps the old record, including its contactGroupId; the
            // membership is recorded through memberIds.
            if (!m_persons.contains(person.id))
                m_persons.insert(person.id, person);
        });
    // The same signal as for a whole contact list, so views that rebuild on it pick up the new
    // members without a separate connection.
    emit signal_response_getcontacts();
}

void CUserManager::onGetPersonInfo(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDataUsers) << kUserInfoFailed;
        return;
    }
    const qint64 askedId = tag.toLongLong();
    PersonBean person;
    const auto held = m_persons.constFind(askedId);
    // The new record replaces the held one as a whole, so these three fields are carried over
    // before the reply is read into it. They are the same ones mergePersons refreshes.
    if (held != m_persons.constEnd()) {
        person.contactGroupId = held->contactGroupId;
        person.attendanceType = held->attendanceType;
        person.taskSummartCount = held->taskSummartCount;
    }
    person.fromMap(readerutil::toObject(dataMap.value(kDataKey)));
    // A reply without a person would file an empty record under id 0.
    if (person.id == 0) {
        qCDebug(lcDataUsers) << kUserInfoFailed;
        return;
    }
    // Filed and announced under the id in the reply, not the one asked for, so the key always
    // matches the record.
    m_persons.insert(person.id, person);
    ++m_contactsRevision;
    emit signal_response_getpersoninfo(person.id);
}
