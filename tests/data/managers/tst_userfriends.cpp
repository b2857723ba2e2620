// CUserManager, friends and contact groups: requests as sent and the ones
// dropped, the replies that keep groups and persons in step, the 10601
// re-read, and chat partners filed into the strangers group.
#include <support/service/servicefixture.h>
#include <support/testregistry.h>

#include <core/formathelpers.h>
#include <core/methodtype.h>
#include <data/datahooks.h>
#include <data/im/cmessagemanager.h>
#include <data/organisation/cusermanager.h>
#include <data/organisation/profileupdate.h>

#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

using namespace servicetest;

namespace {

// Drives the contact side of CUserManager through the fixture's own server and checks both ends:
// the request that leaves, and the groups, persons and signals that follow the reply. Most tests
// call loadContacts() first, because the lookups and the default group they assert come from that
// list. An answer is set for a path and the spies are attached before the manager is called, since
// replies arrive later through the event loop. Functions ending in _data supply the rows for the
// test of the same name. The loaded list has 2001 and 2002 in group 11, the default one, 2004 in
// group 12 and 2003 in group 13, the strangers.
const QString kContactsPath = QStringLiteral("/tc/userContactService/getPersonContacts");
const QString kApplyPath = QStringLiteral("/tc/userContactService/addPersonToTeamApply");
const QString kForcePath = QStringLiteral("/tc/userContactService/addPersonToTeamForce");
const QString kStrangerPath = QStringLiteral("/tc/userContactService/addPersonToStrangerTeamForce");
const QString kDeletePath = QStringLiteral("/tc/userContactService/deletePersonFromTeam");
const QString kMovePath = QStringLiteral("/tc/userContactService/moveContact");
const QString kRemarkPath = QStringLiteral("/tc/userContactService/updatePersonMemoName");
const QString kRenamePath = QStringLiteral("/tc/userContactService/reNameTeam");
const QString kDeleteGroupPath = QStringLiteral("/tc/userContactService/deleteTeam");
const QString kInvitePath = QStringLiteral("/tc/userContactService/inviteFriend");
const QString kAgreePath = QStringLiteral("/tc/userContactService/addPersonToTeam");
const QString kProfilePath = QStringLiteral("/tw/itOrgManagerService/updateOrgPersonBeanByPid");
const QString kPasswordPath = QStringLiteral("/tw/itOrgManagerService/updatePwd");

} // namespace

// Qt Test runs init() before each test function and again for each data row. The exact request
// counts asserted per row, such as one or two reads of the contacts, count on start() beginning
// with an empty request log.
class TestUserFriends : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void requests_data();
    void requests();
    void droppedRequests();
    void addFriendReplies_data();
    void addFriendReplies();
    void agreeMovesOutOfStrangers();
    void agreeWithoutStrangersGroup();
    void addGroupReply();
    void moveReplies_data();
    void moveReplies();
    void moveWithinOneGroup();
    void renameGroup();
    void remarkName();
    void deleteFriendAndGroup();
    void failedRepliesChangeNothing();
    void strangerFiling_data();
    void strangerFiling();
    void strangerFilingAsAccountOne();
    void isFriend();
    void friendActionsEndWithTheirResult_data();
    void friendActionsEndWithTheirResult();
    void serviceErrorsAndSessionEndReachTheWindows();
    void accountRequestsEndWithTheirResult_data();
    void accountRequestsEndWithTheirResult();

private:
    // The manager is one instance for the whole process. droppedRequests() needs it without a
    // default group, so it depends on init() leaving no contacts behind from an earlier test.
    CUserManager *users() { return CUserManager::instance(); }
    // Pass another list to test without a certain group, as the tests with no strangers group do.
    void loadContacts(
        const QByteArray &json = servicetest::fixtureBytes(QStringLiteral("messaging/contacts.json")));
    ServiceFixture m_service;
};

void TestUserFriends::init()
{
    QVERIFY(m_service.start());
    // This manager is a shared instance too. The stranger tests feed messages into it, and what
    // they leave there must not reach the next row.
    CMessageManager::instance()->resetForTesting();
}

// Returns once the manager has announced the list, so lookups by id work right after it. A second
// call in the same test sets a new answer and replaces the list. Each call leaves a read of
// kContactsPath in the request log, which later counts include.
void TestUserFriends::loadContacts(const QByteArray &json)
{
    m_service.answer(kContactsPath, json);
    QSignalSpy spy(users(), &CUserManager::signal_response_getcontacts);
    users()->GetContacts();
    QVERIFY(spy.wait());
}

// "which" picks the call in the switch of requests(), so a new row needs a matching case there. An
// empty body means that the request must carry none.
void TestUserFriends::requests_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("headers"); // name=value
    QTest::addColumn<QByteArray>("body");
    // 9007199254740993 is 2^53 + 1, which a double cannot hold: as a JSON number it could turn
    // into 9007199254740992. The row proves that ids go out as strings with their last digit
    // intact.
    QTest::newRow("add friend") << 0 << kApplyPath
                                << QStringList {QStringLiteral("teamId=11"), QStringLiteral("msg=我是张三")}
                                << QByteArray(R"(["9007199254740993"])");
    // Several persons go out in one request: the ids form the body and the group stays in a
    // header.
    QTest::newRow("force") << 1 << kForcePath << QStringList {QStringLiteral("teamId=13")}
                           << QByteArray(R"(["2001","2002"])");
    // No group is named here, only the person, unlike the forced add above.
    QTest::newRow("stranger") << 2 << kStrangerPath << QStringList {QStringLiteral("sourceId=2005")}
                              << QByteArray();
    // The header that names the person differs by path: perId here, person in a move, sourceId for
    // a remark. A shared helper for these headers would have to keep that difference.
    QTest::newRow("delete friend") << 3 << kDeletePath
                                   << QStringList {QStringLiteral("teamId=11"), QStringLiteral("perId=2001")}
                                   << QByteArray();
    QTest::newRow("move") << 4 << kMovePath
                          << QStringList {QStringLiteral("fromTeamId=11"), QStringLiteral("toTeamId=12"),
                                 QStringLiteral("person=2001")}
                          << QByteArray();
    // RenamePerson() takes no group, so the 11 can only come from the loaded contacts.
    QTest::newRow("remark") << 5 << kRemarkPath
                            << QStringList {QStringLiteral("teamId=11"), QStringLiteral("sourceId=2001"),
                                   QStringLiteral("memoName=老王")}
                            << QByteArray();
    QTest::newRow("rename group") << 6 << kRenamePath
                                  << QStringList {QStringLiteral("teamId=12"),
                                         QStringLiteral("newName=同事们")}
                                  << QByteArray();
    QTest::newRow("delete group") << 7 << kDeleteGroupPath << QStringList {QStringLiteral("teamId=12")}
                                  << QByteArray();
    QTest::newRow("invite") << 8 << kInvitePath << QStringList {QStringLiteral("uName=张三")} << QByteArray();
}

void TestUserFriends::requests()
{
    QFETCH(int, which);
    QFETCH(QString, path);
    QFETCH(QStringList, headers);
    QFETCH(QByteArray, body);
    loadContacts();
    // Forgets the contacts read, so that the log holds just what the call under test sends.
    m_service.server.clearRequests();
    QVariant ids;
    switch (which) {
    case 0:
        users()->AddFriend(Q_INT64_C(9007199254740993), 11, QStringLiteral("我是张三"));
        break;
    case 1:
        toIdVariantList({2001, 2002}, ids);
        users()->AddFriendForce(ids, 13);
        break;
    case 2:
        users()->AddStrangerForce(2005);
        break;
    case 3:
        users()->DeleteFriend(2001, 11);
        break;
    case 4:
        users()->MoveFriend(11, 12, 2001);
        break;
    case 5:
        users()->RenamePerson(2001, QStringLiteral("老王"));
        break;
    case 6:
        users()->ReNameTeam(12, QStringLiteral("同事们"));
        break;
    case 7:
        users()->DeleteGroup(12);
        break;
    case 8:
        CUserManager::InviteFriend(QStringLiteral("张三"));
        break;
    }
    const auto requests = m_service.requestsTo(path, 1);
    QCOMPARE(requests.size(), 1);
    const orvtest::RecordedRequest request = requests.at(0);
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(headerText(request, "proxyUserToken"), kToken);
    for (const QString &header : headers) {
        // Splits at the first '=', so a value may contain more of them. For "teamId=11" eq is 6,
        // which gives the name "teamId" and the value "11".
        const int eq = header.indexOf(QLatin1Char('='));
        QCOMPARE(headerText(request, header.left(eq).toLatin1().constData()), header.mid(eq + 1));
    }
    // Two bodies that do not parse both become null documents and compare equal, so a missing body
    // is checked on the raw bytes. Other bodies are compared as parsed JSON, where spacing does
    // not matter.
    if (body.isEmpty())
        QVERIFY(request.body.isEmpty());
    else
        QCOMPARE(QJsonDocument::fromJson(request.body), QJsonDocument::fromJson(body));
}

// Runs without contacts. In the delete, move and rename calls one id at a time is zero or
// negative, so each check on an argument is proven by itself.
void TestUserFriends::droppedRequests()
{
    users()->AddFriend(0, 11, QString());
    users()->DeleteFriend(0, 11);
    users()->DeleteFriend(2001, -1);
    users()->MoveFriend(0, 12, 2001);
    users()->MoveFriend(11, -12, 2001);
    users()->MoveFriend(11, 12, 0);
    users()->ReNameTeam(0, QStringLiteral("x"));
    users()->RenamePerson(-5, QStringLiteral("x"));
    // An empty log proves something only after pending work has had its chance to run.
    QVERIFY(servicetest::settleReplies(m_service));
    QVERIFY(servicetest::sentPaths(m_service).isEmpty());

    // Without a default group the remark carries team id 0.
    users()->RenamePerson(2001, QStringLiteral("x"));
    const auto requests = m_service.requestsTo(kRemarkPath, 1);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(headerText(requests.at(0), "teamId"), QStringLiteral("0"));
}

// A reply with code 200 gives one addfriend signal, code 10601 gives a new read of the contacts
// instead, and any other failure gives neither. The result signal comes in each of these cases.
void TestUserFriends::addFriendReplies_data()
{
    QTest::addColumn<QByteArray>("answer");
    // The underscore is needed: "signals" is a Qt macro, and QFETCH declares a variable with the
    // column's name.
    QTest::addColumn<QList<qlonglong>>("signals_");
    QTest::addColumn<bool>("reread");
    QTest::addColumn<QVariantList>("result"); // signal_friendRequestSent
    const QVariantList sent {qlonglong(2003), true, QString()};
    const QVariantList refused {qlonglong(2003), false, QString()};
    // The text opens an outer object, puts the fixture in as its "data" and closes it with the
    // last brace.
    QTest::newRow("group") << QByteArray(R"({"code":200,"data":)")
            + servicetest::fixtureBytes("messaging/added_group.json") + "}"
                           << QList<qlonglong> {11} << false << sent;
    // The request succeeded but the data holds no group to read, so the signal carries -1 and the
    // result is still a success.
    QTest::newRow("no group") << QByteArray(R"({"code":200,"data":{"x":1}})") << QList<qlonglong> {-1}
                              << false << sent;
    // The reply does hold group 11, yet it must not be filed: with this code the list is read
    // again. The result is a refusal, with empty text because the reply has no message.
    QTest::newRow("10601 with data") << QByteArray(R"({"code":10601,"data":)")
            + servicetest::fixtureBytes("messaging/added_group.json") + "}"
                                     << QList<qlonglong>() << true << refused;
    // The code comes as a string here and must be recognised just like the number. The message is
    // handed on as the reason.
    QTest::newRow("10601 as text") << QByteArray(R"({"code":"10601","message":"联系人已变化"})")
                                   << QList<qlonglong>() << true
                                   << QVariantList {qlonglong(2003), false, QStringLiteral("联系人已变化")};
    QTest::newRow("failed") << QByteArray(R"({"code":500,"message":"错"})") << QList<qlonglong>() << false
                            << QVariantList {qlonglong(2003), false, QStringLiteral("错")};
}

void TestUserFriends::addFriendReplies()
{
    QFETCH(QByteArray, answer);
    QFETCH(QList<qlonglong>, signals_);
    QFETCH(bool, reread);
    QFETCH(QVariantList, result);
    loadContacts();
    // The row's bytes are sent as they are, because the row itself sets code, message and data.
    m_service.server.route("POST", kApplyPath, orvtest::Answer::raw(answer, "application/json"));
    // From here on the contacts answer is empty, so a re-read shows itself by group 11
    // disappearing.
    m_service.answer(kContactsPath, "[]");
    QSignalSpy added(users(), &CUserManager::signal_response_addfriend);
    QSignalSpy contacts(users(), &CUserManager::signal_response_getcontacts);
    QSignalSpy sent(users(), &CUserManager::signal_friendRequestSent);
    // The group is filed before the dialog hears.
    int heardAfter = -1;
    // Notes how many addfriend signals had been counted when the result arrived. In the "group"
    // row that must be 1; a result sent too early would leave 0, and -1 means that none came.
    connect(users(), &CUserManager::signal_friendRequestSent, &sent, [&] { heardAfter = added.size(); });
    ReplyWatcher reply(&CWebService::signal_response_addfriend);
    users()->AddFriend(2003, 11, QStringLiteral("hi"));
    QTRY_COMPARE(reply.count, 1);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first(), result);
    QCOMPARE(heardAfter, signals_.size());
    QList<qlonglong> got;
    for (const auto &args : added)
        got.append(args.at(0).toLongLong());
    QCOMPARE(got, signals_);
    if (reread)
        QTRY_COMPARE(contacts.size(), 1);
    // One read belongs to loadContacts(); a second is the re-read. The "failed" row therefore
    // expects 1.
    QCOMPARE(m_service.server.requestsTo(kContactsPath).size(), reread ? 2 : 1);
    TeamRelationData group;
    QCOMPARE(users()->contactGroupById(11, group), !reread); // the re-read list is empty
    if (signals_ == QList<qlonglong> {11}) {
        // The group held 2001 and 2002 before. That 2002 is gone shows that the reply's member
        // list replaces the old one and is not merged into it.
        QCOMPARE(group.memberIds, (QList<qint64> {2001, 2003})); // the group as the reply has it
        PersonBean person;
        QVERIFY(users()->personById(2003, person, false));
        // The person's own record must follow the group: 2003 was filed under 13 until now.
        QCOMPARE(person.contactGroupId, Q_INT64_C(11));
        QCOMPARE(person.remarkName(), QStringLiteral("路人"));
    }
}

// 2003 starts in group 13. When the accept is answered with group 11, the manager has to take the
// person out of 13 as well as file the new group, or 2003 would be listed in both.
void TestUserFriends::agreeMovesOutOfStrangers()
{
    loadContacts();
    m_service.answer(kAgreePath, servicetest::fixtureBytes(QStringLiteral("messaging/added_group.json")));
    QSignalSpy added(users(), &CUserManager::signal_response_addfriend);
    ReplyWatcher reply(&CWebService::signal_response_agreeaddfriend);
    // The message store posts the accept with the asking person as tag.
    QVariantMap callTag {{QStringLiteral("type"), int(MethodType_AgreeFriendRequestMessage)},
        {QStringLiteral("tag"), qlonglong(2003)}};
    // Goes to the web service directly, as no CUserManager method sends this request. The manager
    // reacts to the reply by its type, and the tag tells it which person was accepted.
    CWebService::instance()->callService(
        callTag, m_service.server.baseUrl() + kAgreePath, QVariantMap(), QVariant());
    QTRY_COMPARE(reply.count, 1);
    QCOMPARE(added.size(), 1);
    QCOMPARE(added.at(0).at(0).toLongLong(), Q_INT64_C(11));
    TeamRelationData strangers;
    QVERIFY(users()->contactGroupById(13, strangers));
    QVERIFY(strangers.memberIds.isEmpty());
    // With false as second argument a member of the strangers group does not count as a friend, so
    // this fails if 2003 was left there alone.
    QVERIFY(users()->isFriend(2003, false));
}

// The list has no group of type 3, so there is nothing to take the person out of. The new group
// must be filed and announced all the same.
void TestUserFriends::agreeWithoutStrangersGroup()
{
    loadContacts(R"([{"team":{"id":11,"tname":"好友","ttype":2},"personList":[]}])");
    m_service.answer(kAgreePath, servicetest::fixtureBytes(QStringLiteral("messaging/added_group.json")));
    QSignalSpy added(users(), &CUserManager::signal_response_addfriend);
    QVariantMap callTag {{QStringLiteral("type"), int(MethodType_AgreeFriendRequestMessage)},
        {QStringLiteral("tag"), qlonglong(2003)}};
    CWebService::instance()->callService(
        callTag, m_service.server.baseUrl() + kAgreePath, QVariantMap(), QVariant());
    QVERIFY(added.wait());
    QCOMPARE(added.at(0).at(0).toLongLong(), Q_INT64_C(11));
    // -1 is the answer when no group has the type asked for.
    QCOMPARE(users()->groupIdByType(3), Q_INT64_C(-1));
}

// Runs without contacts, so the reply alone has to create group 21, which is then found by id
// under the name it came with.
void TestUserFriends::addGroupReply()
{
    const QString path = QStringLiteral("/tc/userContactService/addTeam");
    m_service.answer(path, R"({"team":{"id":21,"tname":"新组","ttype":1},"personList":[]})");
    QSignalSpy added(users(), &CUserManager::signal_response_addgroup);
    QVariantMap callTag {{QStringLiteral("type"), int(MethodType_AddGroup)}};
    CWebService::instance()->callService(
        callTag, m_service.server.baseUrl() + path, QVariantMap(), QVariant());
    QVERIFY(added.wait());
    QCOMPARE(added.at(0).at(0).toLongLong(), Q_INT64_C(21));
    TeamRelationData group;
    QVERIFY(users()->contactGroupById(21, group));
    QCOMPARE(group.tname, QStringLiteral("新组"));
}

// The server accepts the move in all three rows; the manager's own lists decide the outcome. 2004
// is in group 12 but not in 11, and group 99 is not held at all.
void TestUserFriends::moveReplies_data()
{
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("person");
    QTest::addColumn<bool>("moved");
    QTest::newRow("moved") << qint64(11) << qint64(2001) << true;
    QTest::newRow("not in from group") << qint64(11) << qint64(2004) << false;
    QTest::newRow("from group unknown") << qint64(99) << qint64(2001) << false;
}

void TestUserFriends::moveReplies()
{
    QFETCH(qint64, from);
    QFETCH(qint64, person);
    QFETCH(bool, moved);
    loadContacts();
    m_service.answer(kMovePath, "null");
    QSignalSpy added(users(), &CUserManager::signal_response_addfriend);
    ReplyWatcher reply(&CWebService::signal_response_movefriend);
    users()->MoveFriend(from, 12, person);
    // Waits for the service's reply and not for the manager's signal, because two of the rows
    // expect no such signal.
    QTRY_COMPARE(reply.count, 1);
    QCOMPARE(added.size(), moved ? 1 : 0);
    TeamRelationData friends;
    TeamRelationData colleagues;
    QVERIFY(users()->contactGroupById(11, friends));
    QVERIFY(users()->contactGroupById(12, colleagues));
    PersonBean record;
    QVERIFY(users()->personById(person, record, false));
    if (moved) {
        // A move is announced with the addfriend signal, and the id it carries is the group the
        // person went to.
        QCOMPARE(added.at(0).at(0).toLongLong(), Q_INT64_C(12));
        QVERIFY(!friends.memberIds.contains(person));
        // The person is appended: moving 2001 into a group that holds 2004 gives 2004, 2001.
        QCOMPARE(colleagues.memberIds, (QList<qint64> {2004, person}));
        QCOMPARE(record.contactGroupId, Q_INT64_C(12));
    } else {
        // Nothing may change in either list. In the row with 2004, who is already in the target
        // group, this also proves that the person is not entered twice.
        QCOMPARE(friends.memberIds, (QList<qint64> {2001, 2002}));
        QCOMPARE(colleagues.memberIds, QList<qint64> {2004});
    }
}

// Source and target are the same group. 2002 is its last member, so the list reads 2001, 2002
// whether the person stays in place or is taken out and appended. The test shows that the person
// is neither lost nor doubled.
void TestUserFriends::moveWithinOneGroup()
{
    loadContacts();
    m_service.answer(kMovePath, "null");
    QSignalSpy added(users(), &CUserManager::signal_response_addfriend);
    users()->MoveFriend(11, 11, 2002);
    QVERIFY(added.wait());
    TeamRelationData friends;
    QVERIFY(users()->contactGroupById(11, friends));
    QCOMPARE(friends.memberIds, (QList<qint64> {2001, 2002}));
}

void TestUserFriends::renameGroup()
{
    loadContacts();
    // The reply's data is just the name as a JSON string, without the group's id.
    m_service.answer(kRenamePath, R"("同事们")");
    QSignalSpy renamed(users(), &CUserManager::signal_response_updategroupinfo);
    users()->ReNameTeam(12, QStringLiteral("同事们"));
    QVERIFY(renamed.wait());
    TeamRelationData group;
    QVERIFY(users()->contactGroupById(12, group));
    QCOMPARE(group.tname, QStringLiteral("同事们"));
    // A group not held still announces.
    users()->ReNameTeam(77, QStringLiteral("x"));
    QVERIFY(renamed.wait());
    // This is the second entry of the same spy. The reply holds only a name, so the 77 has to come
    // from the request that was sent.
    QCOMPARE(renamed.at(1).at(0).toLongLong(), Q_INT64_C(77));
    // Announcing a rename must not create the group.
    QVERIFY(!users()->contactGroupById(77, group));
}

void TestUserFriends::remarkName()
{
    loadContacts();
    std::map<std::string, std::string> aliases;
    // Set after the contacts are loaded, so the map checked below comes from the remark.
    datahooks::setFriendAliasesFunction(
        [&aliases](const std::map<std::string, std::string> &a) { aliases = a; });
    m_service.answer(kRemarkPath, "null");
    QSignalSpy updated(users(), &CUserManager::signal_response_updateuserinfo);
    users()->RenamePerson(2002, QStringLiteral("小赵"));
    QVERIFY(updated.wait());
    QCOMPARE(updated.at(0).at(0).toLongLong(), Q_INT64_C(2002));
    PersonBean person;
    QVERIFY(users()->personById(2002, person, false));
    // The display name changes with the remark once the reply is in, with no new read of the
    // contacts.
    QCOMPARE(person.displayName(), QStringLiteral("小赵"));
    // The hook gets the changed person alone, keyed by the id as text and with the name in UTF-8.
    // 2001 has a remark as well but is not in the map.
    QCOMPARE(aliases, (std::map<std::string, std::string> {{"2002", u8"小赵"}}));
    // The remark goes out with the default group's id.
    QCOMPARE(headerText(m_service.server.requestsTo(kRemarkPath).at(0), "teamId"), QStringLiteral("11"));
    // The function holds a reference to the local map, so it has to be removed before that map
    // goes out of scope.
    datahooks::setFriendAliasesFunction(nullptr);
}

void TestUserFriends::deleteFriendAndGroup()
{
    loadContacts();
    m_service.answer(kDeletePath, "null");
    QSignalSpy deleted(users(), &CUserManager::signal_response_deletefriend);
    users()->DeleteFriend(2002, 11);
    QVERIFY(deleted.wait());
    QCOMPARE(deleted.at(0).at(0).toLongLong(), Q_INT64_C(2002));
    TeamRelationData group;
    QVERIFY(users()->contactGroupById(11, group)); // the windows re-read
    // The manager only announces the deletion. 2002 stays in its copy of the group until the
    // contacts are read again, so a listener must not expect the list to have changed already.
    QVERIFY(group.memberIds.contains(2002));

    // Deleting a group drops that group, not the default one, and re-reads.
    m_service.answer(kDeleteGroupPath, "null");
    // Set before the deletion, because the re-read starts as soon as the reply is handled. Group
    // 12 is missing from it, as it would be on a server that has deleted it.
    m_service.answer(kContactsPath, R"([{"team":{"id":11,"tname":"我的好友","ttype":2},"personList":[]}])");
    QSignalSpy contacts(users(), &CUserManager::signal_response_getcontacts);
    QSignalSpy groupSignal(users(), &CUserManager::signal_response_deletegroup);
    ReplyWatcher reply(&CWebService::signal_response_deletegroup);
    users()->DeleteGroup(12);
    QTRY_COMPARE(reply.count, 1);
    QVERIFY(!users()->contactGroupById(12, group));
    QVERIFY(users()->contactGroupById(11, group));
    // Guards against removing the wrong group: 11 must still be the default one.
    QCOMPARE(users()->defaultGroupId(), Q_INT64_C(11));
    QTRY_COMPARE(contacts.size(), 1);
    // On success the manager's own deletegroup signal stays silent. Windows learn of the change
    // from the contacts signal, so code that waits for this one would not be woken.
    QCOMPARE(groupSignal.size(), 0);
}

// Five changes are sent and each is answered with code 500. Names, remarks and groups must read as
// they did after loading, and the update, rename and delete signals must stay silent.
void TestUserFriends::failedRepliesChangeNothing()
{
    loadContacts();
    for (const QString &path : {kMovePath, kRenamePath, kRemarkPath, kDeleteGroupPath, kDeletePath})
        m_service.answer(path, "null", 500, QStringLiteral("失败"));
    QSignalSpy updated(users(), &CUserManager::signal_response_updateuserinfo);
    QSignalSpy renamed(users(), &CUserManager::signal_response_updategroupinfo);
    QSignalSpy added(users(), &CUserManager::signal_response_addfriend);
    QSignalSpy deleted(users(), &CUserManager::signal_response_deletefriend);
    ReplyWatcher deleteGroup(&CWebService::signal_response_deletegroup);
    users()->MoveFriend(11, 12, 2001);
    users()->ReNameTeam(12, QStringLiteral("x"));
    users()->RenamePerson(2001, QStringLiteral("x"));
    users()->DeleteFriend(2001, 11);
    users()->DeleteGroup(12);
    QTRY_COMPARE(deleteGroup.count, 1);
    // The zero counts below mean something only when all five replies are in. Waiting for the last
    // request's reply does not prove that for the other four, hence the flush and one more turn of
    // the event loop.
    QVERIFY(servicetest::flushRequests(m_service));
    QTest::qWait(0);
    TeamRelationData group;
    QVERIFY(users()->contactGroupById(12, group));
    QCOMPARE(group.tname, QStringLiteral("同事"));
    QCOMPARE(updated.size(), 0);
    QCOMPARE(renamed.size(), 0);
    QCOMPARE(deleted.size(), 0);
    // The single read is the one from loadContacts(): a refused group deletion must not start a
    // re-read.
    QCOMPARE(m_service.server.requestsTo(kContactsPath).size(), 1);
    PersonBean person;
    QVERIFY(users()->personById(2001, person, false));
    QCOMPARE(person.remarkName(), QStringLiteral("老王"));
    QCOMPARE(person.contactGroupId, Q_INT64_C(11));
}

// A sender is filed only from a message of type 0, and only when no group holds that person yet.
// 2003 is in the strangers group already, so filing again would be a needless request. Sender 1
// and messages of type 1 are left out too.
void TestUserFriends::strangerFiling_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("sender");
    QTest::addColumn<bool>("filed");
    QTest::newRow("unknown partner") << 0 << QByteArray("2009") << true;
    QTest::newRow("friend") << 0 << QByteArray("2001") << false;
    QTest::newRow("in strangers group") << 0 << QByteArray("2003") << false;
    QTest::newRow("account 1") << 0 << QByteArray("1") << false;
    QTest::newRow("team message") << 1 << QByteArray("2009") << false;
}

void TestUserFriends::strangerFiling()
{
    QFETCH(int, type);
    QFETCH(QByteArray, sender);
    QFETCH(bool, filed);
    loadContacts();
    users(); // connected to the hub
    HostChatMessage message;
    message.sessionType = type;
    message.senderId = sender.toStdString();
    message.sessionId = type == 0 ? "1001" : "7700";
    message.teamTaskId = 880;
    // The message enters through the message manager; the user manager hears of it from there and
    // decides about the sender.
    CMessageManager::instance()->onNewMessage(message);
    // Four of the five rows expect no request, so pending work has to finish before the count is
    // taken.
    QVERIFY(servicetest::settleReplies(m_service));
    const auto requests = m_service.server.requestsTo(kStrangerPath);
    QCOMPARE(requests.size(), filed ? 1 : 0);
    if (filed)
        QCOMPARE(headerText(requests.at(0), "sourceId"), QString::fromLatin1(sender));
}

// When the current user's id is 1, the partner is filed through the forced add, with the strangers
// group's id in a header and the person in the body, and not through the stranger path.
void TestUserFriends::strangerFilingAsAccountOne()
{
    UserInfo user = users()->currentUserInfo();
    user.curUser.id = 1;
    users()->setUserInfo(user);
    loadContacts();
    HostChatMessage message;
    message.senderId = "2009";
    message.sessionId = "1";
    CMessageManager::instance()->onNewMessage(message);
    const auto requests = m_service.requestsTo(kForcePath, 1);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(headerText(requests.at(0), "teamId"), QStringLiteral("13"));
    QCOMPARE(QJsonDocument::fromJson(requests.at(0).body), QJsonDocument::fromJson(R"(["2009"])"));

    // Without a strangers group nobody is filed.
    loadContacts(R"([{"team":{"id":11,"tname":"好友","ttype":2},"personList":[]}])");
    // Uses a new sender, so that the missing request cannot be put down to 2009 having been filed
    // before. The count of 1 below is still the request for 2009.
    message.senderId = "2010";
    CMessageManager::instance()->onNewMessage(message);
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(m_service.server.requestsTo(kForcePath).size(), 1);
    QCOMPARE(m_service.server.requestsTo(kStrangerPath).size(), 0);
}

// The user's own id counts as a friend, and so does a member of a group other than the default
// one, such as 2004 in group 12. The second argument says whether the strangers group counts: 2003
// passes only with true. Someone in no group, such as 4040, fails either way.
void TestUserFriends::isFriend()
{
    loadContacts();
    QVERIFY(users()->isFriend(kUserId, false));
    QVERIFY(users()->isFriend(2001, false));
    QVERIFY(users()->isFriend(2004, false));
    QVERIFY(!users()->isFriend(2003, false));
    QVERIFY(users()->isFriend(2003, true));
    QVERIFY(!users()->isFriend(4040, true));
    // "team" is a number here and not an object, so no group can be read and the result is -1.
    QCOMPARE(users()->readContactGroup(QVariantMap {{QStringLiteral("team"), 5}}), Q_INT64_C(-1));
    users()->removeGroup(11);
    // Without a default group the id is 0, not the -1 that groupIdByType() returns when it finds
    // nothing.
    QCOMPARE(users()->defaultGroupId(), Q_INT64_C(0));
    // Removing the group ends the friendship of its members even with strangers counted, so 2001
    // is not found through a leftover record.
    QVERIFY(!users()->isFriend(2001, true));
}

// The action number is an index into the arrays of paths, keys and signals in the test, so a new
// action needs an entry in each, in the same order.
void TestUserFriends::friendActionsEndWithTheirResult_data()
{
    QTest::addColumn<int>("action"); // 0 delete a friend, 1 accept a request, 2 delete a group
    QTest::addColumn<bool>("refused");
    const char *names[] = {"friend deleted", "request accepted", "group deleted"};
    for (int action = 0; action < 3; ++action) {
        QTest::addRow("%s", names[action]) << action << false;
        QTest::addRow("%s, refused", names[action]) << action << true;
    }
}

void TestUserFriends::friendActionsEndWithTheirResult()
{
    QFETCH(int, action);
    QFETCH(bool, refused);
    loadContacts();
    const QString paths[] = {kDeletePath, kAgreePath, kDeleteGroupPath};
    // The id each result must carry: the person deleted, the person accepted, the group deleted.
    // For the accept it is 2003 from the tag, not group 11 from the reply.
    const qint64 keys[] = {2002, 2003, 12};
    const QString refusal = QStringLiteral("对方已不是你的好友");
    if (refused)
        m_service.answer(paths[action], "null", 500, refusal);
    else
        m_service.answer(paths[action],
            action == 1 ? servicetest::fixtureBytes(QStringLiteral("messaging/added_group.json"))
                        : QByteArray("null"));
    using Result = void (CUserManager::*)(qlonglong, bool, const QString &);
    // The three signals share one signature, which is what lets an array of member pointers choose
    // the one to spy on.
    const Result ends[] = {&CUserManager::signal_deleteFriendResult, &CUserManager::signal_acceptFriendResult,
        &CUserManager::signal_deleteGroupResult};
    QSignalSpy results(users(), ends[action]);
    if (action == 0) {
        users()->DeleteFriend(2002, 11);
    } else if (action == 1) {
        const QVariantMap callTag {{QStringLiteral("type"), int(MethodType_AgreeFriendRequestMessage)},
            {QStringLiteral("tag"), qlonglong(2003)}};
        CWebService::instance()->callService(
            callTag, m_service.server.baseUrl() + kAgreePath, QVariantMap(), QVariant());
    } else {
        users()->DeleteGroup(12);
    }
    QVERIFY(results.wait());
    QCOMPARE(results.size(), 1);
    // A success carries empty text; a refusal carries the server's message unchanged.
    QCOMPARE(results.first(), (QVariantList {keys[action], !refused, refused ? refusal : QString()}));
}

// Emits the web service's signals directly, so no request is involved. The error's method type
// goes in as a QVariant and must come out as an int next to the text.
void TestUserFriends::serviceErrorsAndSessionEndReachTheWindows()
{
    QSignalSpy texts(users(), &CUserManager::signal_requestErrorText);
    QSignalSpy ended(users(), &CUserManager::signal_sessionEnded);
    emit CWebService::instance()->signal_network_errormsg(
        QVariant(int(MethodType_Login)), QStringLiteral("密码错误"));
    emit CWebService::instance()->signal_restartLogin();
    // Retries instead of checking at once, which also holds if the signal is delivered through the
    // event loop.
    QTRY_COMPARE(texts.size(), 1);
    QCOMPARE(texts.first(), (QVariantList {int(MethodType_Login), QStringLiteral("密码错误")}));
    QTRY_COMPARE(ended.size(), 1);
}

void TestUserFriends::accountRequestsEndWithTheirResult_data()
{
    QTest::addColumn<int>("request"); // 0 friend request, 1 profile, 2 password
    QTest::addColumn<QByteArray>("answer"); // empty: no answer comes
    QTest::addColumn<QVariantList>("result");
    const QString paths[] = {kApplyPath, kProfilePath, kPasswordPath};
    // The key ties a result to its request: a person id for the first two, and for the password
    // the text the caller passed as third argument.
    const QVariant keys[] = {qlonglong(2003), qlonglong(kUserId), QStringLiteral("密码-1")};
    const char *names[] = {"friend request", "profile", "password"};
    // The password answer carries a message although it succeeded. The expected result has empty
    // text, so a message is passed on only for a failure.
    const QByteArray accepted[] = {R"({"code":200,"data":{"x":1}})", R"({"code":200,"data":true})",
        R"({"code":200,"data":true,"message":"修改成功"})"};
    for (int request = 0; request < 3; ++request) {
        QTest::addRow("%s, accepted", names[request])
            << request << accepted[request] << QVariantList {keys[request], true, QString()};
        // The reason holds markup and a character that takes two UTF-16 units. It must arrive
        // exactly as sent, neither escaped nor cut.
        QTest::addRow("%s, refused", names[request])
            << request << QByteArray(R"({"code":500,"message":"<b>x</b> 🙁","data":null})")
            << QVariantList {keys[request], false, QStringLiteral("<b>x</b> 🙁")};
        // With no reply there is no message to pass on. The result is a failure with empty text,
        // so a waiting window is still released.
        QTest::addRow("%s, no answer", names[request])
            << request << QByteArray() << QVariantList {keys[request], false, QString()};
    }
    // The service's word for a password that is not changed is "data" false.
    QTest::newRow("password, data false")
        << 2 << QByteArray(R"({"code":200,"data":false,"message":"原密码错误"})")
        << QVariantList {keys[2], false, QStringLiteral("原密码错误")};
}

void TestUserFriends::accountRequestsEndWithTheirResult()
{
    QFETCH(int, request);
    QFETCH(QByteArray, answer);
    QFETCH(QVariantList, result);
    const QString paths[] = {kApplyPath, kProfilePath, kPasswordPath};
    // An empty answer stands for a server that cannot be reached, so connections are refused and
    // no route is set.
    if (answer.isEmpty())
        QVERIFY(m_service.refuseConnections());
    else
        m_service.server.route("POST", paths[request], orvtest::Answer::raw(answer, "application/json"));
    using Result = void (CUserManager::*)(qlonglong, bool, const QString &);
    // The cast names the exact signature wanted. The password signal reports a text key and does
    // not fit that type, so it is passed as it is.
    QSignalSpy friends(users(), static_cast<Result>(&CUserManager::signal_friendRequestSent));
    QSignalSpy profiles(users(), static_cast<Result>(&CUserManager::signal_profileSaved));
    QSignalSpy passwords(users(), &CUserManager::signal_passwordUpdated);
    // In the order of the request numbers, so that spies[request] is the signal expected to fire.
    QSignalSpy *const spies[] = {&friends, &profiles, &passwords};
    if (request == 0) {
        users()->AddFriend(2003, 11, QStringLiteral("我是林晓"));
    } else if (request == 1) {
        ProfileUpdate profile;
        profile.personId = kUserId;
        profile.name = QStringLiteral("林晓");
        users()->UpdateOrgPersonBeanByPid(profile);
    } else {
        users()->UpdatePassword(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("密码-1"));
    }
    // Waits up to 15 seconds, beyond the default five, because the rows without an answer end only
    // when the failed connection is reported.
    QVERIFY(spies[request]->wait(15000));
    QCOMPARE(spies[request]->size(), 1);
    QCOMPARE(spies[request]->first(), result);
    // The other two signals must stay silent, so that a result does not end a request of another
    // kind.
    for (QSignalSpy *other : spies)
        QCOMPARE(other->size(), other == spies[request] ? 1 : 0);
}

// The moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file;
// without it the class's meta-object code would be missing at link time.
ORV_TEST_CLASS(TestUserFriends, "net");
#include "tst_userfriends.moc"
