// What the contacts page asks of the local service: the user's own contact
// groups made, renamed and deleted (their contacts move to "我的好友"), the
// user's own request listed as waiting (4), a request accepted into a group,
// and all requests deleted.
#include "devservicefixture.h"

#include <support/testregistry.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// Each test posts to a running service and judges the reply by the code and data of its envelope.
// The service is started and a token fetched before a test, and the service is stopped after it.
// Changes are then checked by asking for the contact groups again, so the tests see what the
// service now reports and not just how it answered the change. The token is shared state: requests
// go out in the name of whoever logged in last, so a test that acts as a second person must put
// the first token back before it reads the first person's groups.
const QString kContacts = QStringLiteral("/tc/userContactService/getPersonContacts");
const QString kAddTeam = QStringLiteral("/tc/userContactService/addTeam");
const QString kRename = QStringLiteral("/tc/userContactService/reNameTeam");
const QString kDeleteTeam = QStringLiteral("/tc/userContactService/deleteTeam");
const QString kFindApply = QStringLiteral("/tc/userContactService/findContactApply");
const QString kApply = QStringLiteral("/tc/userContactService/addPersonToTeamApply");
const QString kAnswer = QStringLiteral("/tc/userContactService/addPersonToTeam");
const QString kClear = QStringLiteral("/tc/systemMessageService/deleteMyContactApps");
const QString kDeletePerson = QStringLiteral("/tc/userContactService/deletePersonFromTeam");
// Ids the service must already hold when a test starts; nothing here creates these groups or
// persons.
constexpr qint64 kDefaultGroup = 7500001;
constexpr qint64 kColleagues = 7500002;
constexpr qint64 kStrangers = 7500950;
constexpr qint64 kSecondPerson = 1000002;
constexpr qint64 kTheirColleagues = 7500004; // a group of the second person's

// An envelope without a code reads as 0, which matches none of the expected 200, 400 or 403.
int code(const devtest::HttpResult &result)
{
    return result.envelope.value(QStringLiteral("code")).toInt();
}

// Left as a QVariant because the shape depends on the call: contacts and requests are read as a
// list, a newly made group as a map.
QVariant data(const devtest::HttpResult &result)
{
    return result.envelope.value(QStringLiteral("data"));
}

} // namespace

class TestDevServiceContacts : public QObject
{
    Q_OBJECT
    devtest::ServiceFixture fixture;
    // Read at the moment a request is built, so assigning another login changes whom all later
    // calls speak for, groups() included.
    QString token;

    // The token goes in last and replaces a proxyUserToken the caller may have put into the map.
    QVariantMap headers(const QVariantMap &more = QVariantMap()) const
    {
        QVariantMap all = more;
        all.insert(QStringLiteral("proxyUserToken"), token);
        return all;
    }

    // Group id -> its person ids.
    QMap<qint64, QList<qint64>> groups()
    {
        QMap<qint64, QList<qint64>> result;
        // Asks the service anew at each call. A reply without a list gives an empty map, just as a
        // person without groups would.
        for (const QVariant &entry : data(fixture.post(kContacts, headers())).toList()) {
            const QVariantMap group = entry.toMap();
            QList<qint64> ids;
            for (const QVariant &person : group.value(QStringLiteral("personList")).toList())
                ids << person.toMap().value(QStringLiteral("id")).toLongLong();
            // A group with nobody in it is still entered, with an empty list, so contains() tells
            // whether a group exists and value() who is in it.
            result.insert(
                group.value(QStringLiteral("team")).toMap().value(QStringLiteral("id")).toLongLong(), ids);
        }
        return result;
    }

private slots:
    // Qt Test runs this before each test function and again before each data row, so the five
    // invitation rows mean five starts and five logins. If a check fails here, the test itself is
    // not run.
    void init()
    {
        QVERIFY(fixture.start(true));
        token = fixture.login();
        QVERIFY(!token.isEmpty());
    }
    void cleanup() { fixture.stop(); }

    void ownGroupsAreMadeRenamedAndDeleted()
    {
        QVERIFY(groups().value(kStrangers).size() == 2);
        const devtest::HttpResult made
            = fixture.post(kAddTeam, headers({{QStringLiteral("teamName"), QStringLiteral("球友")}}));
        QCOMPARE(code(made), 200);
        // The service picks the id, so it has to be dug out of data, team, id before the group can
        // be looked up or renamed.
        const qint64 id = data(made)
                              .toMap()
                              .value(QStringLiteral("team"))
                              .toMap()
                              .value(QStringLiteral("id"))
                              .toLongLong();
        QVERIFY(groups().contains(id));
        QCOMPARE(code(fixture.post(kRename,
                     headers({{QStringLiteral("teamId"), id},
                         {QStringLiteral("newName"), QStringLiteral("羽毛球")}}))),
            200);
        // Only the user's own groups of type 1.
        QCOMPARE(code(fixture.post(kRename,
                     headers({{QStringLiteral("teamId"), kDefaultGroup},
                         {QStringLiteral("newName"), QStringLiteral("x")}}))),
            403);
        QCOMPARE(code(fixture.post(kDeleteTeam, headers({{QStringLiteral("teamId"), kDefaultGroup}}))), 403);

        // Noted before the deletion: afterwards the group is gone and nothing would tell who has
        // to turn up in the default group.
        const QList<qint64> colleagues = groups().value(kColleagues);
        QCOMPARE(code(fixture.post(kDeleteTeam, headers({{QStringLiteral("teamId"), kColleagues}}))), 200);
        const QMap<qint64, QList<qint64>> after = groups();
        QVERIFY(!after.contains(kColleagues));
        for (qint64 person : colleagues)
            QVERIFY(after.value(kDefaultGroup).contains(person));
    }

    void anInvitationGoesOnlyToAMobileNumber_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("expected");
        QTest::newRow("a mobile number") << QStringLiteral("13912345678") << 200;
        // The same eleven digits as the row above, so the spaces must not count against the
        // number.
        QTest::newRow("spaces around it") << QStringLiteral(" 13912345678 ") << 200;
        QTest::newRow("one digit short") << QStringLiteral("1391234567") << 400;
        QTest::newRow("not a number") << QStringLiteral("zhang@example.com") << 400;
        QTest::newRow("nothing") << QString() << 400;
    }
    void anInvitationGoesOnlyToAMobileNumber()
    {
        QFETCH(QString, number);
        QFETCH(int, expected);
        QCOMPARE(code(fixture.post(QStringLiteral("/tc/userContactService/inviteFriend"),
                     headers({{QStringLiteral("uName"), number}}))),
            expected);
    }

    void aFriendIsDeletedOnlyFromTheGroupHeIsIn()
    {
        // value(0) of an empty list is 0, which the next line turns into a failure instead of a
        // removal of person 0.
        const qint64 friendId = groups().value(kDefaultGroup).value(0);
        QVERIFY(friendId != 0);
        // Group first, person second: both are qint64, so swapped arguments would compile without
        // a word.
        const auto remove = [this](qint64 groupId, qint64 personId) {
            return code(fixture.post(kDeletePerson,
                headers({{QStringLiteral("teamId"), groupId}, {QStringLiteral("perId"), personId}})));
        };
        // Not in that group: refused, nothing changes.
        QCOMPARE(remove(kColleagues, friendId), 403);
        QVERIFY(groups().value(kDefaultGroup).contains(friendId));
        QCOMPARE(remove(kDefaultGroup, friendId), 200);
        QVERIFY(!groups().value(kDefaultGroup).contains(friendId));
        // Repeating a removal that worked is refused, because he is no longer in the group.
        QCOMPARE(remove(kDefaultGroup, friendId), 403);
    }

    void requestsAreListedAnsweredAndCleared()
    {
        QMap<qint64, int> states;
        // The sender is picked up while the request is being listed; after the acceptance this id
        // is what shows that the right person joined the group.
        qint64 from = 0;
        for (const QVariant &entry : data(fixture.post(kFindApply, headers())).toList()) {
            const QVariantMap apply = entry.toMap();
            states.insert(apply.value(QStringLiteral("id")).toLongLong(),
                apply.value(QStringLiteral("operation")).toInt());
            if (apply.value(QStringLiteral("id")).toLongLong() == 9860001)
                from = apply.value(QStringLiteral("fromId")).toLongLong();
        }
        QCOMPARE(states.value(9860001), 0);
        QCOMPARE(states.value(9860003), 4);

        // The group named here is one of the accepting user's own, and the sender is expected in
        // it.
        const devtest::HttpResult accepted = fixture.post(kAnswer,
            headers({{QStringLiteral("applyId"), QStringLiteral("9860001")},
                {QStringLiteral("agree"), qlonglong(1)}, {QStringLiteral("teamId"), kColleagues}}));
        QVERIFY2(
            code(accepted) == 200, qPrintable(accepted.envelope.value(QStringLiteral("message")).toString()));
        QVERIFY(groups().value(kColleagues).contains(from));

        // Has to come last, since it empties the list the steps above read from.
        QCOMPARE(code(fixture.post(kClear, headers())), 200);
        QVERIFY(data(fixture.post(kFindApply, headers())).toList().isEmpty());
    }

    // The group a person picks when asking is where the friend lands once he
    // accepts; a group that is not the asker's own files him under "我的好友".
    void anAcceptedRequestFilesTheFriendWhereTheAskerChose_data()
    {
        QTest::addColumn<qint64>("chosen");
        QTest::addColumn<qint64>("filedIn");
        QTest::newRow("own group") << kColleagues << kColleagues;
        QTest::newRow("the default group") << kDefaultGroup << kDefaultGroup;
        QTest::newRow("an own group of strangers") << kStrangers << kStrangers;
        // This group exists but belongs to the other side, so 7500004 is sent and the friend is
        // expected in 7500001.
        QTest::newRow("the asked person's group") << kTheirColleagues << kDefaultGroup;
        QTest::newRow("none") << qint64(-1) << kDefaultGroup;
    }

    void anAcceptedRequestFilesTheFriendWhereTheAskerChose()
    {
        QFETCH(qint64, chosen);
        QFETCH(qint64, filedIn);
        // The persons asked travel in the body as a JSON array of strings, here ["1000002"], while
        // the group and the message go with the token.
        const devtest::HttpResult sent = fixture.post(kApply,
            headers({{QStringLiteral("teamId"), QString::number(chosen)},
                {QStringLiteral("msg"), QStringLiteral("你好")}}),
            QJsonDocument(QJsonArray {QString::number(kSecondPerson)}).toJson(QJsonDocument::Compact));
        QCOMPARE(code(sent), 200);
        const QString asker = token;

        // From here on the calls speak for the second person, so the list below holds the requests
        // that person can answer.
        token = fixture.login(QStringLiteral("13800000002"));
        QVERIFY(!token.isEmpty());
        qint64 applyId = 0;
        for (const QVariant &entry : data(fixture.post(kFindApply, headers())).toList()) {
            const QVariantMap apply = entry.toMap();
            // Both conditions are needed: the request must come from the asker and still be open
            // (0). If several match, the last one listed is taken.
            if (apply.value(QStringLiteral("fromId")).toLongLong() == 1000001
                && apply.value(QStringLiteral("operation")).toInt() == 0)
                applyId = apply.value(QStringLiteral("id")).toLongLong();
        }
        QVERIFY(applyId);
        // No teamId is sent, so the accepting side names no group and the asker's choice is the
        // only one given.
        QCOMPARE(code(fixture.post(kAnswer,
                     headers({{QStringLiteral("applyId"), QString::number(applyId)},
                         {QStringLiteral("agree"), qlonglong(1)}}))),
            200);

        // Without this, groups() would return the second person's groups and not the asker's.
        token = asker;
        const QMap<qint64, QList<qint64>> mine = groups();
        // Compares both ways: the friend must be in the expected group and in none of the others.
        // With 7500001 expected, finding him in 7500002 as well fails the test.
        for (auto it = mine.cbegin(); it != mine.cend(); ++it)
            QCOMPARE(it.value().contains(kSecondPerson), it.key() == filedIn);
    }
};

ORV_TEST_CLASS(TestDevServiceContacts, "net");
#include "tst_devservicecontacts.moc"
