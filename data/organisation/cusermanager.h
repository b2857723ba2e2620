// CUserManager: the client's one keeper of who is logged in and whom the user
// knows.
//
// It holds the logged-in user's UserInfo, whose proxyUserToken every request
// of every manager sends as the "proxyUserToken" header; the PersonBean of
// every person the client has learned of (never emptied while the program
// runs); and the user's contact groups with their members, including the two
// pseudo groups the client makes itself (4 "我的设备" and 6 "新朋友"). It
// feeds the contacts tree and the contact pickers through IDataProvider, and
// answers the record helpers' questions about the logged-in user as the
// registered IUserDirectory. After each contact list it hands the remark
// names to the chat kit through datahooks::setFriendAliases.
//
// Requests and replies: the account's own (cuseraccount.cpp), GetUserInfo, UpdateOrgPersonBeanByPid,
// GetContacts, GetGroupMembers and GetPersonInfo post through CWebService; the reply slots check the
// envelope, update the caches and then emit the manager's own signal, which carries only keys. A failed reply
// writes one debug line and changes nothing.
//
// Threads and locks: the manager lives on the GUI thread, where it is made on
// first use (no lock) and where its replies arrive. userInfo and the
// invitation code are also read from the document hub's and the download
// worker's threads, so they are guarded by userLock (a standard mutex, whose
// ordering ThreadSanitizer sees, unlike Qt's QMutex): setUserInfo,
// onResponseGetUserInfo and readInviteFriendCode write under it;
// currentUserInfo, currentUserId, isCurrentUser and inviteFriendCode read
// under it. No other lock is taken and no call leaves the manager while it is
// held. Everything else is GUI-thread only. The token is never logged or
// written anywhere.
#pragma once

#include <core/records/activityrecords.h>
#include <core/records/iuserdirectory.h>
#include <core/records/messagerecords.h>
#include <core/records/organisationrecords.h>
#include <data/idataprovider.h>
#include <data/organisation/profileupdate.h>

#include <QList>
#include <QMap>
#include <QObject>
#include <QVariant>
#include <QVariantMap>

#include <mutex>

class CUserManager : public QObject, public IDataProvider, public IUserDirectory
{
    Q_OBJECT
    Q_INTERFACES(IDataProvider)
public:
    // Ids of the pseudo groups the client makes itself.
    static constexpr qint64 kDeviceGroupId = 4;
    static constexpr qint64 kNewFriendsGroupId = 6;

    static CUserManager *instance();

    // Login data, each from the whole login (or registration) reply; each
    // does nothing when the reply has no "data".
    void readSysMessageList(const QVariantMap &reply);
    void setLoginData(const QVariantMap &reply);
    void readInviteFriendCode(const QVariantMap &reply);

    // Replaces the user record and hands its token to the picture manager.
    void setUserInfo(const UserInfo &info);

    // Hands each push message held from the login reply, in order, to the
    // push handler (signal_sysMessage), then forgets them.
    void replaySysMessages();

    // Queries.
    UserInfo currentUserInfo() const;
    QString inviteFriendCode() const;
    qint64 currentUserId() const override;
    bool isCurrentUser(qint64 personId) const override;
    bool personById(qint64 personId, PersonBean &out, bool includeSelf) const override;
    const PersonBean *selfPersonBean() const;
    bool contactGroupById(qint64 groupId, TeamRelationData &out) const;
    // A number that changes whenever a held person (the user too) or a
    // contact group changes: a view that saw the same number before shows
    // the same people and needs not look at them again.
    quint64 contactsRevision() const { return m_contactsRevision; }
    qint64 defaultGroupId() const;
    // Id of the first group (ascending id) of that type, or -1.
    qint64 groupIdByType(int ttype) const;
    // Views of the groups; the reference stays valid until the next view call.
    const QMap<qint64, TeamRelationData> &friendGroups();
    const QMap<qint64, TeamRelationData> &deviceAndFriendGroups();
    const QMap<qint64, TeamRelationData> &allContactGroups();

    // Person map upkeep.
    void mergePersons(const QMap<qint64, PersonBean> &persons, bool refresh);
    // A contact hit of the global search, kept so that a chat can be opened.
    void addSearchedPerson(qint64 personId, const QString &name, const QString &phone);

    // IDataProvider: the user's own row is the device row "我的手机".
    void fillItem(qint64 id, QVariantMap &item) override;
    // The groups of deviceAndFriendGroups: devices, default friends, the
    // other groups by id, strangers.
    void appendItems(QVariantList &items) override;
    // As fillItem, but the user's own row shows the user's name.
    virtual void fillPersonItem(qint64 id, QVariantMap &item);
    // appendItems over friendGroups, without the device group.
    void appendFriendGroupItems(QVariantList &items);
    void appendGroupItem(const TeamRelationData &group, QVariantList &items);

    // Requests.
    void GetUserInfo();
    void UpdateOrgPersonBeanByPid(const ProfileUpdate &profile);
    void GetContacts();
    void GetGroupMembers(qint64 groupId);
    void GetPersonInfo(qint64 personId);

    // Friends and contact groups (cuserfriends.cpp). Requests whose ids fail
    // their check are dropped without a message.
    void AddFriend(qint64 personId, qint64 groupId, const QString &message);
    void AddFriendForce(const QVariant &personIds, qint64 groupId);
    void AddStrangerForce(qint64 personId);
    void DeleteFriend(qint64 personId, qint64 groupId);
    void MoveFriend(qint64 fromGroupId, qint64 toGroupId, qint64 personId);
    void RenamePerson(qint64 personId, const QString &remarkName);
    void ReNameTeam(qint64 groupId, const QString &name);
    void DeleteGroup(qint64 groupId);
    static void InviteFriend(const QString &name);
    // A person by account (a mobile number): signal_response_searchfriend.
    void SearchFriend(const QString &account);
    // A new contact group; its reply files the group (signal_response_addgroup).
    void AddGroup(const QString &name);

    // The account's own requests (cuseraccount.cpp). Passwords go as the
    // digests the caller made; each answer comes back with the caller's tag
    // through the signal of its name below.
    void Login(const QString &account, const QString &passwordDigest, int tag);
    void Register(const QString &account, const QString &passwordDigest, const QString &code);
    // The SMS code for registering or for a forgotten password; `purpose` is
    // the service's type flag and the answer's tag.
    void RequestVerifyCode(const QString &mobile, int purpose);
    void ResetPassword(const QString &mobile, const QString &passwordDigest, const QString &code);
    void UpdatePassword(const QString &oldDigest, const QString &newDigest, const QString &tag);
    void Logout(const QString &tag);
    // True for the user; else for a held person in some group (the
    // strangers group only with allGroups).
    bool isFriend(qint64 personId, bool allGroups) const;
    // Reads a group with its persons from a reply's data; its id, or -1.
    qint64 readContactGroup(const QVariantMap &data);
    void removeGroup(qint64 groupId);
    // A name card the chat kit saw: a held person takes the new name and
    // avatar address.
    void updatePersonFromIM(qint64 personId, const QString &name, const QString &avatar);

    // Drops every cache and the user record: the state right after creation.
    // The program never calls it (a new login restarts the program); tests
    // start each case from it.
    void resetForTesting();

    // Where the contacts stand: read at least once, and whether the last
    // request for them failed (a page made later says so without waiting).
    bool contactsRead() const { return m_contactsRead; }
    bool contactsFailed() const { return m_contactsFailed; }

signals:
    // A request of this manager got no answer (network failure, time-out):
    // its kind, the caller's tag and the network error code.
    void signal_request_failed(int type, const QVariant &tag, int code);
    // The service refused a request or answered it without what it asked
    // for (a contact group's members: no data object): its kind, the tag
    // and the service's text where it gave one.
    void signal_request_refused(int type, const QVariant &tag, const QString &message);
    // Every answer to DeleteFriend, to the acceptance of a friend request
    // (the person) and to DeleteGroup (the group): whether the service took
    // it and, when not, its text (empty when it gave none).
    void signal_deleteFriendResult(qlonglong personId, bool ok, const QString &message);
    void signal_acceptFriendResult(qlonglong personId, bool ok, const QString &message);
    void signal_deleteGroupResult(qlonglong groupId, bool ok, const QString &message);
    // Every answer to AddFriend (the person asked), to UpdateOrgPersonBeanByPid
    // (the person whose record it is) and to UpdatePassword (the caller's
    // tag), emitted after the manager's own handling, and also when no answer
    // came: whether the service took the request and, when not, its text
    // (empty when it gave none or no answer came). A password change counts
    // as taken when the answer's "data" is true.
    void signal_friendRequestSent(qlonglong personId, bool ok, const QString &message);
    void signal_profileSaved(qlonglong personId, bool ok, const QString &message);
    void signal_passwordUpdated(const QString &tag, bool ok, const QString &message);
    // The text of a failed request of any manager, with its kind, as the
    // web service words it (the tips of the windows come from here), and
    // the end of the session the service announced (code 402).
    void signal_requestErrorText(int type, const QString &text);
    void signal_sessionEnded();
    void signal_response_getcontacts();
    // The contacts did not come (refused, no answer, an answer without the
    // list); those read before stay.
    void signal_response_getcontactsFailed();
    void signal_response_getuserinfo();
    void signal_response_getpersoninfo(qlonglong personId);
    void signal_response_updateuserinfo(qlonglong personId);
    void signal_response_addfriend(qlonglong groupId);
    void signal_response_deletefriend(qlonglong personId);
    void signal_response_addgroup(qlonglong groupId);
    void signal_response_deletegroup(qlonglong groupId);
    void signal_response_updategroupinfo(qlonglong groupId);
    // The answers of the account's requests: the caller's tag and the reply.
    void signal_response_login(const QVariant &tag, const QVariantMap &reply);
    void signal_response_register(const QVariant &tag, const QVariantMap &reply);
    void signal_response_getverificode(const QVariant &tag, const QVariantMap &reply);
    void signal_response_modifypwd(const QVariant &tag, const QVariantMap &reply);
    void signal_response_updatePassword(const QVariant &tag, const QVariantMap &reply);
    void signal_response_loginout(const QVariant &tag, const QVariantMap &reply);
    void signal_response_searchfriend(const QVariant &tag, const QVariantMap &reply);
    // One push message delivered with the login reply, emitted by
    // replaySysMessages; the push hub connects its push handler to it.
    void signal_sysMessage(const PushMessageRecord &message);

public slots:
    // A chat message was counted: files a chat partner who is no friend
    // into the strangers group.
    void onResponseComingChatMessage(int type, qlonglong senderid, qlonglong receiverid);

private slots:
    void onResponseAddFriend(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseDelFriend(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseAgreeAddFriend(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseAddGroup(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseDeleteGroup(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseRenameGroup(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseRenamePerson(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseMoveFriend(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetUserInfo(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetContacts(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetGroupMembers(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseUpdateUserInfo(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseUpdatePassword(const QVariant &tag, const QVariantMap &dataMap);
    void onGetPersonInfo(const QVariant &tag, const QVariantMap &dataMap);

private:
    CUserManager();
    void connectSignals();
    void connectFriendSignals();
    void connectAccountSignals();
    // The person of a row: the user's own record for the user's id, else the
    // cached person; null when neither.
    bool rowPerson(qint64 id, PersonBean &out) const;
    void fillPersonRow(const PersonBean &person, bool deviceForm, QVariantMap &item) const;
    void appendOrderedGroups(
        const QMap<qint64, TeamRelationData> &groups, bool withDevices, QVariantList &items);
    void makeDeviceGroup();
    void makeNewFriendsGroup();
    void sendAliases() const;

    mutable std::mutex m_userLock; // guards m_userInfo and m_inviteFriendCode
    UserInfo m_userInfo;
    QString m_inviteFriendCode;

    // GUI thread only.
    qint64 m_defaultGroupId = 0;
    QMap<qint64, TeamRelationData> m_groups;
    bool m_contactsRead = false;
    bool m_contactsFailed = false;
    QMap<qint64, TeamRelationData> m_groupView;
    QMap<qint64, PersonBean> m_persons;
    // Raised at every write to m_persons, m_groups or the user's record.
    quint64 m_contactsRevision = 0;
    QList<PushMessageRecord> m_pendingSysMessages;
    PersonBean m_loginPerson;
};
