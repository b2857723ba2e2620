// The user's own profile and account, contact groups, remark names and
// friends, and the notification centre's friend requests and read marks,
// written through the user manager and the notice store as the settings,
// address book and notice pages do and read back through what those pages
// show.
#include "personvalues.h"
#include "writeback.h"
#include "writebackfixture.h"

#include <core/methodtype.h>
#include <data/im/cmessagedb.h>
#include <data/organisation/cusermanager.h>
#include <data/organisation/profileupdate.h>
#include <devservice/server/devseed.h>
#include <support/testregistry.h>

#include <QSignalSpy>
#include <QTest>

using namespace writeback;
using namespace personvalues;

namespace {

CUserManager *users()
{
    return CUserManager::instance();
}

// The user's contact groups as the address book lists them, asked again
// (the user manager keeps the login, so it is not reset).
QMap<qint64, TeamRelationData> contactGroups(Fixture &fixture)
{
    if (!fixture.run([] { users()->GetContacts(); }))
        return {};
    return users()->friendGroups();
}

qint64 groupNamed(Fixture &fixture, const QString &name)
{
    const QMap<qint64, TeamRelationData> groups = contactGroups(fixture);
    for (const TeamRelationData &group : groups) {
        if (group.tname == name)
            return group.teamId;
    }
    return 0;
}

} // namespace

class TestWriteBackContacts : public QObject
{
    Q_OBJECT
    Fixture m_fixture;

private slots:
    void initTestCase() { QVERIFY(m_fixture.start()); }
    // A case that logged in as someone else, and failed half-way, leaves the
    // next one the seeded user.
    void cleanup()
    {
        if (users()->currentUserId() != kMe)
            QVERIFY(m_fixture.live().login());
    }

    void theProfileReadsBackAsSent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("sex");
        // Both entries of the sex choice.
        QTest::newRow("chinese, male") << QStringLiteral("陈思远") << 0;
        QTest::newRow("emoji, female") << QString::fromUcs4(U"思远\U0001F600") << 1;
        QTest::newRow("markup") << QStringLiteral("<b>x</b>") << 0;
        QTest::newRow("leading mark") << QChar(0xFEFF) + QStringLiteral("陈") << 1;
    }
    void theProfileReadsBackAsSent()
    {
        QFETCH(QString, text);
        QFETCH(int, sex);
        ProfileUpdate profile;
        profile.personId = kMe;
        profile.name = text;
        profile.sex = sex;
        profile.officePhone = QStringLiteral("0755-8888 6666");
        profile.email = QStringLiteral("chen.siyuan@example.com");
        profile.occupation = text + QStringLiteral("经理");
        QVERIFY(m_fixture.run([&] { users()->UpdateOrgPersonBeanByPid(profile); }));
        QVERIFY(m_fixture.run([] { users()->GetUserInfo(); }));
        const PersonBean read = users()->currentUserInfo().curUser;
        QCOMPARE(read.pname, profile.name);
        QCOMPARE(read.sex, profile.sex);
        QCOMPARE(read.phone2, profile.officePhone);
        QCOMPARE(read.email1, profile.email);
        QCOMPARE(read.occupationName, profile.occupation);
    }

    // The group dialogs take 20 characters.
    void contactGroupsReadBackAsSent_data() { addTextRows(QStringLiteral("组"), 20); }
    void contactGroupsReadBackAsSent()
    {
        QFETCH(QString, text);
        QVERIFY(m_fixture.run([&] { users()->AddGroup(text); }));
        const qint64 id = groupNamed(m_fixture, text);
        QVERIFY2(id != 0, qPrintable(m_fixture.refusals()));
        const QString renamed = edited(text, 20);
        QVERIFY(m_fixture.run([&] { users()->ReNameTeam(id, renamed); }));
        QCOMPARE(groupNamed(m_fixture, renamed), id);
    }

    // A remark name the contact card saves.
    void remarkNamesReadBackAsSent_data() { addTextRows(QStringLiteral("备注"), 20); }
    void remarkNamesReadBackAsSent()
    {
        QFETCH(QString, text);
        constexpr qint64 kFriend = 1000003; // in the user's "我的好友"
        QVERIFY(m_fixture.run([&] { users()->RenamePerson(kFriend, text); }));
        contactGroups(m_fixture);
        PersonBean person;
        QVERIFY(users()->personById(kFriend, person, false));
        QCOMPARE(person.remarkName(), text);
    }

    // A friend moved to another group, and a person added to one at once.
    void friendsReadBackInTheirGroups()
    {
        const QMap<qint64, TeamRelationData> groups = contactGroups(m_fixture);
        qint64 from = 0;
        qint64 friendId = 0;
        for (const TeamRelationData &group : groups) {
            if (from == 0 && !group.memberIds.isEmpty()) {
                from = group.teamId;
                friendId = group.memberIds.first();
            }
        }
        QVERIFY(from != 0);
        QVERIFY(m_fixture.run([&] { users()->AddGroup(QStringLiteral("移入组")); }));
        const qint64 to = groupNamed(m_fixture, QStringLiteral("移入组"));
        QVERIFY(to != 0);
        QVERIFY(m_fixture.run([&] { users()->MoveFriend(from, to, friendId); }));
        QMap<qint64, TeamRelationData> read = contactGroups(m_fixture);
        QVERIFY2(read.value(to).memberIds.contains(friendId), qPrintable(m_fixture.refusals()));
        QVERIFY(!read.value(from).memberIds.contains(friendId));

        constexpr qint64 kStranger = 1000031;
        QVERIFY(
            m_fixture.run([&] { users()->AddFriendForce(QVariantList {QString::number(kStranger)}, to); }));
        read = contactGroups(m_fixture);
        QVERIFY2(read.value(to).memberIds.contains(kStranger), qPrintable(m_fixture.refusals()));
    }

    // A friend request reaches the person asked, who answers it: agreed,
    // each is in the other's group; refused, the request says so.
    void friendRequestsReadBackAnswered_data()
    {
        QTest::addColumn<int>("agree");
        QTest::addColumn<QString>("message");
        QTest::newRow("agreed") << 1 << QString::fromUcs4(U"你好，我是陈思远\U0001F44B");
        QTest::newRow("refused") << 0 << QChar(0xFEFF) + QStringLiteral("<b>x</b>");
    }
    void friendRequestsReadBackAnswered()
    {
        QFETCH(int, agree);
        QFETCH(QString, message);
        const qint64 asked = agree ? 1000033 : 1000034;
        const QString askedAccount = m_fixture.live().store().accountOfPerson(asked);
        QVERIFY(!askedAccount.isEmpty());
        constexpr qint64 kOwnFriends = 7500001; // the user's "我的好友"
        QVERIFY(m_fixture.run([&] { users()->AddFriend(asked, kOwnFriends, message); }));

        // The person asked sees the request with its message and answers it.
        QVERIFY(m_fixture.live().loginAs(askedAccount));
        CMessageDB *notices = CMessageDB::instance();
        QVERIFY(m_fixture.run([&] { notices->GetMessages(CMessageDB::MessageKind_FriendRequest, false); }));
        FriendRequestRecord request;
        for (const FriendRequestRecord &each : notices->friendRequests()) {
            if (each.fromId == kMe)
                request = each;
        }
        QVERIFY2(request.id != 0, qPrintable(m_fixture.refusals()));
        QCOMPARE(request.message, message);
        const QMap<qint64, TeamRelationData> groups = contactGroups(m_fixture);
        const qint64 ownGroup = groups.isEmpty() ? 0 : groups.firstKey();
        bool listedBefore = false;
        for (const TeamRelationData &group : groups)
            listedBefore = listedBefore || group.memberIds.contains(kMe);
        QVERIFY(m_fixture.run([&] {
            notices->answerFriendRequest(CMessageDB::MessageKind_FriendRequest, request.id, agree, ownGroup);
        }));
        notices->resetForTesting();
        QVERIFY(m_fixture.run([&] { notices->GetMessages(CMessageDB::MessageKind_FriendRequest, false); }));
        FriendRequestRecord answered;
        QVERIFY(notices->friendRequestById(CMessageDB::MessageKind_FriendRequest, request.id, answered));
        QCOMPARE(answered.operation, agree ? 1 : 2);
        bool listed = false;
        for (const TeamRelationData &group : contactGroups(m_fixture))
            listed = listed || group.memberIds.contains(kMe);
        QCOMPARE(listed, agree ? true : listedBefore);
    }

    // "全部已读" of the friend requests, the project notices and the task
    // dynamics: each list comes back read.
    void readMarksReadBackAsSent()
    {
        CMessageDB *notices = CMessageDB::instance();
        auto unread = [&](int kind) {
            notices->resetForTesting();
            int count = -1;
            if (!m_fixture.run([&] { notices->GetMessages(kind, false); }))
                return count;
            count = 0;
            if (kind == CMessageDB::MessageKind_FriendRequest) {
                // The user's own requests to others are read by those asked.
                for (const FriendRequestRecord &each : notices->friendRequests())
                    count += each.toId == kMe && each.readFlag == 0 ? 1 : 0;
            } else if (kind == CMessageDB::MessageKind_Project) {
                for (const BehSummaryBean &each : notices->projectBehaviours())
                    count += each.readFlag == 0 ? 1 : 0;
            } else {
                for (const ActionBean &each : notices->taskDynamics())
                    count += each.readFlag == 0 ? 1 : 0;
            }
            return count;
        };
        for (const int kind : {int(CMessageDB::MessageKind_FriendRequest),
                 int(CMessageDB::MessageKind_Project), int(CMessageDB::MessageKind_TaskDynamic)}) {
            QVERIFY2(unread(kind) > 0, qPrintable(QString::number(kind))); // the seed has unread ones
            QVERIFY(m_fixture.run([&] { notices->SetMessagesRead(kind); }));
            QVERIFY2(unread(kind) == 0, qPrintable(QString::number(kind) + m_fixture.refusals()));
        }
    }

    // The account: a password changed, then reset by the texted code; each
    // read back by logging in with it.
    void passwordsReadBackByLoggingIn()
    {
        const QString changed = QStringLiteral("Orv新密码1");
        QVERIFY(m_fixture.run([&] {
            users()->UpdatePassword(devseed::clientDigest(devtest::kPassword), devseed::clientDigest(changed),
                QStringLiteral("pw"));
        }));
        QVERIFY2(m_fixture.live().loginAs(devtest::kAccount, changed), qPrintable(m_fixture.refusals()));
        QVERIFY(!m_fixture.live().loginAs(devtest::kAccount, devtest::kPassword));

        QSignalSpy texted(&m_fixture.live().service(), &DevService::codeSent);
        QVERIFY(m_fixture.run([] { users()->RequestVerifyCode(devtest::kAccount, 200); }));
        QVERIFY(!texted.isEmpty());
        const QString code = texted.last().at(2).toString();
        QVERIFY(m_fixture.run([&] {
            users()->ResetPassword(devtest::kAccount, devseed::clientDigest(devtest::kPassword), code);
        }));
        QVERIFY2(m_fixture.live().login(), qPrintable(m_fixture.refusals()));
    }

    // A new account registered with its code logs in.
    void aRegisteredAccountLogsIn()
    {
        const QString mobile = QStringLiteral("13900000088");
        QSignalSpy texted(&m_fixture.live().service(), &DevService::codeSent);
        QVERIFY(m_fixture.run([&] { users()->RequestVerifyCode(mobile, 100); }));
        QVERIFY(!texted.isEmpty());
        const QString code = texted.last().at(2).toString();
        QVERIFY(m_fixture.run(
            [&] { users()->Register(mobile, devseed::clientDigest(QStringLiteral("orv54321")), code); }));
        QVERIFY2(
            m_fixture.live().loginAs(mobile, QStringLiteral("orv54321")), qPrintable(m_fixture.refusals()));
        QCOMPARE(users()->currentUserInfo().curUser.phone1, mobile);
    }
};

ORV_TEST_CLASS(TestWriteBackContacts, "net");
#include "tst_writebackcontacts.moc"
