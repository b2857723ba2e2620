// What the host (the Qt client) receives from the people and team side: the
// record of an incoming message and the recent-session list, with team names
// and team custom data taken from the team cache.
#include "imservicefixture.h"

#include <im/module/service/team_service.h>
#include <im/module/service/user_service.h>
#include <im/module/session/recent_session_manager.h>
#include <im/module/session/session_manager.h>
#include <platform/sdk/wrapper/dvzclient.h>
#include <platform/sdk/wrapper/dvztalk.h>
#include <support/testregistry.h>

#include <QTemporaryDir>
#include <QtTest>

#include <limits>
#include <utility>
#include <vector>

using imtest::ImServiceFixture;

namespace {
// Adds a team to the sample data whose custom data names a task. That data is JSON text inside a
// string, and the task id in it is a string as well, while the records the host gets carry it as a
// number.
QJsonObject seedWithProjectTeam()
{
    QJsonObject seed = orvtest::DvzSdkFixture::sampleSeed();
    QJsonArray teams = seed.value("teams").toArray();
    teams.append(QJsonObject {{"tid", "9003"}, {"name", "网关项目"}, {"type", 1}, {"owner", "1001"},
        {"members", QJsonArray {"1001", "1002"}},
        {"server_custom", R"({"tCategory":0,"taskId":"4000001"})"}});
    seed.insert("teams", teams);
    return seed;
}
} // namespace

class TestHostRecords : public QObject
{
    Q_OBJECT
private slots:
    void messageRecords_data();
    void messageRecords();
    void recentSessionListTakesTeamNames();
    void recentListCalls_data();
    void recentListCalls();
    void aChatWhoseLastMessageIsAStickerKeepsItsPlace_data();
    void aChatWhoseLastMessageIsAStickerKeepsItsPlace();
    void aStickerChatIsListedAgainAfterTheNextLogin();
    void sessionIds_data();
    void sessionIds();
    void sessionChanges_data();
    void sessionChanges();
    void changesReachTheHostThroughTheSdk();
};

// A team message gets the sender's name in front of its text, a message to a person does not. The
// category and task id come from the cached team, and are 0 when the team has no custom data or is
// not in the cache; the prefix does not depend on the cache.
void TestHostRecords::messageRecords_data()
{
    QTest::addColumn<int>("toType");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("category");
    QTest::addColumn<qint64>("taskId");
    QTest::newRow("person") << 0 << "1001"
                            << "你好" << 0 << qint64(0);
    QTest::newRow("project team") << 1 << "9003"
                                  << "李娜: 你好" << 0 << qint64(4000001);
    QTest::newRow("team without custom data") << 1 << "9001"
                                              << "李娜: 你好" << 0 << qint64(0);
    QTest::newRow("team not cached") << 1 << "9999"
                                     << "李娜: 你好" << 0 << qint64(0);
}

void TestHostRecords::messageRecords()
{
    QFETCH(int, toType);
    QFETCH(QString, to);
    QFETCH(QString, text);
    QFETCH(int, category);
    QFETCH(qint64, taskId);
    // The teams have to be in the seed the fixture starts with, as the record is built from the
    // team cache.
    ImServiceFixture im(seedWithProjectTeam());
    dvz::IMMessage msg;
    msg.session_type = toType;
    msg.receiver_accid = to.toStdString();
    msg.sender_accid = "1002";
    // The message brings the sender's name with it, so no user card has to be fetched first,
    // unlike in sessionChanges().
    msg.readonly_sender_nickname = "李娜";
    msg.content = "你好";
    msg.attach = R"({"sync":1})";
    // The record is built by a direct call, with no message sent through the SDK. The second
    // argument comes back as "at_me".
    const QJsonObject record = dvz_comp::SessionManager::HostMessageRecord(msg, true);
    QCOMPARE(record.value("text").toString(), text);
    QCOMPARE(record.value("session_type").toInt(), toType);
    QCOMPARE(record.value("at_me").toBool(), true);
    QCOMPARE(record.value("attach").toString(), QStringLiteral(R"({"sync":1})"));
    QCOMPARE(record.value("tCategory").toInt(), category);
    // Read through a variant as 64 bits, since toInt() would not hold a larger task id.
    QCOMPARE(record.value("taskId").toVariant().toLongLong(), taskId);
}

namespace {
QJsonObject textMessage(int toType, const char *to, const char *from, int type, const char *body)
{
    return QJsonObject {
        {"to_type", toType}, {"to_accid", to}, {"from_id", from}, {"msg_type", type}, {"msg_body", body}};
}

// The sender's card, fetched once, as after a while in the running client.
void warmUpCard(ImServiceFixture &im, const char *account)
{
    // Session data carries only the sender's account, so the name in a summary has to come from
    // the card. Settling here makes sure it has arrived before a test compares the summary.
    dvz_comp::UserService::GetInstance()->GetUserName(account, true, true);
    QVERIFY(im.settle());
}

// The sender is 1002 throughout, and the time tag 1000 lies far in the past, which lets a test
// tell it from the current time. Message type 100 is a custom message; status 3 marks a deleted
// one in the tests below, and 6 is used for those to be kept.
dvz::SessionData sessionOf(int type, const char *id, int msgType, int status)
{
    dvz::SessionData session;
    session.id = id;
    session.type = type;
    session.msg_type = msgType;
    session.msg_status = status;
    session.msg_sender_accid = "1002";
    session.msg_content = "x";
    session.msg_timetag = 1000;
    return session;
}
} // namespace

void TestHostRecords::recentSessionListTakesTeamNames()
{
    ImServiceFixture im(seedWithProjectTeam());
    std::vector<std::pair<RecentSessionRecordList, RecentSessionRecordList>> lists;
    // Every call is kept, so the test can tell one call with both lists from two separate ones.
    dvz_ui::HostCallbacks::Get().recentList
        = [&lists](const RecentSessionRecordList &persons, const RecentSessionRecordList &teams) {
              lists.emplace_back(persons, teams);
          };
    // Three messages give three sessions: a team, a person, and a person whose last message is a
    // custom one.
    QVERIFY(dvz::Test::Inject("receive_msg", textMessage(1, "9003", "1002", 0, "周会改到三点")));
    QVERIFY(dvz::Test::Inject("receive_msg", textMessage(0, "1001", "1003", 0, "收到")));
    QVERIFY(dvz::Test::Inject("receive_msg", textMessage(0, "1001", "1002", 100, "custom")));
    QVERIFY(im.settle());
    // The answer comes later through the callback, so the fixture has to settle once more before
    // the lists are read.
    dvz_ui::RecentSessionManager::GetInstance()->LoadSessionList();
    QVERIFY(im.settle());
    QCOMPARE(lists.size(), size_t(1));
    const RecentSessionRecordList &teams = lists.front().second;
    QCOMPARE(teams.size(), size_t(1));
    QCOMPARE(QString::fromStdString(teams.front().team_name), QStringLiteral("网关项目"));
    // The cache holds the id as the text "4000001"; the host gets the number.
    QCOMPARE(teams.front().task_id, qint64(4000001));
    QCOMPARE(teams.front().type, 1);
    // No sender prefix on the list path.
    QCOMPARE(QString::fromStdString(teams.front().summary), QStringLiteral("周会改到三点"));
    const RecentSessionRecordList &people = lists.front().first;
    QCOMPARE(people.size(), size_t(1)); // the custom message's session is left out
    QCOMPARE(people.front().id, qint64(1003));
    QCOMPARE(QString::fromStdString(people.front().summary), QStringLiteral("收到"));
}

// The host is called once with both lists if at least one session remains, and not at all if none
// does. The list {2, 3} holds only sessions that are left out, so it behaves like an empty one.
void TestHostRecords::recentListCalls_data()
{
    QTest::addColumn<QList<int>>("kinds"); // 0 person, 1 team, 2 custom, 3 deleted
    QTest::addColumn<int>("calls");
    QTest::addColumn<int>("persons");
    QTest::addColumn<int>("teams");
    QTest::newRow("only custom and deleted") << QList<int> {2, 3} << 0 << 0 << 0;
    // Both persons are session 1003 and still count as 2: entries are not merged by their id.
    QTest::newRow("persons only") << QList<int> {0, 0, 3} << 1 << 2 << 0;
    QTest::newRow("teams only") << QList<int> {1, 2} << 1 << 0 << 1;
    QTest::newRow("empty list") << QList<int> {} << 0 << 0 << 0;
}

void TestHostRecords::recentListCalls()
{
    QFETCH(QList<int>, kinds);
    QFETCH(int, calls);
    ImServiceFixture im(seedWithProjectTeam());
    int called = 0;
    size_t persons = 0;
    size_t teams = 0;
    dvz_ui::HostCallbacks::Get().recentList
        = [&](const RecentSessionRecordList &p, const RecentSessionRecordList &t) {
              ++called;
              persons = p.size();
              teams = t.size();
          };
    dvz::SessionDataList list;
    for (int kind : kinds) {
        // The deleted entry is a team of the sample data with an ordinary text type, so its status
        // alone is what leaves it out.
        list.sessions.push_back(kind == 1 ? sessionOf(1, "9003", 0, 6)
                : kind == 2               ? sessionOf(0, "1002", 100, 6)
                : kind == 3               ? sessionOf(1, "9001", 0, 3)
                                          : sessionOf(0, "1003", 0, 6));
    }
    // The SDK's answer is handed over directly, and the host is called before this returns, so
    // nothing has to be awaited.
    dvz_ui::RecentSessionManager::OnQueryRecentSessionsCallback(list);
    QCOMPARE(called, calls);
    // QTEST fetches the expected value by column name, which is why these two columns have no
    // QFETCH above.
    QTEST(int(persons), "persons");
    QTEST(int(teams), "teams");
}

// The summary is chosen by the "type" inside the attachment. An empty summary in a row means that
// the session appears neither in the list nor as a change.
void TestHostRecords::aChatWhoseLastMessageIsAStickerKeepsItsPlace_data()
{
    QTest::addColumn<QString>("attach");
    QTest::addColumn<QString>("summary"); // empty: the session is not a chat's
    QTest::newRow("sticker") << R"({"type":3,"data":{"catalog":"ajmd","chartlet":"ajmd001"}})"
                             << QStringLiteral("[贴图]");
    QTest::newRow("finger-guessing") << R"({"type":1,"data":{"value":2}})" << QStringLiteral("[猜拳]");
    QTest::newRow("burn after reading")
        << R"({"type":2,"data":{"url":"https://nos.example/burn"}})" << QStringLiteral("[阅后即焚]");
    QTest::newRow("whiteboard started")
        << R"({"type":4,"data":{"flag":0}})" << QStringLiteral("我已发起了[白板演示]");
    // Has the same type 3 as the sticker but no "data" object, so the type alone does not make a
    // message a sticker.
    QTest::newRow("data for the client") << R"({"type":3,"msg":{"unreadNum":2}})" << QString();
    QTest::newRow("another kind") << R"({"type":7,"data":{}})" << QString();
    QTest::newRow("no attachment") << QString() << QString();
}

// Such a chat is listed at login (the list path) and moves with its message
// (the change path); custom messages that only carry data stay out.
void TestHostRecords::aChatWhoseLastMessageIsAStickerKeepsItsPlace()
{
    QFETCH(QString, attach);
    QFETCH(QString, summary);
    ImServiceFixture im(seedWithProjectTeam());
    std::vector<RecentSessionRecord> listed;
    std::vector<RecentSessionRecord> changed;
    dvz_ui::HostCallbacks::Get().recentList
        = [&](const RecentSessionRecordList &persons, const RecentSessionRecordList &) {
              listed.assign(persons.begin(), persons.end());
          };
    dvz_ui::HostCallbacks::Get().sessionChange
        = [&](const RecentSessionRecord &record) { changed.push_back(record); };
    dvz::SessionDataList list;
    // An ordinary session goes along in each row, so the host is called even when the custom one
    // is left out. The list then has 1 entry, otherwise 2.
    list.sessions.push_back(sessionOf(0, "1003", 0, 6));
    dvz::SessionData custom = sessionOf(0, "1002", 100, 6);
    custom.msg_attach = attach.toStdString();
    list.sessions.push_back(custom);
    dvz_ui::RecentSessionManager::OnQueryRecentSessionsCallback(list);
    // The same session goes through the change path as well; both paths must agree on whether it
    // belongs to a chat and on its summary.
    dvz_ui::RecentSessionManager::OnSessionChangeCallback(200, custom, 0);
    QCOMPARE(listed.size(), size_t(summary.isEmpty() ? 1 : 2));
    QCOMPARE(changed.size(), size_t(summary.isEmpty() ? 0 : 1));
    if (summary.isEmpty())
        return;
    // The custom session was added last and the list keeps the order given, so it is at the back.
    QCOMPARE(listed.back().id, qint64(1002));
    QCOMPARE(QString::fromStdString(listed.back().summary), summary);
    QCOMPARE(QString::fromStdString(changed.front().summary), summary);
}

// The whole trip: a sticker sent, the client ended, the account's message
// log read again at the next login; the recent chats still hold the chat.
void TestHostRecords::aStickerChatIsListedAgainAfterTheNextLogin()
{
    // Declared outside the lambda so that the folder outlives both fixtures; it is all that the
    // two logins share.
    QTemporaryDir log;
    // Each call is one run of the client: the fixture is built, used and destroyed inside, and its
    // end is the end of that client.
    const auto listedAtLogin = [&log](bool sendSticker) {
        // The login is done by hand further down. The data folder and the callback have to be set
        // before it, or the log would be read from elsewhere and the list sent at login would be
        // missed.
        ImServiceFixture im(seedWithProjectTeam(), false);
        dvz::Test::SetDataRoot(log.path().toStdString());
        std::vector<qint64> listed;
        dvz_ui::HostCallbacks::Get().recentList
            = [&listed](const RecentSessionRecordList &persons, const RecentSessionRecordList &) {
                  // Only the latest list counts, so a second call replaces the first instead of
                  // adding to it.
                  listed.clear();
                  for (const RecentSessionRecord &person : persons)
                      listed.push_back(person.id);
              };
        dvz_comp::LoginCallback::DoLogin("1001", "secret");
        im.settle();
        if (sendSticker) {
            // Made as a text message, which fills in the common fields, and then turned into a
            // sticker by its type and attachment.
            dvz::IMMessage sticker = dvz::CreateTextMessage("1003", 0, dvz::Tool::GetUuid(), "贴图", {}, 0);
            sticker.type = dvz::kDVZMsgTypeCustom;
            sticker.attach = R"({"type":3,"data":{"catalog":"ajmd","chartlet":"ajmd001"}})";
            dvz::Talk::SendMsg(sticker.ToJsonString());
            im.settle();
        }
        return listed;
    };
    // At the first login the log is still empty, and sending the sticker does not bring up the
    // list again, so nothing is listed. The second run sends nothing and can know of 1003 only
    // from the log.
    QCOMPARE(listedAtLogin(true), std::vector<qint64>());
    QCOMPARE(listedAtLogin(false), std::vector<qint64> {1003});
}

// Ids are read the way strtoll does it: leading blanks and a sign are accepted, reading stops at
// the first character that is no digit, and no digits at all give 0. So "12abc" is 12 and "abc" is
// 0.
void TestHostRecords::sessionIds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("id");
    QTest::newRow("plain") << "1002" << qint64(1002);
    QTest::newRow("leading zeros") << "007" << qint64(7);
    QTest::newRow("plus sign") << "+007" << qint64(7);
    QTest::newRow("blanks and sign") << "  -12" << qint64(-12);
    QTest::newRow("empty") << "" << qint64(0);
    QTest::newRow("no digits") << "abc" << qint64(0);
    QTest::newRow("trailing text") << "12abc" << qint64(12);
    // Larger than a signed 32-bit number can hold; cut to 32 bits it would come out as -294967295.
    QTest::newRow("beyond 32 bits") << "4000000001" << qint64(4000000001LL);
    // A number too large for 64 bits stops at the largest value instead of wrapping round, so it
    // gives the same id as the row after it.
    QTest::newRow("overflow") << "99999999999999999999" << std::numeric_limits<qint64>::max();
    QTest::newRow("largest") << "9223372036854775807" << std::numeric_limits<qint64>::max();
}

void TestHostRecords::sessionIds()
{
    QFETCH(QString, text);
    QTEST(qint64(dvz_ui::RecentSessionManager::ParseSessionId(text.toStdString())), "id");
}

void TestHostRecords::sessionChanges_data()
{
    QTest::addColumn<QString>("team");
    QTest::addColumn<int>("msgType");
    QTest::addColumn<QString>("attach");
    QTest::addColumn<QString>("summaryStart");
    QTest::addColumn<QString>("teamName");
    QTest::addColumn<int>("category");
    QTest::addColumn<qint64>("taskId");
    // The custom data is JSON text within the notice's JSON, so its quotes are escaped once more
    // and it has to be parsed a second time.
    const QString update = QStringLiteral(
        R"({"id":3,"data":{"team_info":{"server_custom":"{\"tCategory\":5,\"taskId\":\"4000077\"}"}}})");
    QTest::newRow("cached team, text") << "9003" << 0 << ""
                                       << "李娜: "
                                       << "网关项目" << 0 << qint64(4000001);
    // Custom data in the notice wins over the cached data: the task becomes 4000077 and the
    // category 5, where the cache says 4000001 and 0. The name still comes from the cache.
    QTest::newRow("team update carries new custom data") << "9003" << 5 << update << "李娜: "
                                                         << "网关项目" << 5 << qint64(4000077);
    // For a team that is not in the cache the notice's data is not used either: the name stays
    // empty and both numbers are 0.
    QTest::newRow("team update of an uncached team") << "9999" << 5 << update << "李娜: "
                                                     << "" << 0 << qint64(0);
    QTest::newRow("update without custom data keeps the cached one")
        << "9003" << 5 << R"({"id":3,"data":{"team_info":{}}})"
        << "李娜: "
        << "网关项目" << 0 << qint64(4000001);
    // An attachment that cannot be parsed is treated like one without custom data, and the change
    // still reaches the host with the cached values.
    QTest::newRow("notice that does not parse") << "9003" << 5 << "{"
                                                << "李娜: "
                                                << "网关项目" << 0 << qint64(4000001);
}

void TestHostRecords::sessionChanges()
{
    QFETCH(QString, team);
    QFETCH(int, msgType);
    QFETCH(QString, attach);
    QFETCH(QString, summaryStart);
    ImServiceFixture im(seedWithProjectTeam());
    // Without the card the summary could not start with the sender's name.
    warmUpCard(im, "1002");
    std::vector<RecentSessionRecord> changes;
    dvz_ui::HostCallbacks::Get().sessionChange
        = [&changes](const RecentSessionRecord &record) { changes.push_back(record); };
    dvz::SessionData session = sessionOf(1, "", msgType, 6);
    session.id = team.toStdString();
    session.msg_attach = attach.toStdString();
    // Taken just before the call, so a record stamped during the call cannot be earlier.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    dvz_ui::RecentSessionManager::OnSessionChangeCallback(200, session, 0);
    QCOMPARE(changes.size(), size_t(1));
    const RecentSessionRecord &record = changes.front();
    QCOMPARE(record.id, team.toLongLong());
    // Only the start is compared, because what follows the name depends on the kind of message.
    QVERIFY(QString::fromStdString(record.summary).startsWith(summaryStart));
    QTEST(QString::fromStdString(record.team_name), "teamName");
    QTEST(int(record.t_category), "category");
    QTEST(qint64(record.task_id), "taskId");
    // The moment of handling, not the message's time tag (1000).
    QVERIFY(record.time >= before);
}

void TestHostRecords::changesReachTheHostThroughTheSdk()
{
    ImServiceFixture im(seedWithProjectTeam());
    warmUpCard(im, "1002");
    std::vector<RecentSessionRecord> changes;
    // A change before the host installed its function is lost.
    QVERIFY(dvz::Test::Inject("receive_msg", textMessage(0, "1001", "1003", 0, "早")));
    QVERIFY(im.settle());
    dvz_ui::HostCallbacks::Get().sessionChange
        = [&changes](const RecentSessionRecord &record) { changes.push_back(record); };
    // Of these two messages only the team's is reported; the custom one has no attachment that
    // makes it part of a chat. One change in all is expected.
    QVERIFY(dvz::Test::Inject("receive_msg", textMessage(1, "9003", "1002", 0, "下午开会")));
    QVERIFY(dvz::Test::Inject("receive_msg", textMessage(0, "1001", "1002", 100, "custom")));
    QVERIFY(im.settle());
    QCOMPARE(changes.size(), size_t(1));
    QCOMPARE(changes.front().id, qint64(9003));
    QCOMPARE(QString::fromStdString(changes.front().summary), QStringLiteral("李娜: 下午开会"));
    // Deleting goes to the SDK with the full decimal id.
    dvz_ui::RecentSessionManager::GetInstance()->DeleteRecentSession(0, 4000000001LL);
    QVERIFY(im.settle());
    const QJsonArray calls = dvz::Test::QueryArray("calls:dvz_session_delete_recent_session_async");
    QCOMPARE(calls.size(), 1);
    // The id is sent as text. A step through 32 bits on the way would have turned it into another
    // number.
    QCOMPARE(calls.first().toObject().value("id").toString(), QStringLiteral("4000000001"));
}

ORV_TEST_CLASS(TestHostRecords);
#include "tst_hostrecords.moc"
