// CUserManager end to end: login data, the token on every request, the user
// record, the contact list with its groups and item rows, group members and
// single persons, against the loopback service.
#include <support/service/servicefixture.h>

#include <core/cjsonhelper.h>
#include <core/records/iuserdirectory.h>
#include <data/cbitmapmanager.h>
#include <data/datahooks.h>
#include <data/organisation/cusermanager.h>
#include <support/testregistry.h>

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

using namespace servicetest;

namespace {

// The paths are spelled out here and serve both to set an answer and to look up the request. If
// one differed from what the manager sends, the answer would not be found and the waiting spy
// would time out.
const QString kUserInfoPath = QStringLiteral("/tw/userService/getUserInfo");
const QString kContactsPath = QStringLiteral("/tc/userContactService/getPersonContacts");
const QString kGroupMembersPath = QStringLiteral("/tc/userContactService/findPersonalByTeamidPage");
const QString kPersonPath = QStringLiteral("/tw/itOrgManagerService/findOrgPersonBean");
const QString kUpdatePath = QStringLiteral("/tw/itOrgManagerService/updateOrgPersonBeanByPid");

// Nothing here checks that parsing worked, so a broken fixture shows up only in the comparisons
// that follow.
QVariantMap parsed(const QByteArray &json)
{
    QVariantMap map;
    CJsonHelper::parseJson(map, json);
    return map;
}

// Keeps the order of the rows, so one comparison covers both which groups are there and how they
// are sorted. A row without an id counts as 0.
QList<qint64> rowIds(const QVariantList &rows)
{
    QList<qint64> ids;
    for (const QVariant &row : rows)
        ids.append(row.toMap().value(QStringLiteral("id")).toLongLong());
    return ids;
}

// Qt takes a plain function pointer as message handler, which cannot carry state, so the lines are
// gathered at file level. The list outlives a test and has to be cleared before use.
QStringList capturedLog;

// Only stores the text and passes nothing on, so messages do not reach the usual output while this
// handler is installed.
void captureMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    capturedLog.append(text);
}

} // namespace

// The slots work on the one CUserManager instance and on m_service, which lives as long as the
// test object. Expected values such as group 11 or person 2001 come from the contacts fixture, so
// a change to that fixture touches many slots at once.
class TestUserManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void loginDataAndReplay();
    void userInfoKeepsToken();
    void userInfoFailures_data();
    void userInfoFailures();
    void updateUserInfoRereads();
    void aChangedHeadPictureIsFetchedAgain_data();
    void aChangedHeadPictureIsFetchedAgain();
    void contactList();
    void contactListFailureKeepsCache();
    void defaultGroup_data();
    void defaultGroup();
    void itemRows();
    void deviceGroupBeforeUserRecord();
    void groupMembers();
    void personInfo();
    void mergeAndSearchedPersons();
    void everyChangeOfPeopleOrGroupsRaisesTheRevision_data();
    void everyChangeOfPeopleOrGroupsRaisesTheRevision();
    void tokenNeverLogged();
    void userRecordReadFromOtherThreads();

private:
    void loadContacts();
    CUserManager *users() { return CUserManager::instance(); }
    ServiceFixture m_service;
};

// QtTest runs this before each slot and again before each data row, and skips the slot if it
// fails. The slots count requests from zero and expect the held user to be named 我自己, so both must
// hold once start returns.
void TestUserManager::init()
{
    QVERIFY(m_service.start());
}

// The spy is made before the request so that the signal cannot slip past it. A failed QVERIFY
// leaves only this helper: the calling slot carries on and fails at its own comparisons.
void TestUserManager::loadContacts()
{
    m_service.answerFile(kContactsPath, QStringLiteral("managers/contacts.json"));
    QSignalSpy spy(users(), &CUserManager::signal_response_getcontacts);
    users()->GetContacts();
    QVERIFY(spy.wait());
}

void TestUserManager::loginDataAndReplay()
{
    const QVariantMap reply = parsed(fixtureBytes(QStringLiteral("managers/login_reply.json")));
    // The messages are taken from the reply now and held until replaySysMessages is called, long
    // before anyone listens to the signal.
    users()->readSysMessageList(reply);
    users()->setLoginData(reply);
    users()->readInviteFriendCode(reply);

    QCOMPARE(users()->selfPersonBean()->id, Q_INT64_C(7001));
    PersonBean clerk;
    QVERIFY(users()->personById(7001, clerk, false));
    QCOMPARE(clerk.pname, QStringLiteral("客服小橙"));
    QCOMPARE(users()->inviteFriendCode(), QStringLiteral("INV42"));
    // The login reply's token is the login window's business, not this reader's.
    QCOMPARE(users()->currentUserInfo().proxyUserToken, kToken);

    // A reply without "data" changes nothing.
    users()->readInviteFriendCode(QVariantMap {{QStringLiteral("code"), 200}});
    QCOMPARE(users()->inviteFriendCode(), QStringLiteral("INV42"));

    QStringList replayed;
    // Connecting only after the reply was read shows that a late listener still gets the messages,
    // in the order of the list.
    connect(users(), &CUserManager::signal_sysMessage, this,
        [&replayed](const PushMessageRecord &message) { replayed.append(message.desc); });
    users()->replaySysMessages();
    QCOMPARE(replayed, (QStringList {QStringLiteral("审批提醒"), QStringLiteral("好友申请")}));
    // A replay hands the held messages out once, so a second call emits nothing and the count
    // stays at 2.
    users()->replaySysMessages();
    QCOMPARE(replayed.size(), 2);
    // The lambda refers to a local list while the manager and the test object both live on.
    // Without the disconnect, a later signal would write to a list that is gone.
    disconnect(users(), &CUserManager::signal_sysMessage, this, nullptr);
}

void TestUserManager::userInfoKeepsToken()
{
    // The cast gives both sides of QCOMPARE the same type; it compares addresses, so the directory
    // in use must be this very object.
    QCOMPARE(IUserDirectory::current(), static_cast<const IUserDirectory *>(users()));
    m_service.answerFile(kUserInfoPath, QStringLiteral("managers/user_info.json"));
    QSignalSpy spy(users(), &CUserManager::signal_response_getuserinfo);
    users()->GetUserInfo();
    QVERIFY(spy.wait());

    const auto requests = m_service.requestsTo(kUserInfoPath);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(headerText(requests.at(0), "proxyUserToken"), kToken);
    QCOMPARE(requests.at(0).header("Equipment-Type"), QByteArray("1"));
    // The request carries its token in a header and sends no body.
    QVERIFY(requests.at(0).body.isEmpty());

    const UserInfo info = users()->currentUserInfo();
    // Taking over the record from the reply must leave the token in place, since later requests
    // send it again.
    QCOMPARE(info.proxyUserToken, kToken);
    QCOMPARE(info.cid, Q_INT64_C(88));
    QCOMPARE(info.curUser.pname, QStringLiteral("张三"));
    QVERIFY(users()->isCurrentUser(kUserId));
    PersonBean self;
    // The user's own record is also filed among the persons, so a lookup by id finds the phone
    // number without a contact list.
    QVERIFY(users()->personById(kUserId, self, false));
    QCOMPARE(self.phone1, QStringLiteral("13800000000"));
}

// A reply has two places to report failure: the code of the envelope and the result inside the
// data. Each row breaks one and leaves the other at 200. Both carry the name 坏, which would show
// up if the record were taken over.
void TestUserManager::userInfoFailures_data()
{
    QTest::addColumn<QVariant>("code");
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("envelope error") << QVariant(500)
                                    << QByteArray(R"({"result":200,"curUser":{"id":1001,"pname":"坏"}})");
    QTest::newRow("result not 200") << QVariant(200)
                                    << QByteArray(R"({"result":401,"curUser":{"id":1001,"pname":"坏"}})");
}

void TestUserManager::userInfoFailures()
{
    QFETCH(QVariant, code);
    QFETCH(QByteArray, data);
    m_service.answer(kUserInfoPath, data, code);
    QSignalSpy spy(users(), &CUserManager::signal_response_getuserinfo);
    // The manager stays silent on failure, so its own signal cannot be waited for. The watcher
    // counts the reply one level lower, at the web service, and only then is the missing signal
    // worth checking.
    ReplyWatcher reply(&CWebService::signal_response_getuserinfo);
    users()->GetUserInfo();
    QTRY_COMPARE(reply.count, 1);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(users()->currentUserInfo().curUser.pname, QStringLiteral("我自己"));
    QCOMPARE(users()->currentUserInfo().proxyUserToken, kToken);
}

void TestUserManager::updateUserInfoRereads()
{
    m_service.answer(kUpdatePath, "null");
    m_service.answerFile(kUserInfoPath, QStringLiteral("managers/user_info.json"));
    // The test does not call GetUserInfo itself. This signal can therefore only come from the
    // manager reading the record again after the update was answered, here with null data.
    QSignalSpy spy(users(), &CUserManager::signal_response_getuserinfo);
    ProfileUpdate profile;
    profile.personId = 1001;
    profile.name = QStringLiteral("张三丰");
    users()->UpdateOrgPersonBeanByPid(profile);
    QVERIFY(spy.wait());
    const auto update = m_service.requestsTo(kUpdatePath);
    QCOMPARE(update.size(), 1);
    QCOMPARE(headerText(update.at(0), "pname"), QStringLiteral("张三丰"));
    QCOMPARE(headerText(update.at(0), "pid"), QStringLiteral("1001"));
    QCOMPARE(headerText(update.at(0), "proxyUserToken"), kToken);
    QCOMPARE(m_service.requestsTo(kUserInfoPath).size(), 1);
}

// The columns hold the picture named by the first record, the one named by the second, and the
// picture requests expected. Going from 7001 to 7002 costs one request; the same picture, or none
// before, costs none.
void TestUserManager::aChangedHeadPictureIsFetchedAgain_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("fetches");
    QTest::newRow("a new picture") << "7001"
                                   << "7002" << 1;
    QTest::newRow("the same picture") << "7001"
                                      << "7001" << 0;
    QTest::newRow("the first record") << ""
                                      << "7002" << 0;
}

// The picture is asked for by the person, so a new one comes under the
// address already held: a record naming another picture fetches it again.
void TestUserManager::aChangedHeadPictureIsFetchedAgain()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, fetches);
    const QString picture = QStringLiteral("/tc/spaceService/showPersonIcon/%1/100/100").arg(kUserId);
    // Only the number of requests matters here, so the body need not be a real image.
    m_service.server.route("GET", picture, orvtest::Answer::raw("not a picture", "image/png"));
    const auto record = [](const QString &icon) {
        return QByteArray(R"({"result":200,"curUser":{"id":1001,"pname":"张三","picon":")") + icon.toUtf8()
            + R"("}})";
    };
    QSignalSpy spy(users(), &CUserManager::signal_response_getuserinfo);
    m_service.answer(kUserInfoPath, record(first));
    // The first record sets what the second is compared with, so its answer must have been handled
    // before the second request goes out.
    users()->GetUserInfo();
    QVERIFY(spy.wait());
    m_service.answer(kUserInfoPath, record(second));
    users()->GetUserInfo();
    QVERIFY(spy.wait());
    // A picture request may still be on its way when the user record signal arrives. Counting too
    // early would let the rows that expect 0 pass without proof.
    QVERIFY(servicetest::flushRequests(m_service));
    QCOMPARE(m_service.server.requestsTo(picture).size(), fetches);
}

void TestUserManager::contactList()
{
    std::map<std::string, std::string> aliases;
    // The hook has to be in place before the list is loaded, because the aliases are handed over
    // while the contact list is handled.
    datahooks::setFriendAliasesFunction(
        [&aliases](const std::map<std::string, std::string> &given) { aliases = given; });
    loadContacts();

    QCOMPARE(headerText(m_service.requestsTo(kContactsPath).at(0), "proxyUserToken"), kToken);
    QCOMPARE(users()->defaultGroupId(), Q_INT64_C(11));
    QCOMPARE(users()->groupIdByType(2), Q_INT64_C(11));
    // A type that no group has gives -1, which differs from the 0 that defaultGroupId gives when
    // there is no default.
    QCOMPARE(users()->groupIdByType(9), Q_INT64_C(-1));

    TeamRelationData friends;
    QVERIFY(users()->contactGroupById(11, friends));
    QCOMPARE(friends.memberIds, (QList<qint64> {2001, 2002}));
    TeamRelationData none;
    QVERIFY(!users()->contactGroupById(99, none));

    PersonBean wang;
    QVERIFY(users()->personById(2001, wang, true));
    // The name shown is 老王 although the person's own name is 王五: a remark given by the user goes
    // before pname.
    QCOMPARE(wang.displayName(), QStringLiteral("老王"));
    QCOMPARE(wang.contactGroupId, Q_INT64_C(11));
    // Elements without a "team" object are skipped with their persons.
    PersonBean skipped;
    QVERIFY(!users()->personById(2005, skipped, true));
    QVERIFY(!users()->personById(2006, skipped, true));

    // The three views widen step by step: friend groups leave out 4 and 6, the next view adds the
    // device group 4, and the last adds 6 as well.
    QCOMPARE(users()->friendGroups().keys(), (QList<qint64> {10, 11, 12, 13, 15}));
    QCOMPARE(users()->deviceAndFriendGroups().keys(), (QList<qint64> {4, 10, 11, 12, 13, 15}));
    QCOMPARE(users()->allContactGroups().keys(), (QList<qint64> {4, 6, 10, 11, 12, 13, 15}));
    QCOMPARE(users()->allContactGroups().value(4).memberIds, (QList<qint64> {kUserId}));

    // The size is compared first because operator[] on a std::map adds a missing key.
    QCOMPARE(aliases.size(), size_t(1));
    QCOMPARE(QString::fromStdString(aliases["2001"]), QStringLiteral("老王"));
}

void TestUserManager::contactListFailureKeepsCache()
{
    loadContacts();
    // The failed reply carries an empty list. Had it been taken over, the five friend groups 10,
    // 11, 12, 13 and 15 would be gone.
    m_service.answer(kContactsPath, "[]", 500, QStringLiteral("失败"));
    QSignalSpy spy(users(), &CUserManager::signal_response_getcontacts);
    ReplyWatcher reply(&CWebService::signal_response_getcontacts);
    users()->GetContacts();
    QTRY_COMPARE(reply.count, 1);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(users()->friendGroups().size(), 5);
}

// The default is the first group of type 2 with a usable id. With ids 0 and 21 the first is passed
// over and 21 is taken; a lone group of type 5 leaves the default at 0. An empty second column
// means that only one list is sent.
void TestUserManager::defaultGroup_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<qint64>("expected");
    const QByteArray idZero
        = R"([{"team":{"id":0,"tname":"零","ttype":2}},{"team":{"id":21,"tname":"好友","ttype":2}}])";
    const QByteArray idMinus
        = R"([{"team":{"id":-1,"tname":"负","ttype":2}},{"team":{"id":22,"tname":"好友","ttype":2}}])";
    const QByteArray noFriends = R"([{"team":{"id":23,"tname":"同事","ttype":5}}])";
    const QByteArray other = R"([{"team":{"id":30,"tname":"新好友","ttype":2}}])";
    QTest::newRow("id 0 is never the default") << idZero << QByteArray() << qint64(21);
    QTest::newRow("id -1 is never the default") << idMinus << QByteArray() << qint64(22);
    QTest::newRow("no friend group") << noFriends << QByteArray() << qint64(0);
    // Once set, the default stays: 21 is kept although the second list offers 30. In the next row
    // nothing was set by group 23, so 30 is taken.
    QTest::newRow("a later list keeps the default") << idZero << other << qint64(21);
    QTest::newRow("a later list sets a missing default") << noFriends << other << qint64(30);
}

void TestUserManager::defaultGroup()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(qint64, expected);
    // Both lists go to the same manager without a reset between them, which is what lets the
    // second meet the default left by the first.
    for (const QByteArray &list : {first, second}) {
        if (list.isEmpty())
            continue;
        m_service.answer(kContactsPath, list);
        QSignalSpy spy(users(), &CUserManager::signal_response_getcontacts);
        users()->GetContacts();
        QVERIFY(spy.wait());
    }
    QCOMPARE(users()->defaultGroupId(), expected);
}

void TestUserManager::itemRows()
{
    loadContacts();

    QVariantList rows;
    users()->appendItems(rows);
    // Devices, the first friend group, the others by id, strangers.
    QCOMPARE(rowIds(rows), (QList<qint64> {4, 11, 10, 12, 13}));
    const QVariantMap devices = rows.at(0).toMap();
    const QVariantMap device = devices.value(QStringLiteral("items")).toList().at(0).toMap();
    QCOMPARE(device.value(QStringLiteral("title")).toString(), QStringLiteral("我的手机"));
    QCOMPARE(
        device.value(QStringLiteral("icon")).toString(), QStringLiteral(":/style/blue/index/device.png"));
    // The current user appears twice. In group 4 the entry stands for the device, with a fixed
    // icon file and no iconid; in group 10 it is the person, with the own name and an iconid.
    QVERIFY(!device.contains(QStringLiteral("iconid")));
    const QVariantList family = rows.at(2).toMap().value(QStringLiteral("items")).toList();
    QCOMPARE(family.at(0).toMap().value(QStringLiteral("title")).toString(), QStringLiteral("我自己"));
    QCOMPARE(family.at(0).toMap().value(QStringLiteral("iconid")).toLongLong(), kUserId);
    const QVariantList friends = rows.at(1).toMap().value(QStringLiteral("items")).toList();
    QCOMPARE(friends.at(0).toMap().value(QStringLiteral("title")).toString(), QStringLiteral("老王"));
    // The second member, 2002, is titled with its phone number.
    QCOMPARE(friends.at(1).toMap().value(QStringLiteral("title")).toString(), QStringLiteral("13900000002"));

    QVariantList friendRows;
    users()->appendFriendGroupItems(friendRows);
    QCOMPARE(rowIds(friendRows), (QList<qint64> {11, 10, 12, 13}));

    // The extra key shows that fillItem adds to the map it is given instead of replacing it.
    QVariantMap self {{QStringLiteral("keep"), 1}};
    users()->fillItem(kUserId, self);
    QCOMPARE(self.value(QStringLiteral("title")).toString(), QStringLiteral("我的手机"));
    QCOMPARE(self.value(QStringLiteral("type")).toInt(), 1);
    QCOMPARE(self.value(QStringLiteral("keep")).toInt(), 1);
    QVariantMap selfByName;
    // For the user's own id, fillItem describes the device and fillPersonItem the person, so the
    // two calls are not interchangeable.
    users()->fillPersonItem(kUserId, selfByName);
    QCOMPARE(selfByName.value(QStringLiteral("title")).toString(), QStringLiteral("我自己"));
    QCOMPARE(selfByName.value(QStringLiteral("iconid")).toLongLong(), kUserId);
    QVariantMap unknown;
    // An id that nobody holds leaves the map untouched; callers can tell this from its being
    // empty.
    users()->fillItem(424242, unknown);
    QVERIFY(unknown.isEmpty());
}

void TestUserManager::deviceGroupBeforeUserRecord()
{
    // This record has a token but no user yet, so its id is 0. The device group is built from the
    // current user's id and therefore gets 0 as its member.
    UserInfo anonymous;
    anonymous.proxyUserToken = kToken;
    users()->setUserInfo(anonymous);
    QCOMPARE(
        users()->deviceAndFriendGroups().value(CUserManager::kDeviceGroupId).memberIds, QList<qint64> {0});

    // The group keeps that member until the next contact list.
    UserInfo user = anonymous;
    user.curUser.id = kUserId;
    users()->setUserInfo(user);
    QCOMPARE(
        users()->deviceAndFriendGroups().value(CUserManager::kDeviceGroupId).memberIds, QList<qint64> {0});
    loadContacts();
    QCOMPARE(users()->deviceAndFriendGroups().value(CUserManager::kDeviceGroupId).memberIds,
        QList<qint64> {kUserId});
}

void TestUserManager::groupMembers()
{
    loadContacts();
    // The list mixes a person already held, a new one, an entry that is no object, and a repeat of
    // the new one. Members become 2001 and 2010: the text is skipped and the repeat dropped.
    m_service.answer(kGroupMembersPath,
        R"({"list":[{"id":2001,"pname":"改名"},{"id":2010,"pname":"新人"},"x",{"id":2010,"pname":"重复"}]})");
    // Group members are announced with the same signal as the contact list. The spy is made after
    // loadContacts so that it counts only the answers for groups.
    QSignalSpy spy(users(), &CUserManager::signal_response_getcontacts);
    users()->GetGroupMembers(11);
    QVERIFY(spy.wait());
    QCOMPARE(headerText(m_service.requestsTo(kGroupMembersPath).at(0), "teamId"), QStringLiteral("11"));

    TeamRelationData group;
    QVERIFY(users()->contactGroupById(11, group));
    QCOMPARE(group.memberIds, (QList<qint64> {2001, 2010}));
    PersonBean held;
    QVERIFY(users()->personById(2001, held, false));
    // A person already held keeps the known name; the 改名 from the member list is ignored.
    QCOMPARE(held.pname, QStringLiteral("王五"));
    PersonBean added;
    QVERIFY(users()->personById(2010, added, false));
    // The first entry for 2010 wins over its repeat, and the new person is filed under the group
    // that was asked for.
    QCOMPARE(added.pname, QStringLiteral("新人"));
    QCOMPARE(added.contactGroupId, Q_INT64_C(11));

    // A group that the last contact list did not hold changes nothing.
    ReplyWatcher reply(&CWebService::signal_response_getgroupmembers);
    users()->GetGroupMembers(99);
    QTRY_COMPARE(reply.count, 1);
    // The count is still 1 from group 11, so the answer for group 99 raised no signal.
    QCOMPARE(spy.count(), 1);
    TeamRelationData missing;
    QVERIFY(!users()->contactGroupById(99, missing));
}

void TestUserManager::personInfo()
{
    loadContacts();
    m_service.answer(kPersonPath, R"({"id":2001,"pname":"王五改"})");
    QSignalSpy spy(users(), &CUserManager::signal_response_getpersoninfo);
    users()->GetPersonInfo(2001);
    QVERIFY(spy.wait());
    QCOMPARE(spy.at(0).at(0).toLongLong(), Q_INT64_C(2001));

    const auto requests = m_service.requestsTo(kPersonPath);
    QCOMPARE(headerText(requests.at(0), "pid"), QStringLiteral("2001"));
    // Unlike the user record and contact requests, this one goes out without the token.
    QVERIFY(!requests.at(0).hasHeader("proxyUserToken"));

    PersonBean person;
    QVERIFY(users()->personById(2001, person, false));
    QCOMPARE(person.pname, QStringLiteral("王五改"));
    // The reply holds only an id and a name, so the group is carried over from the person already
    // held. The remark is not: it is empty afterwards.
    QCOMPARE(person.contactGroupId, Q_INT64_C(11));
    QCOMPARE(person.attendanceType, 2);
    QCOMPARE(person.taskSummartCount, 0);
    QVERIFY(person.remarkName().isEmpty());

    // A reply that carries no person files nothing under id 0.
    m_service.answer(kPersonPath, "null");
    ReplyWatcher reply(&CWebService::signal_response_getPersonInfo);
    users()->GetPersonInfo(2002);
    QTRY_COMPARE(reply.count, 1);
    // No signal was raised for the null reply, and person 2002 keeps the record from the contact
    // list.
    QCOMPARE(spy.count(), 1);
    QVERIFY(!users()->personById(0, person, false));
    QVERIFY(users()->personById(2002, person, false));
    QCOMPARE(person.phone1, QStringLiteral("13900000002"));
}

void TestUserManager::everyChangeOfPeopleOrGroupsRaisesTheRevision_data()
{
    // A view that saw a revision shows nothing new until it changes: every
    // way a held person or group changes must change it.
    QTest::addColumn<QString>("change");
    // Each name is both the row title and the key for the branches in the test. A name that
    // matches no branch falls through to the last one and would quietly test setUserInfo instead.
    for (const char *change : {"person info answered", "group members answered", "contacts answered",
             "name card from the chat side", "group read from a reply", "group removed", "persons merged",
             "searched person", "user record set"})
        QTest::newRow(change) << QString::fromLatin1(change);
}

void TestUserManager::everyChangeOfPeopleOrGroupsRaisesTheRevision()
{
    QFETCH(QString, change);
    loadContacts();
    // Loading the contacts raises the revision too, so the starting value is read only after that.
    const quint64 before = users()->contactsRevision();
    if (change == QLatin1String("person info answered")) {
        m_service.answer(kPersonPath, R"({"id":2001,"pname":"王五改"})");
        QSignalSpy spy(users(), &CUserManager::signal_response_getpersoninfo);
        users()->GetPersonInfo(2001);
        QVERIFY(spy.wait());
    } else if (change == QLatin1String("group members answered")) {
        m_service.answer(kGroupMembersPath, R"({"list":[{"id":2010,"pname":"新人"}]})");
        QSignalSpy spy(users(), &CUserManager::signal_response_getcontacts);
        users()->GetGroupMembers(11);
        QVERIFY(spy.wait());
    } else if (change == QLatin1String("contacts answered")) {
        // The same list arrives a second time, and even this must change the revision.
        loadContacts();
    } else if (change == QLatin1String("name card from the chat side")) {
        users()->updatePersonFromIM(2001, QStringLiteral("聊天里的名字"), QString());
    } else if (change == QLatin1String("group read from a reply")) {
        QCOMPARE(users()->readContactGroup(QVariantMap {{QStringLiteral("team"),
                     QVariantMap {{QStringLiteral("id"), 11},
                         {QStringLiteral("tname"), QStringLiteral("改名")}, {QStringLiteral("ttype"), 2}}}}),
            Q_INT64_C(11));
    } else if (change == QLatin1String("group removed")) {
        users()->removeGroup(11);
    } else if (change == QLatin1String("persons merged")) {
        PersonBean fresh;
        fresh.id = 3001;
        users()->mergePersons({{3001, fresh}}, false);
    } else if (change == QLatin1String("searched person")) {
        users()->addSearchedPerson(3002, QStringLiteral("搜到的人"), QString());
    } else {
        // Setting the record already held counts as a change as well; the contents are not
        // required to differ.
        users()->setUserInfo(users()->currentUserInfo());
    }
    // Only a difference is asked for, not a larger number, since a view merely compares the
    // revision with the one it last saw.
    QVERIFY(users()->contactsRevision() != before);
}

void TestUserManager::mergeAndSearchedPersons()
{
    loadContacts();
    // Name, group and attendance type all differ from the held person, so it can be seen field by
    // field what each way of merging takes over.
    PersonBean changed;
    changed.id = 2001;
    changed.pname = QStringLiteral("别名");
    changed.contactGroupId = 77;
    changed.attendanceType = 9;
    PersonBean fresh;
    fresh.id = 3001;
    fresh.pname = QStringLiteral("新同事");
    const QMap<qint64, PersonBean> persons {{2001, changed}, {3001, fresh}};

    // With false, only unknown persons are added: 3001 is new, while 2001 keeps name and group.
    users()->mergePersons(persons, false);
    PersonBean out;
    QVERIFY(users()->personById(2001, out, false));
    QCOMPARE(out.pname, QStringLiteral("王五"));
    QCOMPARE(out.contactGroupId, Q_INT64_C(11));
    QVERIFY(users()->personById(3001, out, false));

    // With true, a held person takes over group 77 and attendance type 9 but still keeps the name
    // 王五.
    users()->mergePersons(persons, true);
    QVERIFY(users()->personById(2001, out, false));
    QCOMPARE(out.pname, QStringLiteral("王五"));
    QCOMPARE(out.contactGroupId, Q_INT64_C(77));
    QCOMPARE(out.attendanceType, 9);

    users()->addSearchedPerson(4001, QStringLiteral("搜到的"), QStringLiteral("13700000000"));
    // A search result only fills a gap. For 2001 and for the current user a record is already
    // held, so both calls leave the names alone.
    users()->addSearchedPerson(2001, QStringLiteral("不替换"), QString());
    users()->addSearchedPerson(kUserId, QStringLiteral("自己"), QString());
    QVERIFY(users()->personById(4001, out, false));
    QCOMPARE(out.displayName(), QStringLiteral("搜到的"));
    QVERIFY(users()->personById(2001, out, false));
    QCOMPARE(out.pname, QStringLiteral("王五"));
    QVERIFY(users()->personById(kUserId, out, false));
    QCOMPARE(out.pname, QStringLiteral("我自己"));
}

void TestUserManager::tokenNeverLogged()
{
    capturedLog.clear();
    // From here to the restoring call below, log lines go to the list. The calls between them take
    // the token through login data, user record, a failed contact request and a picture lookup.
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    const QVariantMap reply = parsed(fixtureBytes(QStringLiteral("managers/login_reply.json")));
    users()->readSysMessageList(reply);
    users()->setLoginData(reply);
    users()->readInviteFriendCode(reply);
    UserInfo info = users()->currentUserInfo();
    users()->setUserInfo(info);
    m_service.answerFile(kUserInfoPath, QStringLiteral("managers/user_info.json"));
    m_service.answer(kContactsPath, "[]", 500, QStringLiteral("失败"));
    QSignalSpy userSpy(users(), &CUserManager::signal_response_getuserinfo);
    ReplyWatcher contacts(&CWebService::signal_response_getcontacts);
    users()->GetUserInfo();
    users()->GetContacts();
    CBitMapManager::instance()->pixmap(2001, false);
    QVERIFY(userSpy.wait());
    QTRY_COMPARE(contacts.count, 1);
    qInstallMessageHandler(previous);

    // With no captured line the loop below would pass without checking anything.
    QVERIFY(!capturedLog.isEmpty());
    for (const QString &line : qAsConst(capturedLog))
        QVERIFY2(!line.contains(kToken), qPrintable(line));
}

void TestUserManager::userRecordReadFromOtherThreads()
{
    // The document hub and the download worker read the user record on their
    // own threads while the GUI thread may replace it.
    UserInfo first = users()->currentUserInfo();
    // The two records differ in both token and user id, so a copy mixed from both can be
    // recognised, for instance the first token with id 1002.
    UserInfo second = first;
    second.proxyUserToken = QStringLiteral("tok-second");
    second.curUser.id = 1002;
    QAtomicInt torn = 0;
    QAtomicInt reads = 0;
    QAtomicInt stop = 0;
    QThread *reader = QThread::create([&] {
        while (!stop.loadAcquire()) {
            const UserInfo info = users()->currentUserInfo();
            const bool firstUser = info.proxyUserToken == kToken && info.curUser.id == kUserId;
            const bool secondUser
                = info.proxyUserToken == QLatin1String("tok-second") && info.curUser.id == 1002;
            if (!firstUser && !secondUser)
                torn.ref();
            // The result does not matter; the call just adds a second kind of read that competes
            // with the replacing thread.
            users()->isCurrentUser(kUserId);
            reads.ref();
        }
    });
    reader->start();
    // The reader may start late, so 2000 rounds alone could end before it has read anything. The
    // loop goes on until at least 1000 reads were made. Even rounds set the second record, odd
    // ones the first.
    for (int i = 0; i < 2000 || reads.loadAcquire() < 1000; ++i)
        users()->setUserInfo(i % 2 ? first : second);
    // The flag must be set before waiting, because the reader leaves its loop only when it sees
    // it. The thread object from QThread::create belongs to the caller and is deleted once the
    // thread has ended.
    stop.storeRelease(1);
    QVERIFY(reader->wait(10000));
    delete reader;
    QCOMPARE(torn.loadAcquire(), 0);
}

ORV_TEST_CLASS(TestUserManager, "net");
#include "tst_usermanager.moc"
