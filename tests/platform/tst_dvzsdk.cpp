/*
 * Exercises the dvz SDK wrapper end to end against a simulated service, from login and messaging
 * to teams, media, audio, calls and whiteboards. A typical test seeds the service, logs an account
 * in, makes wrapper calls or injects service events, calls settle() so that pending answers
 * arrive, and then compares what the callbacks saw with what the service recorded. The fixture is
 * built anew and seeded before every test run, and torn down after it. Several tests play a
 * program restart as a reset of the service, the same seed and a new login, while the files under
 * the fixture's data root stay. Functions ending in _data supply the rows for the test of the same
 * name.
 */
#include <platform/kitdb/sqlitedb.h>
#include <platform/sdk/api/dvzapi.h>
#include <platform/sdk/wrapper/dvzclient.h>
#include <platform/sdk/wrapper/dvzloader.h>
#include <platform/sdk/wrapper/dvztalk.h>
#include <platform/sdk/wrapper/dvzteam.h>
#include <platform/sdk/wrapper/dvztest.h>
#include <platform/sdk/wrapper/dvzvchat.h>
#include <support/dvzsdkfixture.h>
#include <support/testregistry.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <mutex>
#include <thread>

using orvtest::DvzSdkFixture;

namespace {
// Logs in as account and waits for the final step; the steps seen.
QList<QPair<int, int>> login(
    DvzSdkFixture &sdk, const std::string &account, const std::string &password = "pw")
{
    // Filled by reference from the login callback, so the list is complete only once settle() has
    // returned.
    QList<QPair<int, int>> steps;
    // The callback comes once per login step, not once per login. A good login starts with (1,
    // 200) and ends with (3, 200); an unknown account ends with (2, 302).
    dvz::Client::Login("key", account, password, [&](const dvz::LoginRes &res) {
        steps.append({res.login_step, res.res_code});
    });
    sdk.settle();
    return steps;
}

// Builds a text message with a new uuid each time, so a test can find its own message again by
// client_msg_id. No sender is set here: after a send the log names the logged-in account, and
// tests that play a received message fill in sender_accid themselves.
dvz::IMMessage text(const std::string &to, const std::string &body, int type = dvz::kDVZSessionTypeP2P)
{
    return dvz::CreateTextMessage(to, type, dvz::Tool::GetUuid(), body, {}, 0);
}

// What the raw C callbacks saw: the thread they ran on.
std::atomic<bool> g_rawOnSdkThread {false};
// Both values are atomic because the SDK's thread writes them while the test's thread reads them.
std::atomic<int> g_rawCalls {0};
// A plain function, since the C entry takes a function pointer and can carry no captures; that is
// why its results go to globals.
void RawReceive(const char *, const void *)
{
    // The flag is stored before the counter goes up, so a reader that sees the new count also sees
    // the flag belonging to that call.
    g_rawOnSdkThread = QThread::currentThread() != QCoreApplication::instance()->thread();
    ++g_rawCalls;
}
} // namespace

// Qt Test runs every private slot as a test, apart from init(), cleanup() and the _data functions.
// A test with a _data partner runs once per row, and init() and cleanup() surround each row, so
// rows share no fixture.
class TestDvzSdk : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loginStepsAndFinalCode_data();
    void loginStepsAndFinalCode();
    void reloginAnswersByTheAccount_data();
    void reloginAnswersByTheAccount();
    void seedFileIsReadAtLogin();
    void sentMessageLandsInLogSessionThenAck();
    void sendBeforeLoginFails();
    void fileSendReportsProgressBeforeAckAndCanBeStopped();
    void simulatedPeerReadsTypesAndAnswers();
    void teamPeerAnswersInTeamAndDisconnectStopsSends();
    void seededPeersSpeakUpAfterLogin_data();
    void seededPeersSpeakUpAfterLogin();
    void injectedEventsRunOnSdkThreadAndReachHandlersOnGuiThread();
    void recallOwnRecentMessageOnly_data();
    void recallOwnRecentMessageOnly();
    void flushWaitsForDelayedAnswers();
    void cleanupDropsPendingAnswers();
    void missingEntryIsLoggedAndFails();
    void theCallRecordKeepsTheNewestCalls();
    void messageLogSurvivesNewLogin();
    void aLogOfTheFormerKeyIsRekeyedNothingLost_data();
    void aLogOfTheFormerKeyIsRekeyedNothingLost();
    void teamChangesSurviveANewLogin();
    void seededConversationsAreTheAccountsRecentSessions();
    void teamChangesAreToldInTheTeamChat();
    void receiptsAndReadState();
    void teamQueriesAndAnnouncementPush();
    void aTeamTheServiceMadeLaterIsReadFromTheSeedFile();
    void nameCardsAndFriends();
    void eachLoginPushesTheWholeFriendList();
    void mediaDownloadCopiesSeededFile();
    void answeredApplicationComesNotAgain_data();
    void answeredApplicationComesNotAgain();
    void downloadFindsALocalServiceFileOnAnyPort_data();
    void downloadFindsALocalServiceFileOnAnyPort();
    void receivedMediaStaysInTheSdksOwnFolders_data();
    void receivedMediaStaysInTheSdksOwnFolders();
    void audioPlaysForItsDurationAndCaptureWritesFile();
    void callEventsDevicesAndFrames();
    void whiteboardStartAckAndNotices();
    void systemMessagesKeptAnsweredAndDeleted();

private:
    // Owned here and alive for one test run or one data row only; tests pass it to login() by
    // reference.
    std::unique_ptr<DvzSdkFixture> m_sdk;
};

// The tests lean on the sample seed: accounts 1001 to 1003, team 9001 with these three as members
// and 1001 as its owner, and peer 1002, who answers messages. Changing the seed changes the counts
// and names compared further down.
void TestDvzSdk::init()
{
    // make_unique builds the new fixture before the assignment drops an old one. As cleanup() has
    // already emptied the pointer, the old fixture is gone before the next is made.
    m_sdk = std::make_unique<DvzSdkFixture>();
    QVERIFY(dvz::Test::Seed(DvzSdkFixture::sampleSeed()));
}

void TestDvzSdk::cleanup()
{
    m_sdk.reset();
}

// Success ends at step 3 and a refusal at step 2. An unknown account and an empty token get the
// same code, 302, so a caller can't tell them apart by the answer.
void TestDvzSdk::loginStepsAndFinalCode_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    // 0 leaves the verdict to the service; another value is forced as the answer of the next
    // login.
    QTest::addColumn<int>("setCode");
    QTest::addColumn<int>("finalStep");
    QTest::addColumn<int>("finalCode");
    QTest::newRow("seeded account") << "1001"
                                    << "pw" << 0 << 3 << 200;
    QTest::newRow("unknown account") << "4242"
                                     << "pw" << 0 << 2 << 302;
    QTest::newRow("empty token") << "1001"
                                 << "" << 0 << 2 << 302;
    QTest::newRow("service answers 408") << "1001"
                                         << "pw" << 408 << 2 << 408;
}

void TestDvzSdk::loginStepsAndFinalCode()
{
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(int, setCode);
    QFETCH(int, finalStep);
    QFETCH(int, finalCode);
    // Called for a nonzero code only, so that the rows with 0 test the service's own decision.
    if (setCode)
        dvz::Test::SetNextResult("dvz_client_login", setCode);
    const auto steps = login(*m_sdk, account.toStdString(), password.toStdString());
    // Checked before first() and last(), which must not be called on an empty list.
    QVERIFY(!steps.isEmpty());
    // Step 1 reports 200 even for a login that is refused afterwards, so only the last step tells
    // the outcome.
    QCOMPARE(steps.first(), qMakePair(1, 200));
    QCOMPARE(steps.last(), qMakePair(finalStep, finalCode));
    QCOMPARE(dvz::Test::QueryObject("login").value("logged_in").toBool(), finalCode == 200);
    // The password never reaches the call records.
    const QJsonObject call = dvz::Test::Calls("dvz_client_login").last().toObject();
    QVERIFY(!call.contains("password"));
    // The record tells only whether a password was given: the row with the empty token must show
    // false, the others true.
    QCOMPARE(call.value("has_password").toBool(), !password.isEmpty());
}

void TestDvzSdk::reloginAnswersByTheAccount_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<int>("code");
    QTest::newRow("a seeded account comes back") << "1001" << 200;
    QTest::newRow("an account the service does not know stays out") << "4242" << 302;
}

// The link dropped and came back: the SDK logs the account in again by
// itself, and says so through the relogin callback.
void TestDvzSdk::reloginAnswersByTheAccount()
{
    QFETCH(QString, account);
    QFETCH(int, code);
    // The refused row logs in too. Its login fails with 302, and the relogin that follows is still
    // made for that account and refused in the same way.
    login(*m_sdk, account.toStdString());
    QList<int> answers;
    // Registered after the first login, so the list holds only what the relogin reports.
    dvz::Client::RegReloginCb([&answers](const dvz::LoginRes &res) { answers << res.res_code; });
    dvz::Client::Relogin();
    QVERIFY(m_sdk->settle());
    // Compares the whole list: the relogin callback comes once, with the final code, and not once
    // per step as the login callback does.
    QTRY_COMPARE(answers, QList<int> {code});
    QCOMPARE(dvz::Test::QueryObject("login").value("logged_in").toBool(), code == 200);
    // The callback holds a reference to the local list, so it has to be taken back before the
    // function returns.
    dvz::Client::RegReloginCb(nullptr);
}

void TestDvzSdk::seedFileIsReadAtLogin()
{
    // Drops the seed that init() put in, so account 5001 can come from the file alone.
    dvz::Test::Reset(false);
    QTemporaryDir dir;
    const QString path = dir.filePath("im_seed.json");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        R"({"accounts":[{"accid":"5001","name":"赵敏","icon":"","sign":"","gender":2,"mobile":"","email":""}],
        "friends":[],"teams":[],"peers":[{"accid":"5001","replies":true,"typing":false}]})");
    // Closed before the login, so that the buffered text is on disk when the file is read.
    file.close();
    // The variable has to be set before the login, which is when the file it names is read. It is
    // process-wide, so it is unset right after the login to keep later tests away from this file.
    qputenv("DVZ_SEED_FILE", path.toUtf8());
    const auto steps = login(*m_sdk, "5001", "token");
    qunsetenv("DVZ_SEED_FILE");
    QCOMPARE(steps.last(), qMakePair(3, 200));
    std::list<dvz::UserNameCard> cards;
    dvz::User::GetUserNameCard({"5001"}, [&](const std::list<dvz::UserNameCard> &c) { cards = c; });
    QVERIFY(m_sdk->settle());
    // The name card proves that the file's content was taken over, not merely that the login
    // passed.
    QCOMPARE(cards.size(), size_t(1));
    QCOMPARE(QString::fromStdString(cards.front().name), QStringLiteral("赵敏"));
}

// Follows one message through four places: the session change, the acknowledgement, the message
// log and the list of recent sessions.
void TestDvzSdk::sentMessageLandsInLogSessionThenAck()
{
    login(*m_sdk, "1001");
    QStringList order;
    dvz::SendMessageArc arc;
    dvz::Session::RegChangeCb([&](int code, const dvz::SessionData &data, int) {
        // Only successful changes of this conversation count, so that a change of another session
        // can't disturb the order compared below.
        if (code == 200 && data.id == "1003")
            order << QStringLiteral("session");
    });
    dvz::Talk::RegSendMsgCb([&](const dvz::SendMessageArc &a) {
        order << QStringLiteral("ack");
        arc = a;
    });
    // Kept in a variable because its client_msg_id is compared with the acknowledgement, which is
    // how a sender matches an answer to its message.
    const dvz::IMMessage msg = text("1003", "你好");
    QVERIFY(dvz::Talk::SendMsg(msg.ToJsonString()));
    QVERIFY(m_sdk->settle());
    // The session is updated before the acknowledgement arrives, so an interface can rely on the
    // conversation being listed when the ack comes in.
    QCOMPARE(order, QStringList({"session", "ack"}));
    QCOMPARE(arc.rescode, 200);
    QCOMPARE(arc.msg_id, msg.client_msg_id);
    QCOMPARE(arc.talk_id, std::string("1003"));
    QVERIFY(arc.msg_timetag > 0);

    dvz::QueryMsglogResult log;
    dvz::MsgLog::QueryMsgAsync(
        "1003", 0, 20, 0, [&](int code, const std::string &, int, const dvz::QueryMsglogResult &r) {
            QCOMPARE(code, 200);
            log = r;
        });
    dvz::SessionDataList sessions;
    dvz::Session::QueryAllRecentSessionAsync([&](int, const dvz::SessionDataList &list) { sessions = list; });
    // One settle() serves both queries, as neither needs the other's result.
    QVERIFY(m_sdk->settle());
    QCOMPARE(log.count, 1);
    QCOMPARE(log.msglogs.front().content, std::string("你好"));
    // text() sets no sender; the account that was logged in at the time of sending appears here.
    QCOMPARE(log.msglogs.front().sender_accid, std::string("1001"));
    QCOMPARE(log.msglogs.front().status, int(dvz::kDVZMsgLogStatusSent));
    QCOMPARE(sessions.count, 1);
    QCOMPARE(sessions.sessions.front().msg_content, std::string("你好"));
    // The account's own message doesn't count as unread.
    QCOMPARE(sessions.sessions.front().unread_count, 0);
}

// A send without a login is accepted by the call and refused later: SendMsg returns true, and the
// failure comes only through the acknowledgement. Callers must therefore not take the return value
// for delivery.
void TestDvzSdk::sendBeforeLoginFails()
{
    int code = 0;
    dvz::Talk::RegSendMsgCb([&](const dvz::SendMessageArc &a) { code = a.rescode; });
    QVERIFY(dvz::Talk::SendMsg(text("1002", "too early").ToJsonString()));
    QVERIFY(m_sdk->settle());
    QCOMPARE(code, int(dvz::kDVZResRoomLocalNeedRequestAgain));
    // The refused message leaves no trace in the service's message list.
    QVERIFY(dvz::Test::QueryArray("messages").isEmpty());
}

void TestDvzSdk::fileSendReportsProgressBeforeAckAndCanBeStopped()
{
    login(*m_sdk, "1001");
    QStringList events;
    int code = 0;
    dvz::Talk::RegSendMsgCb([&](const dvz::SendMessageArc &a) {
        events << QStringLiteral("ack");
        code = a.rescode;
    });
    dvz::FileAttach attach;
    attach.name = "报告.pdf";
    attach.ext = ".pdf";
    // The progress is reckoned from this size, in quarters: 4000 gives reports at 1000, 2000, 3000
    // and 4000.
    attach.size = 4000;
    const dvz::IMMessage file = dvz::CreateFileMessage("1003", 0, dvz::Tool::GetUuid(), attach, "", {}, 0);
    // The progress callback belongs to this one send, while the acknowledgement goes to the
    // callback registered for all sends. Both write to the same list, which shows their order.
    QVERIFY(dvz::Talk::SendMsg(file.ToJsonString(), "",
        [&](int64_t done, int64_t total) { events << QStringLiteral("%1/%2").arg(done).arg(total); }));
    QVERIFY(m_sdk->settle());
    QCOMPARE(events, QStringList({"1000/4000", "2000/4000", "3000/4000", "4000/4000", "ack"}));
    QCOMPARE(code, 200);

    // A slow send stopped half-way is acknowledged as cancelled.
    dvz::Test::SetDelay("dvz_talk_send_msg", 100);
    // A new uuid, so that the stop below hits this message and not the one already acknowledged.
    const dvz::IMMessage second = dvz::CreateFileMessage("1003", 0, dvz::Tool::GetUuid(), attach, "", {}, 0);
    dvz::Talk::SendMsg(second.ToJsonString());
    // Called before settle(), while the delayed send is still waiting; the message is named by its
    // id and its type.
    dvz::Talk::StopSendMsg(second.client_msg_id, second.type);
    QVERIFY(m_sdk->settle());
    // The variable still held 200 from the first send, so the new value can only come from the
    // acknowledgement of the second.
    QCOMPARE(code, int(dvz::kDVZResInOperation));
}

// Writing to peer 1002 sets off a chain that settle() waits for in full: the peer reads the
// message, shows that it is typing, and answers. Sends to 1003 elsewhere bring an acknowledgement
// and no reply.
void TestDvzSdk::simulatedPeerReadsTypesAndAnswers()
{
    login(*m_sdk, "1001");
    QStringList events;
    dvz::IMMessage reply;
    dvz::MsgLog::RegMessageStatusChangedCb([&](const dvz::MessageStatusChangedResult &r) {
        // The list is tested for emptiness before front(). Other status changes are passed over,
        // so only the receipt adds "read".
        if (!r.results.empty() && r.results.front().status == dvz::kDVZMsgLogStatusReceipt)
            events << QStringLiteral("read");
    });
    dvz::SystemMsg::RegSysmsgCb([&](const dvz::SysMessage &m) {
        // Typing comes as a system message of type 100 with exactly this attachment; other system
        // messages are not counted here.
        if (m.type == 100 && m.attach == "{\"id\":\"1\"}")
            events << QStringLiteral("typing");
    });
    dvz::Talk::RegReceiveCb([&](const dvz::IMMessage &m) {
        events << QStringLiteral("reply");
        reply = m;
    });
    const dvz::IMMessage msg = text("1002", "在吗");
    dvz::Talk::SendMsg(msg.ToJsonString());
    QVERIFY(m_sdk->settle());
    QCOMPARE(events, QStringList({"read", "typing", "reply"}));
    QCOMPARE(reply.sender_accid, std::string("1002"));
    // The simulated peer echoes the text behind a fixed prefix, so the reply shows which message
    // it answers.
    QCOMPARE(QString::fromStdString(reply.content), QStringLiteral("收到：在吗"));
    QCOMPARE(reply.readonly_sender_nickname, std::string("李娜"));

    // The read mark covers the sent message; the peer's reply is unread.
    const QJsonArray messages = dvz::Test::QueryArray("messages");
    for (const QJsonValue &v : messages) {
        const dvz::IMMessage m = dvz::IMMessage::FromJson(v.toObject());
        // The log now holds two messages, the sent one and the reply, and only the sent one can
        // have been read by the peer.
        if (m.client_msg_id == msg.client_msg_id)
            QVERIFY(dvz::MsgLog::QueryMessageBeReaded(m));
    }
    const QJsonArray sessions = dvz::Test::QueryArray("sessions");
    QCOMPARE(sessions.size(), 1);
    // One and not two: the peer's reply is unread, while the sent message never counts.
    QCOMPARE(sessions.first().toObject().value("unread_count").toInt(), 1);
}

void TestDvzSdk::teamPeerAnswersInTeamAndDisconnectStopsSends()
{
    login(*m_sdk, "1001");
    dvz::IMMessage reply;
    dvz::Talk::RegReceiveCb([&](const dvz::IMMessage &m) { reply = m; });
    int code = 0;
    dvz::Talk::RegSendMsgCb([&](const dvz::SendMessageArc &a) { code = a.rescode; });
    // The session type must be given, because text() makes a person-to-person message by default
    // and 9001 is a team.
    dvz::Talk::SendMsg(text("9001", "大家好", dvz::kDVZSessionTypeTeam).ToJsonString());
    QVERIFY(m_sdk->settle());
    QCOMPARE(code, 200);
    QCOMPARE(reply.session_type, int(dvz::kDVZSessionTypeTeam));
    // In a team message the receiver is the team and not the account that gets it. The
    // conversation is therefore 9001 too, although the sender is 1002.
    QCOMPARE(reply.receiver_accid, std::string("9001"));
    QCOMPARE(reply.sender_accid, std::string("1002"));
    QCOMPARE(reply.local_talk_id, std::string("9001"));

    dvz::Test::Inject("disconnect");
    QVERIFY(m_sdk->settle());
    dvz::Talk::SendMsg(text("1003", "lost").ToJsonString());
    QVERIFY(m_sdk->settle());
    // A send after the link dropped gets the same code as a send before any login.
    QCOMPARE(code, int(dvz::kDVZResRoomLocalNeedRequestAgain));
    // Puts the account back online without a new login call; the send that follows directly
    // already succeeds.
    dvz::Test::Inject("relogin_result", {{"code", 200}});
    dvz::Talk::SendMsg(text("1003", "back").ToJsonString());
    QVERIFY(m_sdk->settle());
    QCOMPARE(code, 200);
}

// The rows vary where a seeded peer speaks. An empty target means the account itself, and the
// conversation is then named after the peer.
void TestDvzSdk::seededPeersSpeakUpAfterLogin_data()
{
    QTest::addColumn<QString>("peer");
    QTest::addColumn<QString>("to");
    // 1 lets the peer speak almost at once; -1 keeps seeded peers from speaking at all.
    QTest::addColumn<int>("setDelay");
    QTest::addColumn<QString>("session"); // "" nothing arrives
    QTest::newRow("in a team of both") << "1002"
                                       << "9001" << 1 << "9001";
    QTest::newRow("to the account") << "1003"
                                    << "" << 1 << "1003";
    // Team 9100 is made by the test with 1001 and 1003 as members, so 1002 has no place there and
    // its words are dropped.
    QTest::newRow("in a team the peer is not in") << "1002"
                                                  << "9100" << 1 << "";
    QTest::newRow("peers kept quiet") << "1002"
                                      << "9001" << -1 << "";
}

void TestDvzSdk::seededPeersSpeakUpAfterLogin()
{
    QFETCH(QString, peer);
    QFETCH(QString, to);
    QFETCH(int, setDelay);
    QFETCH(QString, session);
    QJsonObject seed = DvzSdkFixture::sampleSeed();
    // The array is copied, extended and put back, because inserting a new array under "teams"
    // would otherwise lose team 9001.
    QJsonArray teams = seed.value("teams").toArray();
    teams.append(QJsonObject {{"tid", "9100"}, {"name", "总经办"}, {"owner", "1001"}, {"type", 1},
        {"members", QJsonArray {"1001", "1003"}}});
    seed.insert("teams", teams);
    // Replaces the sample's peers altogether, so the peer of the row is the only one that could
    // speak.
    seed.insert("peers",
        QJsonArray {QJsonObject {
            {"accid", peer}, {"says", "联调环境好了"}, {"says_to", to}, {"says_in_ms", 3600000}}});
    QVERIFY(dvz::Test::Seed(seed));
    // The seeded hour is replaced by the test's delay: Flush waits for it.
    dvz::Test::SetDelay("peer_says", setDelay);
    QList<dvz::IMMessage> received;
    // Registered before the login, since the peer's message is set off by the login and may arrive
    // soon after it.
    dvz::Talk::RegReceiveCb([&](const dvz::IMMessage &m) { received.append(m); });
    login(*m_sdk, "1001");
    QVERIFY(m_sdk->settle());
    // The silent rows end here; the checks below call first(), which needs an element.
    if (session.isEmpty()) {
        QVERIFY(received.isEmpty());
        return;
    }
    QCOMPARE(received.size(), 1);
    QCOMPARE(QString::fromStdString(received.first().local_talk_id), session);
    QCOMPARE(QString::fromStdString(received.first().sender_accid), peer);
    QCOMPARE(QString::fromStdString(received.first().content), QStringLiteral("联调环境好了"));
}

// Shows both sides of the thread boundary. A callback registered directly with the C entry runs on
// the SDK's thread, whereas the wrapper hands its events over to the GUI thread, so handlers
// registered through it may touch GUI objects.
void TestDvzSdk::injectedEventsRunOnSdkThreadAndReachHandlersOnGuiThread()
{
    login(*m_sdk, "1001");
    // A raw registration sees the SDK's own thread.
    auto raw
        = dvz::Loader::Get<decltype(&dvz_talk_reg_receive_cb)>(dvz::Library::Dvz, "dvz_talk_reg_receive_cb");
    QVERIFY(raw);
    // The counter is a global, so it is set to zero before the one event counted here.
    g_rawCalls = 0;
    raw("", &RawReceive, nullptr);
    QVERIFY(dvz::Test::Inject("receive_msg",
        {{"to_type", 0}, {"from_id", "1003"}, {"msg_type", 0}, {"msg_body", "raw"},
            {"client_msg_id", "raw-1"}}));
    QVERIFY(m_sdk->settle());
    QCOMPARE(int(g_rawCalls), 1);
    QVERIFY(g_rawOnSdkThread);

    // Through the wrapper the handlers run on the GUI thread, in order.
    QStringList seen;
    // Starts true and can only fall to false, so a single handler on a wrong thread is enough to
    // fail the check at the end.
    bool allOnGui = true;
    auto onGui
        = [&] { allOnGui = allOnGui && QThread::currentThread() == QCoreApplication::instance()->thread(); };
    dvz::Talk::RegReceiveCb([&](const dvz::IMMessage &m) {
        onGui();
        seen << QStringLiteral("msg:") + QString::fromStdString(m.content);
    });
    dvz::MsgLog::RegMessageStatusChangedCb([&](const dvz::MessageStatusChangedResult &r) {
        onGui();
        // The time given to the injected receipt, 1234, comes back as the message time of the
        // first result.
        seen << QStringLiteral("receipt:") + QString::number(r.results.front().msg_timetag);
    });
    dvz::Talk::RegRecallMsgsCallback([&](int code, const std::list<dvz::RecallMsgNotify> &list) {
        onGui();
        seen << QStringLiteral("recall:%1:%2").arg(code).arg(QString::fromStdString(list.front().msg_id));
    });
    dvz::Test::Inject("receive_msg",
        {{"to_type", 0}, {"from_id", "1003"}, {"msg_type", 0}, {"msg_body", "one"},
            {"client_msg_id", "m-1"}});
    // The three events are injected without waiting in between, which lets the comparison show
    // that the order survives the hand-over between threads. The recall has to come after the
    // message it names.
    dvz::Test::Inject("receipt", {{"session_id", "1003"}, {"time", 1234}});
    dvz::Test::Inject("recall", {{"msg_id", "m-1"}, {"notify", "撤回"}});
    QVERIFY(m_sdk->settle());
    QCOMPARE(seen, QStringList({"msg:one", "receipt:1234", "recall:200:m-1"}));
    QVERIFY(allOnGui);
    // The recalled message left the log.
    for (const QJsonValue &v : dvz::Test::QueryArray("messages"))
        QVERIFY(v.toObject().value("client_msg_id").toString() != QLatin1String("m-1"));
    // An event name the service does not know is refused by the return value, so a misspelt name
    // in a test shows up only where that value is checked.
    QVERIFY(!dvz::Test::Inject("no_such_event"));
}

// The rule under test has two parts: the message must be the account's own, and it must be recent.
// One minute (60000 ms) passes and three minutes (180000 ms) give 508; another's message gives 403
// even after one second.
void TestDvzSdk::recallOwnRecentMessageOnly_data()
{
    QTest::addColumn<qint64>("laterMs");
    QTest::addColumn<bool>("own");
    QTest::addColumn<int>("code");
    QTest::newRow("own, one minute later") << qint64(60 * 1000) << true << 200;
    QTest::newRow("own, three minutes later") << qint64(3 * 60 * 1000) << true << 508;
    QTest::newRow("someone else's") << qint64(1000) << false << 403;
}

void TestDvzSdk::recallOwnRecentMessageOnly()
{
    QFETCH(qint64, laterMs);
    QFETCH(bool, own);
    QFETCH(int, code);
    // A fixed clock makes the message's age exactly laterMs, however long the test itself takes.
    const qint64 start = 1700000000000;
    dvz::Test::SetTime(start);
    login(*m_sdk, "1001");
    dvz::IMMessage msg = text("1003", "oops");
    if (own) {
        dvz::Talk::SendMsg(msg.ToJsonString());
    } else {
        // Turned round to look like a message from 1003 to the account, and injected as received
        // instead of being sent.
        msg.sender_accid = "1003";
        msg.receiver_accid = "1001";
        dvz::Test::Inject("receive_msg", msg.ToJson());
    }
    // The message must be stamped with the start time, so it is settled before the clock moves on.
    QVERIFY(m_sdk->settle());
    dvz::Test::SetTime(start + laterMs);
    int answer = 0;
    std::list<dvz::RecallMsgNotify> notices;
    dvz::Talk::RecallMsg(
        msg, "test notify when recall", [&](int c, const std::list<dvz::RecallMsgNotify> &n) {
            answer = c;
            notices = n;
        });
    QVERIFY(m_sdk->settle());
    QCOMPARE(answer, code);
    // A notice comes only with a successful recall; a refused one answers with an empty list.
    QCOMPARE(notices.size(), size_t(code == 200 ? 1 : 0));
    // A refused recall leaves the message in the log, a successful one takes it out.
    QCOMPARE(dvz::Test::QueryArray("messages").size(), code == 200 ? 0 : 1);
}

// Checks the ground the other tests stand on: settle() does not return while an answer is still
// held back by a delay.
void TestDvzSdk::flushWaitsForDelayedAnswers()
{
    dvz::Test::SetDelay("dvz_team_query_all_my_teams_info_async", 80);
    login(*m_sdk, "1001");
    // -1 can't be a team count, so it tells a callback that never came from an answer with no
    // teams.
    int count = -1;
    dvz::Team::QueryAllMyTeamsInfoAsync([&](int c, const std::list<dvz::TeamInfo> &) { count = c; });
    QVERIFY(m_sdk->settle());
    // Account 1001 is in one seeded team, 9001.
    QCOMPARE(count, 1);
}

void TestDvzSdk::cleanupDropsPendingAnswers()
{
    login(*m_sdk, "1001");
    // The peer's answer is put off by 3600000 ms, an hour, so it is certainly still pending when
    // the client is cleaned up.
    dvz::Test::SetDelay("peer", 60 * 60 * 1000);
    int acks = 0;
    int replies = 0;
    dvz::Talk::RegSendMsgCb([&](const dvz::SendMessageArc &) { ++acks; });
    dvz::Talk::RegReceiveCb([&](const dvz::IMMessage &) { ++replies; });
    dvz::Talk::SendMsg(text("1002", "bye").ToJsonString());
    // Polls for the acknowledgement instead of calling settle(), which would wait for the peer's
    // answer an hour away.
    QTRY_COMPARE(acks, 1);
    dvz::Client::Cleanup();
    QVERIFY(dvz::Test::Flush(1000)); // the peer's answer an hour away is gone
    // Delivers whatever was already queued for this thread, so that zero replies means the answer
    // was dropped and not merely undelivered.
    QCoreApplication::processEvents();
    QCOMPARE(replies, 0);
    QCOMPARE(dvz::Test::QueryObject("login").value("logged_in").toBool(), false);
}

void TestDvzSdk::missingEntryIsLoggedAndFails()
{
    // ignoreMessage has to come before the call that warns. The text must match to the last
    // character, including the space and the line break, and the test fails if the warning does
    // not come.
    QTest::ignoreMessage(QtWarningMsg, "function [ dvz_no_such_entry ] not found \n");
    QVERIFY(!dvz::Loader::Resolve(dvz::Library::Dvz, "dvz_no_such_entry"));

    // Without the library every call fails, and says which entry it missed.
    QTemporaryDir empty;
    // An empty folder stands for a missing installation. The calls return false after the warning
    // and don't crash.
    dvz::Loader::SetLibraryFolder(empty.path());
    QTest::ignoreMessage(QtWarningMsg, "function [ dvz_client_init ] not found \n");
    QVERIFY(!dvz::Client::Init("key", "Darivaz", "", dvz::SDKConfig()));
    QTest::ignoreMessage(QtWarningMsg, "function [ dvz_http_init ] not found \n");
    QVERIFY(!dvz::Http::Init());
    // Goes back to the usual lookup; the successful Init right after shows that an earlier failure
    // is not remembered.
    dvz::Loader::SetLibraryFolder(QString());
    QVERIFY(dvz::Http::Init());

    // A program away from its libraries finds them through DVZ_SDK_DIR.
    const QString beside = dvz::Loader::LibraryFolder();
    qputenv("DVZ_SDK_DIR", empty.path().toUtf8());
    // The variable takes precedence over the usual folder as soon as it is set.
    QCOMPARE(dvz::Loader::LibraryFolder(), empty.path());
    qunsetenv("DVZ_SDK_DIR");
    // Once it is unset the former folder is back, so the variable is read at each call and not
    // kept.
    QCOMPARE(dvz::Loader::LibraryFolder(), beside);
}

void TestDvzSdk::theCallRecordKeepsTheNewestCalls()
{
    // A client running for days calls the layer without end: the record the test entries read
    // keeps the newest calls, in order, and forgets the oldest.
    login(*m_sdk, "1001");
    // Empties the record, so that the calls made by the login don't take up room in the count
    // below.
    dvz::Test::Reset(true);
    const int limit = 10000;
    // Makes 10005 calls with the ids 0 to 10004. The limit is 10000, so the five oldest, 0 to 4,
    // fall out, leaving 5 as the first and 10004 as the last.
    for (int i = 0; i < limit + 5; ++i)
        dvz::Session::SetUnreadCountZeroAsync(dvz::kDVZSessionTypeP2P, std::to_string(i), {});
    m_sdk->settle();
    const QJsonArray all = dvz::Test::QueryArray("calls");
    QCOMPARE(all.size(), limit);
    const QJsonArray zeroed = dvz::Test::Calls("dvz_session_set_unread_count_zero_async");
    // The same number as the whole record, which shows that no other kind of call slipped in.
    QCOMPARE(zeroed.size(), limit);
    QCOMPARE(zeroed.first().toObject().value("id").toString(), QString("5"));
    QCOMPARE(zeroed.last().toObject().value("id").toString(), QString::number(limit + 4));
    dvz::Test::Reset(true);
    QVERIFY(dvz::Test::QueryArray("calls").isEmpty());
}

void TestDvzSdk::messageLogSurvivesNewLogin()
{
    login(*m_sdk, "1001");
    dvz::Talk::SendMsg(text("1003", "kept").ToJsonString());
    QVERIFY(m_sdk->settle());
    // The log lies under the data root by program name and then by account, so each account has a
    // file of its own.
    QVERIFY(QFile::exists(m_sdk->dataRoot() + "/Darivaz/1001/dvz_msglog.db"));
    // A new run: the service forgets everything but the account's log file.
    dvz::Test::Reset(false);
    dvz::Test::Seed(DvzSdkFixture::sampleSeed());
    login(*m_sdk, "1001");
    const QJsonArray messages = dvz::Test::QueryArray("messages");
    // The message can come from the log file alone, as the reset cleared the service and the seed
    // brings no conversation.
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().toObject().value("msg_body").toString(), QStringLiteral("kept"));
    QCOMPARE(dvz::Test::QueryArray("sessions").size(), 1);
}

// The two rows cover where the former key came from: the database key the client configured or,
// when there was none, the account's id.
void TestDvzSdk::aLogOfTheFormerKeyIsRekeyedNothingLost_data()
{
    QTest::addColumn<QString>("databaseKey");
    QTest::addColumn<QString>("formerKey");
    QTest::newRow("the client's database key") << "Dvzlkey"
                                               << "Dvzlkey";
    QTest::newRow("no database key: the account") << ""
                                                  << "1001";
}

// A log an earlier version keyed with the program's key alone is read
// once with it and re-keyed for this user and account: its messages stay,
// the former key no longer opens it, nor does another account's login.
void TestDvzSdk::aLogOfTheFormerKeyIsRekeyedNothingLost()
{
    QFETCH(QString, databaseKey);
    QFETCH(QString, formerKey);
    dvz::SDKConfig config;
    config.database_encrypt_key = databaseKey.toStdString();
    // The key is part of the SDK's configuration, so the client is initialised again with it
    // before anything opens the log.
    QVERIFY(dvz::Client::Init("key", "Darivaz", "", config));
    // A guard and not a last line, because a failed QVERIFY returns at once and later tests would
    // then run with this row's key.
    const auto restore = qScopeGuard([] { dvz::Client::Init("key", "Darivaz", "", dvz::SDKConfig()); });
    const QString folder = m_sdk->dataRoot() + "/Darivaz/1001/";
    const std::string path = (folder + "dvz_msglog.db").toStdString();
    // Nobody has logged in yet, so the folder the login would use has to be made by hand.
    QVERIFY(QDir().mkpath(folder));
    {
        // The braces close the database before the login opens the same file.
        kitdb::SQLiteDB former;
        QVERIFY(former.Open(path, formerKey.toStdString()));
        // Lays the table out by hand, with the message itself as JSON in the body column and its
        // id, session and time repeated in columns of their own.
        QCOMPARE(former.Execute("CREATE TABLE msglog(id TEXT PRIMARY KEY, session TEXT, to_type INTEGER, "
                                "time INTEGER, body TEXT)"),
            int(kitdb::kResultOk));
        QCOMPARE(former.Execute("INSERT INTO msglog VALUES('old-1', '1002', 0, 1700000000000, "
                                "'{\"client_msg_id\":\"old-1\",\"session_id\":\"1002\",\"to_type\":0,"
                                "\"from_account\":\"1002\",\"to_account\":\"1001\",\"msg_type\":0,"
                                "\"msg_body\":\"从前的消息\",\"msg_time\":1700000000000}')"),
            int(kitdb::kResultOk));
    }
    // Collects the message texts the service holds at the moment of the call, so the same check
    // can follow each login.
    const auto bodies = [] {
        QStringList out;
        for (const QJsonValue &message : dvz::Test::QueryArray("messages"))
            out << message.toObject().value("msg_body").toString();
        return out;
    };
    login(*m_sdk, "1001");
    QVERIFY(bodies().contains(QStringLiteral("从前的消息")));
    {
        kitdb::SQLiteDB former;
        // Open succeeds with a wrong key too; only Readable() tells whether the content can be
        // decrypted. Both checks are needed to show that the file is there and the former key is
        // useless.
        QVERIFY(former.Open(path, formerKey.toStdString()));
        QVERIFY(!former.Readable());
    }
    // The next start reads it with the new key.
    dvz::Test::Reset(false);
    dvz::Test::Seed(DvzSdkFixture::sampleSeed());
    login(*m_sdk, "1001");
    QVERIFY(bodies().contains(QStringLiteral("从前的消息")));
    // Keyed for its account: another account's login does not read it.
    dvz::Test::Reset(false);
    dvz::Test::Seed(DvzSdkFixture::sampleSeed());
    QVERIFY(QDir().mkpath(m_sdk->dataRoot() + "/Darivaz/1003"));
    // The re-keyed log is put where the login of 1003 looks for its own. The message then stays
    // away because of the key, and not because there was no file.
    QVERIFY(QFile::copy(folder + "dvz_msglog.db", m_sdk->dataRoot() + "/Darivaz/1003/dvz_msglog.db"));
    login(*m_sdk, "1003");
    QVERIFY(!bodies().contains(QStringLiteral("从前的消息")));
}

// What the account changed of a team is the team's after the next start,
// as a service keeps it; the rest of the team is the seed's.
void TestDvzSdk::teamChangesSurviveANewLogin()
{
    // Two changes are made one after the other, each carrying a single field, so the test also
    // shows that a later change leaves the earlier one in place.
    login(*m_sdk, "1001");
    dvz::TeamInfo change;
    change.SetAnnouncement("[{\"title\":\"周会\"}]\n");
    dvz::Team::UpdateTeamInfoAsync("9001", change, [](const dvz::TeamEvent &) {});
    QVERIFY(m_sdk->settle());
    // A separate object with only the name set: the announcement isn't mentioned, so it must not
    // be cleared.
    dvz::TeamInfo rename;
    rename.SetName("项目组（新）");
    dvz::Team::UpdateTeamInfoAsync("9001", rename, [](const dvz::TeamEvent &) {});
    QVERIFY(m_sdk->settle());
    dvz::Test::Reset(false);
    dvz::Test::Seed(DvzSdkFixture::sampleSeed());
    login(*m_sdk, "1001");
    dvz::TeamInfo after;
    dvz::Team::QueryTeamInfoAsync(
        "9001", [&](const std::string &, const dvz::TeamInfo &info) { after = info; });
    QVERIFY(m_sdk->settle());
    QCOMPARE(after.GetAnnouncement(), std::string("[{\"title\":\"周会\"}]\n"));
    QCOMPARE(after.GetName(), std::string("项目组（新）"));
    // The intro and the three members were never changed, so they come from the seed that was read
    // again.
    QCOMPARE(after.GetIntro(), std::string("简介"));
    QCOMPARE(after.GetMemberCount(), 3);
}

namespace {

// A message of an earlier conversation, as the local service seeds it.
QJsonObject seededMessage(const char *id, const char *session, int toType, const char *from, const char *to,
    qint64 time, int status, const QString &body)
{
    // Ids go through QLatin1String and must stay plain ASCII; the body is a QString because it
    // holds Chinese text. log_status decides whether a received message counts as unread.
    return QJsonObject {{QStringLiteral("client_msg_id"), QLatin1String(id)},
        {QStringLiteral("session_id"), QLatin1String(session)}, {QStringLiteral("to_type"), toType},
        {QStringLiteral("from_id"), QLatin1String(from)}, {QStringLiteral("to_accid"), QLatin1String(to)},
        {QStringLiteral("time"), time}, {QStringLiteral("msg_type"), 0}, {QStringLiteral("msg_body"), body},
        {QStringLiteral("log_status"), status}};
}

// A QMap sorts by key, so keys() gives the session ids in ascending order and can be compared with
// a fixed list, whatever order the service reports them in.
QMap<QString, QJsonObject> sessionsById()
{
    QMap<QString, QJsonObject> out;
    for (const QJsonValue &value : dvz::Test::QueryArray("sessions"))
        out.insert(value.toObject().value(QStringLiteral("id")).toString(), value.toObject());
    return out;
}

} // namespace

void TestDvzSdk::seededConversationsAreTheAccountsRecentSessions()
{
    QJsonObject seed = DvzSdkFixture::sampleSeed();
    QJsonArray teams = seed.value(QStringLiteral("teams")).toArray();
    // A team without 1001 among its members, whose messages must not appear in that account's
    // sessions.
    teams.append(QJsonObject {{QStringLiteral("tid"), QStringLiteral("9002")},
        {QStringLiteral("name"), QStringLiteral("别人的群")}, {QStringLiteral("type"), 1},
        {QStringLiteral("owner"), QStringLiteral("1002")},
        {QStringLiteral("members"), QJsonArray {QStringLiteral("1002"), QStringLiteral("1003")}}});
    seed.insert(QStringLiteral("teams"), teams);
    // The times rise from 1000 to 6000, so the newest of a conversation is known: for 1002 it is
    // s3 and not s2. Of the received messages, those with status 1 count as unread and the one
    // with status 2 as read, which gives 1002 one unread message out of two.
    seed.insert(QStringLiteral("messages"),
        QJsonArray {seededMessage("s1", "1003", 0, "1001", "1003", 1000, 6, QStringLiteral("我发的")),
            seededMessage("s2", "1002", 0, "1002", "1001", 2000, 2, QStringLiteral("读过的")),
            seededMessage("s3", "1002", 0, "1002", "1001", 3000, 1, QStringLiteral("没读的")),
            seededMessage("s4", "9001", 1, "1003", "9001", 4000, 1, QStringLiteral("群里没读的")),
            // Conversations the account has no part in.
            seededMessage("s5", "1003", 0, "1002", "1003", 5000, 1, QStringLiteral("别人之间")),
            seededMessage("s6", "9002", 1, "1002", "9002", 6000, 1, QStringLiteral("别人的群"))});
    // In the second run the seed and the log file hold the same messages. The counts must stay as
    // they were: a message taken from both would raise the unread count of 1002 from 1 to 2.
    for (int run = 0; run < 2; ++run) {
        // The second run is a new start: the seed again, and the log file.
        dvz::Test::Reset(false);
        dvz::Test::Seed(seed);
        login(*m_sdk, "1001");
        const QMap<QString, QJsonObject> sessions = sessionsById();
        // Only three conversations remain of the six messages: two fall together under 1002, and
        // the last two belong to others.
        QCOMPARE(sessions.keys(), QStringList({"1002", "1003", "9001"}));
        QCOMPARE(sessions.value("1002").value("msg_body").toString(), QStringLiteral("没读的"));
        QCOMPARE(sessions.value("1002").value("unread_count").toInt(), 1);
        QCOMPARE(sessions.value("1003").value("msg_body").toString(), QStringLiteral("我发的"));
        QCOMPARE(sessions.value("1003").value("unread_count").toInt(), 0);
        QCOMPARE(sessions.value("9001").value("unread_count").toInt(), 1);
        QCOMPARE(sessions.value("9001").value("type").toInt(), 1);
    }
    // What the account read stays read at the next start.
    dvz::Session::SetUnreadCountZeroAsync(0, "1002", [](int, const dvz::SessionData &, int) {});
    // Lets the change finish before the service is reset, otherwise there might be nothing to find
    // at the next start.
    QVERIFY(m_sdk->settle());
    dvz::Test::Reset(false);
    dvz::Test::Seed(seed);
    login(*m_sdk, "1001");
    // The seed still gives s3 as unread, so the zero shows that the account's log takes precedence
    // over the seed.
    QCOMPARE(sessionsById().value("1002").value("unread_count").toInt(), 0);
}

// A change to a team is also told as a message in the team's chat, and the account that made the
// change receives it too.
void TestDvzSdk::teamChangesAreToldInTheTeamChat()
{
    login(*m_sdk, "1001");
    std::vector<dvz::IMMessage> received;
    dvz::Talk::RegReceiveCb([&](const dvz::IMMessage &msg) { received.push_back(msg); });
    dvz::TeamInfo change;
    change.SetAnnouncement("公告");
    dvz::Team::UpdateTeamInfoAsync("9001", change, [](const dvz::TeamEvent &) {});
    // Queued behind the announcement without waiting, so the two notices arrive in this order and
    // can be told apart by their index below.
    dvz::Team::MuteMemberAsync("9001", "1002", true, [](const dvz::TeamEvent &) {});
    // A refused change tells nothing.
    dvz::Team::MuteMemberAsync("9001", "4040", true, [](const dvz::TeamEvent &) {});
    QVERIFY(m_sdk->settle());
    // Three calls but two notices: 4040 is no member of the team, so that change is refused.
    QCOMPARE(received.size(), size_t(2));
    for (const dvz::IMMessage &msg : received) {
        QCOMPARE(msg.type, int(dvz::kDVZMsgTypeNotification));
        QCOMPARE(msg.session_type, int(dvz::kDVZSessionTypeTeam));
        QCOMPARE(msg.receiver_accid, std::string("9001"));
        // The notice is sent in the name of the account that made the change.
        QCOMPARE(msg.sender_accid, std::string("1001"));
    }
    const QJsonObject updated = dvz::ParseJsonObject(received[0].attach);
    // The attachment is JSON whose id tells the kind of change: 3 for changed team information,
    // and 10 for a member muted or let speak again.
    QCOMPARE(updated.value("id").toInt(), 3);
    const QJsonObject muted = dvz::ParseJsonObject(received[1].attach);
    QCOMPARE(muted.value("id").toInt(), 10);
    QCOMPARE(muted.value("data").toObject().value("id").toString(), QStringLiteral("1002"));
    QCOMPARE(muted.value("data").toObject().value("mute").toInt(), 1);
    // The chat's recent session shows the notice, which is nobody's unread.
    QCOMPARE(sessionsById().value("9001").value("msg_type").toInt(), 5);
    // The notice becomes the newest entry of the session but adds nothing to its unread count.
    QCOMPARE(sessionsById().value("9001").value("unread_count").toInt(), 0);
}

void TestDvzSdk::receiptsAndReadState()
{
    login(*m_sdk, "1001");
    // Addressed to the account itself and then given 1003 as sender, which makes it a received
    // message. The fixed time tag keeps it apart from the clock.
    dvz::IMMessage in = text("1001", "hi");
    in.sender_accid = "1003";
    in.timetag = 5000;
    dvz::Test::Inject("receive_msg", in.ToJson());
    QVERIFY(m_sdk->settle());
    // Receiving a message does not send a receipt by itself; only the explicit call below does.
    QVERIFY(!dvz::MsgLog::QueryReceiptSent(in));
    int code = 0;
    dvz::MsgLog::SendReceiptAsync(
        in.ToJsonString(), [&](const dvz::MessageStatusChangedResult &r) { code = r.rescode; });
    QVERIFY(m_sdk->settle());
    QCOMPARE(code, 200);
    QVERIFY(dvz::MsgLog::QueryReceiptSent(in));
    // Someone else's message is never "read by the peer".
    QVERIFY(!dvz::MsgLog::QueryMessageBeReaded(in));

    int zeroed = -1;
    dvz::Session::SetUnreadCountZeroAsync(0, "1003", [&](int c, const dvz::SessionData &d, int total) {
        QCOMPARE(c, 200);
        // Adds the session's own count to the total over all sessions, so zero shows that both are
        // cleared. The starting value of -1 would remain if the callback never came.
        zeroed = d.unread_count + total;
    });
    QVERIFY(m_sdk->settle());
    QCOMPARE(zeroed, 0);
}

// Logs in first as 1002, an ordinary member, who may read the team but not change it, and then as
// 1001, the owner, for whom the same change passes.
void TestDvzSdk::teamQueriesAndAnnouncementPush()
{
    login(*m_sdk, "1002");
    std::list<dvz::TeamMemberProperty> members;
    dvz::Team::QueryTeamMembersAsync("9001", true,
        [&](const std::string &, int, const std::list<dvz::TeamMemberProperty> &m) { members = m; });
    QVERIFY(m_sdk->settle());
    QCOMPARE(members.size(), size_t(3));
    // This query answers directly by its return value, without a callback or settle(). Type 1
    // marks the owner.
    QCOMPARE(dvz::Team::QueryTeamMemberBlock("9001", "1001").type, 1);

    // Only the owner or a manager may change the announcement.
    dvz::TeamInfo change;
    change.SetAnnouncement("公告");
    int refused = 0;
    dvz::Team::UpdateTeamInfoAsync("9001", change, [&](const dvz::TeamEvent &e) { refused = e.res_code; });
    QVERIFY(m_sdk->settle());
    // The refusal arrives as an answer with a code; the change itself is not made.
    QCOMPARE(refused, 403);

    // Starts over, so that nothing of the session of 1002 reaches into the one of the owner.
    dvz::Test::Reset(false);
    dvz::Test::Seed(DvzSdkFixture::sampleSeed());
    login(*m_sdk, "1001");
    QList<int> pushed;
    dvz::Team::RegTeamEventCb([&](const dvz::TeamEvent &e) { pushed << e.notification_id; });
    dvz::TeamEvent answer;
    dvz::Team::UpdateTeamInfoAsync("9001", change, [&](const dvz::TeamEvent &e) { answer = e; });
    QVERIFY(m_sdk->settle());
    QCOMPARE(answer.res_code, 200);
    QCOMPARE(answer.notification_id, 3);
    QCOMPARE(answer.team_info.GetAnnouncement(), std::string("公告"));
    // The owner hears of the change twice: once as the answer to the call and once through the
    // registered team callback. Code that handles both must expect the same change in each.
    QCOMPARE(pushed, QList<int>({3}));
    int again = 0;
    dvz::Team::PassJoinApplyAsync("9001", "1003", [&](const dvz::TeamEvent &e) { again = e.res_code; });
    QVERIFY(m_sdk->settle());
    // 1003 belongs to the team from the seed on, so passing an application has a code of its own
    // and is no success.
    QCOMPARE(again, int(dvz::kDVZResTeamAlreadyIn));
}

// The local service writes its seed file again when it makes a team (a new
// discussion group): the team is found there when it is first asked about.
void TestDvzSdk::aTeamTheServiceMadeLaterIsReadFromTheSeedFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("im_seed.json");
    // Writes the whole file anew each time, with the teams pasted in as raw JSON; an empty
    // argument leaves an empty list. The file is closed when the function ends, so the reader
    // finds it complete.
    auto writeSeed = [&](const QByteArray &teams) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(R"({"accounts":[{"accid":"5001","name":"赵敏"},{"accid":"5002","name":"周芷若"}],)"
                   R"("friends":[],"peers":[],"teams":[)"
            + teams + "]}");
    };
    writeSeed(QByteArray());
    qputenv("DVZ_SEED_FILE", path.toUtf8());
    // Unsets the variable on every way out, including a failed check in the middle of the test.
    const auto cleanup = qScopeGuard([] { qunsetenv("DVZ_SEED_FILE"); });
    dvz::Test::Reset(false);
    QCOMPARE(login(*m_sdk, "5001", "token").last(), qMakePair(3, 200));

    dvz::TeamInfo unknown;
    dvz::Team::QueryTeamInfoAsync(
        "7001", [&](const std::string &, const dvz::TeamInfo &info) { unknown = info; });
    QVERIFY(m_sdk->settle());
    // Asking for an unknown team still calls back, with an empty name. Asking before the file
    // changes also shows that this answer is not kept for good.
    QVERIFY(unknown.GetName().empty());

    // Written again later: a file time the reader has not seen.
    writeSeed(R"({"tid":"7001","name":"周末羽毛球","type":0,"owner":"5001","members":["5001","5002"],)"
              R"("server_custom":"{\"tCategory\":4,\"taskId\":\"8001\"}"})");
    {
        QFile file(path);
        // Opened for reading and writing, because setting the time needs an open file and
        // WriteOnly alone would empty it.
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Five seconds ahead: the two writes follow so closely that their times could be equal on
        // a file system with coarse time stamps, and the change would go unnoticed.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    }
    dvz::TeamInfo found;
    dvz::Team::QueryTeamInfoAsync(
        "7001", [&](const std::string &, const dvz::TeamInfo &info) { found = info; });
    std::list<dvz::TeamMemberProperty> members;
    dvz::Team::QueryTeamMembersAsync("7001", false,
        [&](const std::string &, int, const std::list<dvz::TeamMemberProperty> &m) { members = m; });
    QVERIFY(m_sdk->settle());
    QCOMPARE(QString::fromStdString(found.GetName()), QStringLiteral("周末羽毛球"));
    // The field is JSON kept as a string within the JSON of the seed. It comes out with one level
    // of escaping removed and is not parsed further.
    QCOMPARE(found.GetServerCustom(), std::string(R"({"tCategory":4,"taskId":"8001"})"));
    QCOMPARE(members.size(), size_t(2));
    QCOMPARE(dvz::Team::QueryTeamMemberBlock("7001", "5001").type, 1);
}

void TestDvzSdk::nameCardsAndFriends()
{
    login(*m_sdk, "1001");
    std::list<dvz::UserNameCard> cards;
    // Three ids are asked for and two cards come back: an unknown id is left out without an error,
    // so answers must be matched by id and not by position.
    dvz::User::GetUserNameCard(
        {"1002", "nobody", "1003"}, [&](const std::list<dvz::UserNameCard> &c) { cards = c; });
    dvz::FriendProfile profile;
    dvz::Friend::GetFriendProfile(
        "1002", [&](const std::string &, const dvz::FriendProfile &p) { profile = p; });
    QVERIFY(m_sdk->settle());
    QCOMPARE(cards.size(), size_t(2));
    QCOMPARE(QString::fromStdString(cards.front().name), QStringLiteral("李娜"));
    // Tells a field that was delivered from one that merely holds its default value.
    QVERIFY(cards.front().ExistValue(dvz::UserNameCard::kName));
    QCOMPARE(profile.relationship, 1);

    // 151 ids in one request are too many: the call returns false at once, before anything is
    // asked.
    std::list<std::string> tooMany(151, "1002");
    QVERIFY(!dvz::User::GetUserNameCardOnline(tooMany, [](const std::list<dvz::UserNameCard> &) {}));

    int changeType = 0;
    dvz::Friend::RegChangeCb([&](const dvz::FriendChangeEvent &e) { changeType = e.type; });
    // A change of type 2 ends the friendship, which the second profile query shows: the
    // relationship goes from 1 to 0.
    dvz::Test::Inject("friend_change", {{"type", 2}, {"content", QJsonObject {{"accid", "1002"}}}});
    QVERIFY(m_sdk->settle());
    QCOMPARE(changeType, 2);
    dvz::Friend::GetFriendProfile(
        "1002", [&](const std::string &, const dvz::FriendProfile &p) { profile = p; });
    QVERIFY(m_sdk->settle());
    QCOMPARE(profile.relationship, 0);
}

// Friends are pushed as one whole list after each successful login, relogins included, so a client
// can replace its list instead of merging.
void TestDvzSdk::eachLoginPushesTheWholeFriendList()
{
    // Seeded on top of what init() gave: the friend 1002 from the sample is still in the list
    // compared below, beside the 1003 added here.
    QVERIFY(dvz::Test::Seed(
        {{"friends", QJsonArray {QJsonObject {{"accid", "1001"}, {"peer", "1003"}, {"alias", "芳芳"}}}}}));
    QStringList pushes;
    // Turns each event into one string, the type and then accid:relationship:alias for each
    // friend. A friend without an alias ends in a colon, as in "1002:1:".
    dvz::Friend::RegChangeCb([&](const dvz::FriendChangeEvent &e) {
        QStringList profiles;
        for (const dvz::FriendProfile &p : e.profiles)
            profiles << QStringLiteral("%1:%2:%3")
                            .arg(QString::fromStdString(p.accid))
                            .arg(p.relationship)
                            .arg(QString::fromStdString(p.alias));
        pushes << QStringLiteral("%1 %2").arg(e.type).arg(profiles.join(','));
    });
    // Holds for the next login only, so the first login fails and the second succeeds without
    // anything being taken back.
    dvz::Test::SetNextResult("dvz_client_login", 408);
    login(*m_sdk, "1001");
    QCOMPARE(pushes, QStringList()); // a failed login syncs nothing
    login(*m_sdk, "1001");
    QCOMPARE(pushes, QStringList({"5 1002:1:,1003:1:芳芳"}));
    dvz::Client::Relogin();
    QVERIFY(m_sdk->settle());
    // The relogin pushes the list again, although nothing has changed since.
    QCOMPARE(pushes.size(), 2);
    QCOMPARE(pushes.last(), pushes.first());
    // Another account gets its own list.
    login(*m_sdk, "1003");
    // The same friendship seen from the other side: 1001 is the friend, and the alias 1001 gave
    // does not appear.
    QCOMPARE(pushes.last(), QStringLiteral("5 1001:1:"));
}

// A media address is looked up among the seeded files and the content is copied into the account's
// folder for that kind of media.
void TestDvzSdk::mediaDownloadCopiesSeededFile()
{
    QTemporaryDir files;
    const QString source = files.filePath("photo.png");
    QFile f(source);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("picture bytes");
    // Closed before the download, so that the copy finds all bytes on disk.
    f.close();
    dvz::Test::Seed({{"files", QJsonArray {QJsonObject {{"url", "http://files/p1"}, {"path", source}}}}});
    login(*m_sdk, "1001");
    dvz::FileAttach attach;
    attach.url = "http://files/p1";
    attach.md5 = "abc";
    dvz::IMMessage msg = dvz::CreateImageMessage("1002", 0, "img-1", attach, "", {}, 0);
    QStringList registered;
    dvz::NOS::RegDownloadCb(
        [&](int code, const std::string &path, const std::string &, const std::string &res) {
            registered << QStringLiteral("%1 %2 %3")
                              .arg(code)
                              .arg(QString::fromStdString(path), QString::fromStdString(res));
        });
    int code = 0;
    std::string path;
    dvz::NOS::FetchMedia(msg, [&](int c, const std::string &p, const std::string &, const std::string &) {
        code = c;
        path = p;
    });
    QVERIFY(m_sdk->settle());
    QCOMPARE(code, 200);
    // The file is named after the digest given in the message, "abc", and lies in the image folder
    // of the account that is logged in.
    QCOMPARE(QString::fromStdString(path), m_sdk->dataRoot() + "/Darivaz/1001/image/abc");
    QFile copy(QString::fromStdString(path));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray("picture bytes"));
    // The callback registered for all downloads is called as well as the one passed with the
    // request, each for the same file.
    QCOMPARE(registered.size(), 1);

    // Makes this address fail although its file is still seeded. The variable held 200 before, so
    // 404 can only be the new answer.
    dvz::Test::Inject("download_failure", {{"url", "http://files/p1"}});
    dvz::NOS::DownloadResource("http://files/p1", [&](int c, const std::string &) { code = c; });
    QVERIFY(m_sdk->settle());
    QCOMPARE(code, 404);
}

// A seeded peer applies to join a team of the account after each login until
// the account answers: an application passed or refused in one session does
// not come again at the next start, and a passed applicant stays a member;
// one left unanswered comes again.
void TestDvzSdk::answeredApplicationComesNotAgain_data()
{
    QTest::addColumn<QString>("answer"); // "pass", "reject" or "" (none)
    QTest::addColumn<bool>("member");
    QTest::newRow("passed") << "pass" << true;
    QTest::newRow("refused") << "reject" << false;
    QTest::newRow("left unanswered") << "" << false;
}

void TestDvzSdk::answeredApplicationComesNotAgain()
{
    QFETCH(QString, answer);
    QFETCH(bool, member);
    QJsonObject seed = DvzSdkFixture::sampleSeed();
    // Only one peer is left, and it applies to join team 9100 after each login.
    seed.insert("peers", QJsonArray {QJsonObject {{"accid", "1003"}, {"applies_to", "9100"}}});
    QJsonArray teams = seed.value("teams").toArray();
    // The team belongs to the account and has no other member, so an applicant found in it later
    // must have been let in.
    teams.append(QJsonObject {
        {"tid", "9100"}, {"name", "总经办"}, {"owner", "1001"}, {"members", QJsonArray {"1001"}}});
    seed.insert("teams", teams);
    QStringList applications;
    // Plays one start of the program: reset, the same seed, callback, login. The callback is
    // registered before the login, which sets off the application, and the list is cleared so that
    // it holds this start's applications only.
    const auto start = [&] {
        dvz::Test::Reset(false);
        dvz::Test::Seed(seed);
        applications.clear();
        dvz::SystemMsg::RegSysmsgCb([&applications](const dvz::SysMessage &msg) {
            // A system message of type 0 is an application to join; its receiver is the team and
            // its sender the applicant, hence "9100/1003".
            if (msg.type == 0)
                applications << QString::fromStdString(msg.receiver_accid + "/" + msg.sender_accid);
        });
        login(*m_sdk, "1001");
        QVERIFY(m_sdk->settle());
    };
    start();
    QCOMPARE(applications, QStringList {"9100/1003"});
    if (answer == QLatin1String("pass"))
        dvz::Team::PassJoinApplyAsync("9100", "1003", [](const dvz::TeamEvent &) {});
    else if (answer == QLatin1String("reject"))
        dvz::Team::RejectJoinApplyAsync("9100", "1003", "", [](const dvz::TeamEvent &) {});
    // The answer has to be through before the next start resets the service.
    QVERIFY(m_sdk->settle());

    // The next start: the seed again, the account's log kept.
    start();
    // The seed still says that 1003 applies, so an empty list can only be due to the answer given
    // before.
    QCOMPARE(applications, answer.isEmpty() ? QStringList {"9100/1003"} : QStringList());
    QStringList members;
    dvz::Team::QueryTeamMembersAsync(
        "9100", false, [&members](const std::string &, int, const std::list<dvz::TeamMemberProperty> &list) {
            for (const dvz::TeamMemberProperty &m : list)
                members << QString::fromStdString(m.accid);
        });
    QVERIFY(m_sdk->settle());
    // In the passed row the seed lists 1001 as the sole member, so the membership of 1003 also
    // comes from what was kept.
    QCOMPARE(members.contains(QStringLiteral("1003")), member);
}

// The message log keeps a seeded message as it was first received, with the
// address of the local service of that run; the service has another port at
// the next run. An address of this machine names the seeded file on any port;
// another host or another path is no such file.
void TestDvzSdk::downloadFindsALocalServiceFileOnAnyPort_data()
{
    // The file is seeded under port 40001 in every row; the rows differ only in the address that
    // is asked for.
    QTest::addColumn<QString>("asked");
    QTest::addColumn<int>("code");
    QTest::newRow("as seeded") << "http://127.0.0.1:40001/nos/seed-chat-56" << 200;
    QTest::newRow("an earlier run's port") << "http://127.0.0.1:38211/nos/seed-chat-56" << 200;
    // The host by name and without a port is not matched to the seeded address, unlike the numeric
    // address with another port.
    QTest::newRow("localhost without a port") << "http://localhost/nos/seed-chat-56" << 404;
    QTest::newRow("another path") << "http://127.0.0.1:38211/nos/seed-chat-57" << 404;
    QTest::newRow("another host") << "http://files.example:40001/nos/seed-chat-56" << 404;
    // The scheme has to agree as well, even where host, port and path are those of the seed.
    QTest::newRow("another scheme") << "https://127.0.0.1:40001/nos/seed-chat-56" << 404;
}

void TestDvzSdk::downloadFindsALocalServiceFileOnAnyPort()
{
    QFETCH(QString, asked);
    QFETCH(int, code);
    QTemporaryDir files;
    const QString source = files.filePath("burn.png");
    QFile f(source);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("burn bytes");
    f.close();
    dvz::Test::Seed({{"files",
        QJsonArray {QJsonObject {{"url", "http://127.0.0.1:40001/nos/seed-chat-56"}, {"path", source}}}}});
    login(*m_sdk, "1001");
    int got = 0;
    std::string path;
    dvz::NOS::DownloadResource(asked.toStdString(), [&](int c, const std::string &p) {
        got = c;
        path = p;
    });
    QVERIFY(m_sdk->settle());
    QCOMPARE(got, code);
    // A path is expected only with success; the refused rows end with the code.
    if (code == 200) {
        QFile copy(QString::fromStdString(path));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("burn bytes"));
    }
}

// A received message names places chosen by its sender: a local path, and
// a digest and an extension that climb out of the folder. The file lands in
// the SDK's own folder for its kind, under a plain name, next to what is
// there; nothing outside that folder is written, created or deleted.
void TestDvzSdk::receivedMediaStaysInTheSdksOwnFolders_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("localPath"); // "<victim>" stands for the victim's folder
    QTest::addColumn<QString>("md5");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("folder"); // "image", "audio" or "temp"
    // The number is the kind of message: 1 is a picture, 2 a voice message, 3 a video and 6 a
    // file. It decides which folder the file must land in.
    QTest::newRow("picture naming a new place") << 1 << "<victim>/autostart/run.desktop"
                                                << "p1"
                                                << ""
                                                << "image";
    QTest::newRow("picture naming an existing file") << 1 << "<victim>/victim"
                                                     << "p2"
                                                     << ""
                                                     << "image";
    QTest::newRow("voice naming an existing file") << 2 << "<victim>/victim"
                                                   << "a1"
                                                   << ""
                                                   << "audio";
    // The extension is joined to a file name, so one that starts with a slash and climbs would
    // leave the folder if it were taken as it stands.
    QTest::newRow("video whose extension climbs") << 3 << ""
                                                  << "v1"
                                                  << "/../<victim>/victim"
                                                  << "temp";
    QTest::newRow("file whose extension climbs") << 6 << ""
                                                 << "f1"
                                                 << "/sub/../../../<victim>/victim"
                                                 << "temp";
    QTest::newRow("picture whose digest climbs") << 1 << ""
                                                 << "../../<victim>/victim"
                                                 << ""
                                                 << "image";
    // A plain name without any climbing, but one that is already taken in the image folder: the
    // new file must be written beside it.
    QTest::newRow("picture whose digest names an existing one") << 1 << ""
                                                                << "kept"
                                                                << ""
                                                                << "image";
}

void TestDvzSdk::receivedMediaStaysInTheSdksOwnFolders()
{
    QFETCH(int, type);
    QFETCH(QString, localPath);
    QFETCH(QString, md5);
    QFETCH(QString, ext);
    QFETCH(QString, folder);
    QTemporaryDir victimDir;
    // The file that must come through unchanged, in a folder of its own so that anything added
    // beside it is noticed.
    const QString victim = victimDir.filePath("victim");
    QFile v(victim);
    QVERIFY(v.open(QIODevice::WriteOnly));
    v.write("precious");
    v.close();
    QTemporaryDir files;
    const QString source = files.filePath("payload");
    QFile f(source);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("peer bytes");
    f.close();
    dvz::Test::Seed({{"files", QJsonArray {QJsonObject {{"url", "http://files/h1"}, {"path", source}}}}});
    login(*m_sdk, "1001");
    const QString images = m_sdk->dataRoot() + "/Darivaz/1001/image/";
    QVERIFY(QDir().mkpath(images));
    // An earlier picture of the account under the name that the last row uses as its digest.
    QFile kept(images + "kept");
    QVERIFY(kept.open(QIODevice::WriteOnly));
    kept.write("an earlier picture");
    kept.close();

    // From the victim's folder up to the root, so that ".." steps reach it
    // from any folder.
    const QString up = QString("/..").repeated(12) + victimDir.path();
    // Puts the climbing path in place of the mark, without its leading slash. With a folder
    // /tmp/x, "<victim>/victim" becomes twelve times "../" followed by tmp/x/victim. Further ".."
    // steps at the root stay at the root, so twelve are enough from any folder up to that depth.
    auto place = [&](QString text) { return text.replace("<victim>", up.mid(1)); };
    QJsonObject attach {{"url", "http://files/h1"}, {"md5", place(md5)}, {"ext", place(ext)}, {"name", "x"}};
    // Written as JSON by hand, since every field here stands for something the sender controls,
    // the local path included.
    QJsonObject msg {{"to_type", 0}, {"from_id", "1002"}, {"to_accid", "1001"}, {"msg_type", type},
        {"client_msg_id", "hostile-1"}, {"msg_attach", QString::fromUtf8(QJsonDocument(attach).toJson())},
        {"local_res_path", localPath.isEmpty() ? QString() : place(localPath)}};
    // Static, because a lambda passed as a C function pointer can't capture; statics it may use.
    // Both keep their values from row to row, so the code is set back to 0 first.
    static std::atomic<int> s_code {0};
    static std::string s_path;
    s_code = 0;
    auto done = [](int code, const char *path, const char *, const char *, const void *) {
        // The path is stored before the code, so whoever sees the code finds the path ready. A
        // null path becomes an empty string, because std::string can't be made from null.
        s_path = path ? path : "";
        s_code = code;
    };
    // The C entry is fetched directly, and its answer comes to the plain function above instead of
    // through the wrapper.
    auto fetch = DVZ_ENTRY(dvz_nos_download_media);
    QVERIFY(fetch);
    fetch(QJsonDocument(msg).toJson().constData(), done, nullptr, nullptr, nullptr);
    QVERIFY(m_sdk->settle());
    QCOMPARE(int(s_code), 200);
    const QFileInfo written(QString::fromStdString(s_path));
    // Pictures and voice messages belong to the account's folders, while videos and files go to
    // the system's temporary folder.
    const QString expected = folder == "image" ? images
        : folder == "audio"                    ? m_sdk->dataRoot() + "/Darivaz/1001/audio/"
                                               : QDir::tempPath() + "/";
    // Compares canonical paths, so that a temporary folder reached through a symbolic link still
    // counts as the same place.
    QCOMPARE(QFileInfo(written.absolutePath()).canonicalFilePath(), QFileInfo(expected).canonicalFilePath());
    QVERIFY(!written.fileName().contains(".."));
    QFile copy(written.filePath());
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray("peer bytes"));
    // The temporary folder is shared and outlives the test; the other folders lie under the
    // fixture's data root.
    if (folder == "temp")
        QFile::remove(written.filePath());
    // The listing must hold the one file and nothing else, which covers a file added, a folder
    // made and the file deleted.
    QCOMPARE(
        QDir(victimDir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList {"victim"});
    QVERIFY(v.open(QIODevice::ReadOnly));
    // The content is read again as well, since an overwritten file would still have the same name.
    QCOMPARE(v.readAll(), QByteArray("precious"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("an earlier picture"));
}

namespace {
// The audio callbacks are plain functions without a user pointer, so they report through these
// globals; atomic, so that the test can read them whatever thread the callbacks run on.
std::atomic<int> g_audioStarts {0};
std::atomic<int> g_audioStops {0};
std::atomic<int> g_captureSize {0};
void OnPlayStart(int code, const char *, const char *, const char *)
{
    // The comparison counts as 1 or 0, so only a start that succeeded is added.
    g_audioStarts += code == 200;
}
void OnPlayStop(int code, const char *, const char *, const char *)
{
    g_audioStops += code == 200;
}
// Takes the reported size only if the recording succeeded and its file exists; otherwise it leaves
// -1, which fails the check for a size above 6.
void OnCaptureStop(int code, const char *, const char *, const char *path, const char *, int size, int)
{
    g_captureSize = code == 200 && QFile::exists(QString::fromUtf8(path)) ? size : -1;
}
} // namespace

void TestDvzSdk::audioPlaysForItsDurationAndCaptureWritesFile()
{
    // These outlive a single test run, so they are set back before they are compared.
    g_audioStarts = g_audioStops = g_captureSize = 0;
    QVERIFY(!dvz::Audio::PlayAudio("/nope.amr", "s", "c", 1)); // before the module is initialised
    // Everything after this needs the module: the same kind of call was refused just before.
    QVERIFY(dvz::Audio::InitModule(m_sdk->dataRoot().toStdString()));
    dvz::Audio::RegStartPlayCb(&OnPlayStart);
    dvz::Audio::RegStopPlayCb(&OnPlayStop);
    dvz::Audio::RegStopCaptureCb(&OnCaptureStop);
    QVERIFY(dvz::Audio::StartCapture("1002", "cid-1"));
    QVERIFY(dvz::Audio::StopCapture());
    QVERIFY(m_sdk->settle());
    // The callback comes after StopCapture() has returned, hence the settle(). A value above 6
    // also rules out the initial 0 and the -1 of a failed capture.
    QVERIFY(g_captureSize > 6);
    QVERIFY(!dvz::Audio::StopCapture()); // nothing is being recorded any more
    dvz::Test::AudioSetPlayMs(0);
    // An empty voice file is no sound: nothing starts.
    const QString empty = m_sdk->dataRoot() + "/audio/empty.amr";
    // The audio folder is there by now, because the recording above was written into it.
    QFile emptyFile(empty);
    QVERIFY(emptyFile.open(QIODevice::WriteOnly));
    emptyFile.close();
    dvz::Audio::PlayAudio(empty.toStdString(), "1002", "cid-0", 1);
    QVERIFY(m_sdk->settle());
    QCOMPARE(int(g_audioStarts), 0);
    // Plays the file recorded at the beginning, which is named after the id passed to
    // StartCapture, so the order of the two halves matters.
    QVERIFY(
        dvz::Audio::PlayAudio((m_sdk->dataRoot() + "/audio/cid-1.amr").toStdString(), "1002", "cid-1", 1));
    QVERIFY(m_sdk->settle());
    QCOMPARE(int(g_audioStarts), 1);
    // With the play time set to 0 the sound ends by itself within settle(), so the stop is
    // reported without a call to stop it.
    QCOMPARE(int(g_audioStops), 1);
    QVERIFY(!dvz::Audio::StopPlayAudio()); // nothing plays any more
}

// Unlike the talk callbacks, those of calls and video frames are not handed to the GUI thread.
// They run on the SDK's thread, which is why this test uses atomics and a mutex.
void TestDvzSdk::callEventsDevicesAndFrames()
{
    QVERIFY(!dvz::VChat::Start(2, "", "", {{"uids", QJsonArray {"1002"}}})); // not logged in
    login(*m_sdk, "1001");
    std::mutex mutex;
    QList<int> events;
    std::atomic<bool> onSdkThread {true};
    dvz::VChat::SetCbFunc([&](int type, int64_t, int code, const std::string &) {
        onSdkThread = onSdkThread && QThread::currentThread() != QCoreApplication::instance()->thread();
        std::lock_guard<std::mutex> lock(mutex);
        // Packs the type and the code into one number: type 1 with code 200 gives 1200, type 8
        // with code 0 gives 8000, type 11 with code 200 gives 11200.
        events << type * 1000 + code;
    });
    std::atomic<int> captured {0}, received {0};
    std::string receivedFrom;
    dvz::VChat::SetVideoDataCb(
        true, [&](uint64_t, const char *, uint32_t size, uint32_t w, uint32_t h, const std::string &) {
            // Counts a frame only if its size fits a 4:2:0 picture, which needs one and a half
            // bytes per pixel: 640 by 480 would make 460800 bytes.
            captured += size == w * h * 3 / 2;
        });
    dvz::VChat::SetVideoDataCb(
        false, [&](uint64_t, const char *, uint32_t, uint32_t, uint32_t, const std::string &json) {
            std::lock_guard<std::mutex> lock(mutex);
            receivedFrom = json;
            // Raised after the text is stored and under the same lock, so a count above zero means
            // that receivedFrom has been filled.
            ++received;
        });
    std::atomic<int> started {0};
    dvz::VChat::AddDeviceStatusCb(
        3, [&](int type, uint32_t status, const std::string &) { started += type == 3 && status == 0x08; });
    // Read directly after the call without settle(): the list of devices is delivered before the
    // call returns.
    std::string cameras;
    dvz::VChat::EnumDeviceDevpath(
        3, [&](bool ok, int, const std::string &json) { cameras = ok ? json : ""; });
    QVERIFY(QString::fromStdString(cameras).contains(QStringLiteral("模拟摄像头")));

    QVERIFY(dvz::VChat::Start(2, "来电", "", {{"uids", QJsonArray {"1002"}}, {"session_id", "s1"}}));
    dvz::Test::Inject("vchat_event", {{"type", 8}, {"channel_id", 1}, {"code", 0}}); // the peer joins
    bool deviceOk = false;
    dvz::VChat::StartDevice(3, "sim-device-3", 50, "", [&](int, bool ok) { deviceOk = ok; });
    QVERIFY(m_sdk->settle());
    QVERIFY(deviceOk);
    QCOMPARE(int(started), 1);
    // Polled because frames come from a running camera at their own pace, and both the account's
    // own picture and the peer's must have arrived.
    QTRY_VERIFY(captured > 0 && received > 0); // frames keep coming while the camera runs
    {
        // The camera is still running, so another frame may be writing the string at this moment.
        std::lock_guard<std::mutex> lock(mutex);
        QCOMPARE(QString::fromStdString(receivedFrom), QStringLiteral("{\"account\":\"1002\"}"));
    }
    QVERIFY(dvz::VChat::Control(1, 1));
    dvz::Test::Inject("vchat_event", {{"type", 11}, {"channel_id", 1}, {"code", 200}});
    // The device is stopped before the call is ended, and with it the stream of frames.
    dvz::VChat::EndDevice(3);
    dvz::VChat::End("{}");
    QVERIFY(m_sdk->settle());
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Exactly these three: starting and ending the device and ending the call add no event of
        // their own here.
        QCOMPARE(events, QList<int>({1200, 8000, 11200}));
    }
    QVERIFY(onSdkThread);
    QCOMPARE(dvz::Test::QueryObject("vchat").value("controls").toArray().size(), 1);
    dvz::VChat::SetAudioVolumn(120, true);
    QCOMPARE(int(dvz::VChat::GetAudioVolumn(true)), 120);
}

void TestDvzSdk::whiteboardStartAckAndNotices()
{
    login(*m_sdk, "1001");
    int code = 0;
    std::string session;
    // The session's id comes with the acknowledgement and is needed for all that follows, so
    // nothing can be sent or injected before the settle() below.
    dvz::Rts::StartChannel(
        5, "1002", "白板", "", false, false, [&](int c, const std::string &id, int, const std::string &) {
            code = c;
            session = id;
        });
    QStringList notices;
    dvz::Rts::SetHangupNotifyCb([&](const std::string &id, const std::string &uid) {
        notices << QString::fromStdString(id + ":" + uid);
    });
    dvz::Rts::SetRecDataCb([&](const std::string &, int, const std::string &, const std::string &data) {
        notices << QString::fromStdString(data);
    });
    QVERIFY(m_sdk->settle());
    QCOMPARE(code, 200);
    QVERIFY(!session.empty());
    dvz::Rts::SendData(session, 1, "1:0.5,0.5;");
    dvz::Test::Inject("rts_data",
        {{"session_id", QString::fromStdString(session)}, {"uid", "1002"}, {"data", "2:0.1,0.1;"}});
    dvz::Test::Inject("rts_hangup", {{"session_id", QString::fromStdString(session)}, {"uid", "1002"}});
    QVERIFY(m_sdk->settle());
    // What the account drew itself does not come back to it: only the peer's data and the hang-up
    // appear, in the order they were injected.
    QCOMPARE(notices, QStringList({"2:0.1,0.1;", QString::fromStdString(session) + ":1002"}));
    // The data that was sent is looked up in the record of calls, the one place where this test
    // can see it leave.
    QCOMPARE(dvz::Test::Calls("dvz_rts_send_data").first().toObject().value("data").toString(),
        QStringLiteral("1:0.5,0.5;"));
}

void TestDvzSdk::systemMessagesKeptAnsweredAndDeleted()
{
    login(*m_sdk, "1001");
    QList<int> received;
    dvz::SystemMsg::RegSysmsgCb([&](const dvz::SysMessage &m) { received << m.type; });
    int ackCode = 0;
    dvz::SystemMsg::RegSendCustomSysmsgCb([&](const dvz::SendMessageArc &a) { ackCode = a.rescode; });
    dvz::Test::Inject(
        "sysmsg", {{"msg_type", 0}, {"from_account", "1003"}, {"attach", "{\"tid\":\"9001\"}"}});
    dvz::Test::Inject("sysmsg", {{"msg_type", 2}, {"from_account", "1002"}});
    // A custom notification goes out to another account. It is acknowledged, but it is neither
    // received nor kept here: the list below holds two messages and not three.
    dvz::SystemMsg::SendCustomNotificationMsg(dvz::ToJsonText(
        QJsonObject {{"msg_type", 100}, {"to_account", "1002"}, {"attach", "{\"id\":\"1\"}"}}));
    std::list<dvz::SysMessage> list;
    int unread = -1;
    // Asked without waiting first; both injected messages are ahead of the query in the queue, so
    // it already finds them.
    dvz::SystemMsg::QueryMsgAsync(10, 0, [&](int, int u, const std::list<dvz::SysMessage> &l) {
        unread = u;
        list = l;
    });
    QVERIFY(m_sdk->settle());
    QCOMPARE(received, QList<int>({0, 2}));
    QCOMPARE(ackCode, 200);
    QCOMPARE(int(list.size()), 2);
    QCOMPARE(unread, 2);
    int after = -1;
    // -2 marks a failed call and -1 a callback that never came, so neither can pass for a count.
    // Setting the status of one of two unread messages leaves one.
    dvz::SystemMsg::SetStatusAsync(
        list.front().id, 1, [&](int c, int64_t, int u) { after = c == 200 ? u : -2; });
    QVERIFY(m_sdk->settle());
    QCOMPARE(after, 1);
    // Deletes the other message, which is still unread, so the unread count falls from 1 to 0
    // although nothing was read.
    dvz::SystemMsg::DeleteAsync(list.back().id, [&](int c, int64_t, int u) { after = c == 200 ? u : -2; });
    QVERIFY(m_sdk->settle());
    QCOMPARE(after, 0);
    // Deleted means gone from the store, while the message that was only marked stays.
    QCOMPARE(dvz::Test::QueryArray("sysmsgs").size(), 1);
}

// The class with Q_OBJECT is declared in a source file and not in a header, so the moc file has to
// be included at the end, after the class is complete.
ORV_TEST_CLASS(TestDvzSdk);
#include "tst_dvzsdk.moc"
