// The stand-in SDK in its linked mode, against the local service's IM relay
// running in this process: the SDK is one person (through the dvz wrapper and
// its callbacks, as the client uses it), a relay client of the test the other.
// The login goes through the relay's check; messages, receipts, what came
// while logged out, a lost connection, team changes, a picture and a call
// cross between the two.
#include <devservice/server/devseed.h>
#include <devservice/server/devservice.h>
#include <devservice/server/imrelay/imrelay.h>
#include <platform/sdk/wrapper/dvzclient.h>
#include <platform/sdk/wrapper/dvztalk.h>
#include <platform/sdk/wrapper/dvzteam.h>
#include <platform/sdk/wrapper/dvztest.h>
#include <platform/sdk/wrapper/dvzvchat.h>
#include <support/dvzsdkfixture.h>
#include <support/relayclient.h>
#include <support/testregistry.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using orvtest::DvzSdkFixture;
using orvtest::RelayClient;

namespace {

const QString kChen = QStringLiteral("1000001"); // the SDK's person
const QString kZhao = QStringLiteral("1000004"); // the test's relay client
const QString kOwnTeam = QStringLiteral("6000310"); // 陈思远's discussion group, 赵 a member

// Builds the login name from the last two digits of the accid and asks the relay client for its
// password: "1000004" gives "04" and so "13800000004", the name the web login in
// teamChangesReachTheLocalTeams() uses.
std::string passwordOf(const QString &accid)
{
    return RelayClient::passwordOf(QStringLiteral("138000000%1").arg(accid.right(2))).toStdString();
}

// Each call draws a new client_msg_id, so two messages with the same body are still two messages.
QJsonObject text(const QString &to, const QString &body)
{
    return {{QStringLiteral("client_msg_id"), QString::fromStdString(dvz::Tool::GetUuid())},
        {QStringLiteral("to_type"), 0}, {QStringLiteral("to_accid"), to}, {QStringLiteral("msg_type"), 0},
        {QStringLiteral("msg_body"), body}};
}

} // namespace

// One service lives through all the cases, while the SDK is set up anew for each case and data
// row, and the relay client joins only when a case first calls zhao(). What the service stores
// therefore carries over from case to case, and cleanup() has to leave nothing waiting for the
// relay client.
class TestDvzLinked : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void loginGoesThroughTheRelaysCheck_data();
    void loginGoesThroughTheRelaysCheck();
    void messagesCrossBothWaysAndAreReadOnlyWhenRead();
    void whatCameWhileAwayArrivesOnceAtTheLogin();
    void aLostConnectionIsLoggedInAgain();
    void teamChangesReachTheLocalTeams();
    void aPictureTravelsThroughTheServicesStore();
    void aCallRingsTheOtherSideAndIsAnswered();
    void aRefusalFollowedByTheHangUpIsHeardAsARefusal();

private:
    bool startService();
    void initSdk(const QString &link);
    QList<QPair<int, int>> login(const std::string &password);
    RelayClient *zhao();

    // Outlives the service object, so a service started again within the run finds the data of the
    // one before. Being declared first, it is also destroyed last.
    QTemporaryDir m_data;
    std::unique_ptr<DevService> m_service;
    // Zero until the first start, then the port that start ended up with.
    quint16 m_imPort = 0;
    std::unique_ptr<DvzSdkFixture> m_sdk;
    // Owned here and handed out as a plain pointer by zhao(); a pointer taken earlier is dead once
    // this is reset.
    std::unique_ptr<RelayClient> m_zhao;
};

// Used for the first start and for the restart in aLostConnectionIsLoggedInAgain(). On failure it
// warns with the service's own error text and returns false, which the callers turn into a failed
// test.
bool TestDvzLinked::startService()
{
    m_service = std::make_unique<DevService>();
    DevServiceOptions options;
    options.dataDir = m_data.path();
    options.seedDir = QStringLiteral(ORV_DEVSERVICE_SEED_DIR);
    options.echoLog = false;
    options.imPort = m_imPort; // the same port again after a restart
    QString error;
    if (!m_service->start(options, &error)) {
        qWarning("service: %s", qPrintable(error));
        return false;
    }
    // The port is read back from the address the service reports. The SDK keeps the address it was
    // given in initSdk(), so a restart on another port would leave it knocking at the old one.
    m_imPort = QUrl(m_service->imAddress()).port();
    // The relay comes with the service just created, so this has to be set after each start.
    m_service->imRelay()->setPeerDelay(0);
    return true;
}

void TestDvzLinked::initTestCase()
{
    QVERIFY(startService());
}

void TestDvzLinked::cleanupTestCase()
{
    m_service.reset();
}

void TestDvzLinked::init()
{
    m_sdk = std::make_unique<DvzSdkFixture>();
    // The fixture has to exist before the SDK is initialised, and the service must already be
    // running because its address is passed on here.
    initSdk(m_service->imAddress());
}

void TestDvzLinked::cleanup()
{
    // What the relay client heard is confirmed (the log-out's answer comes
    // after that), so the next case's client starts with nothing kept.
    if (m_zhao && m_zhao->isOpen()) {
        m_zhao->confirmAll();
        m_zhao->request(QStringLiteral("logout"));
    }
    m_zhao.reset();
    m_sdk.reset();
}

// Only sets the SDK up with the address of the relay; the connection is tried at the login. A
// second call before the login puts another address in place of the first.
void TestDvzLinked::initSdk(const QString &link)
{
    dvz::SDKConfig config;
    config.use_private_server = true;
    config.default_link_address = {link.toStdString()};
    QVERIFY(dvz::Client::Init("key", "Darivaz", "", config));
}

// Returns the steps the SDK reported, in order, as pairs of step and result code. The wait ends at
// step 3 or at the first code other than 200: a good login ends with (3, 200), a wrong password
// with (2, 302). After 15 seconds without such an end it warns and returns what has come so far,
// possibly nothing.
QList<QPair<int, int>> TestDvzLinked::login(const std::string &password)
{
    QList<QPair<int, int>> steps;
    dvz::Client::Login("key", kChen.toStdString(), password, [&steps](const dvz::LoginRes &res) {
        steps.append({res.login_step, res.res_code});
    });
    // The last step comes through the relay, on the link's thread and then the SDK's.
    if (!QTest::qWaitFor(
            [&steps] { return !steps.isEmpty() && (steps.last().first == 3 || steps.last().second != 200); },
            15000))
        qWarning("no final login step");
    return steps;
}

// The first call in a case connects and logs in, so where a test makes that call decides whether
// the relay client is online when something is sent. Later calls return the same client. A failed
// login is only a warning here and shows up in the checks of the test.
RelayClient *TestDvzLinked::zhao()
{
    if (!m_zhao) {
        m_zhao = std::make_unique<RelayClient>(m_service->imAddress());
        if (m_zhao->login(kZhao, QString::fromStdString(passwordOf(kZhao))).value("code").toInt() != 200)
            qWarning("the relay client did not log in");
    }
    return m_zhao.get();
}

void TestDvzLinked::loginGoesThroughTheRelaysCheck_data()
{
    QTest::addColumn<bool>("relayThere");
    QTest::addColumn<bool>("rightPassword");
    QTest::addColumn<int>("finalStep");
    QTest::addColumn<int>("finalCode");
    QTest::newRow("the person's own") << true << true << 3 << 200;
    QTest::newRow("a wrong password") << true << false << 2 << 302;
    // The password is right in this row, so the failure can come only from the missing relay, and
    // the code differs from that of a refused password.
    QTest::newRow("no relay listening") << false << true << 2 << 408;
}

void TestDvzLinked::loginGoesThroughTheRelaysCheck()
{
    QFETCH(bool, relayThere);
    QFETCH(bool, rightPassword);
    QFETCH(int, finalStep);
    QFETCH(int, finalCode);
    // init() has already given the SDK the service's address; this replaces it before the login is
    // tried.
    if (!relayThere)
        initSdk(QStringLiteral("ws://127.0.0.1:1")); // nothing listens there
    const auto steps = login(rightPassword ? passwordOf(kChen) : std::string("not-it"));
    // An empty list means that no step was reported before the timeout; first() and last() below
    // need at least one entry.
    QVERIFY(!steps.isEmpty());
    // The first step reports 200 in all three rows, even with no relay there; a failure shows only
    // at step 2.
    QCOMPARE(steps.first(), qMakePair(1, 200));
    QCOMPARE(steps.last(), qMakePair(finalStep, finalCode));
    // The SDK's own view and the relay's must agree: both have the person logged in after code
    // 200, and neither has after a failure.
    QCOMPARE(dvz::Test::QueryObject("login").value("logged_in").toBool(), finalCode == 200);
    QCOMPARE(m_service->imRelay()->isOnline(kChen), finalCode == 200);
    if (finalCode != 200)
        return;
    // The directory took the seed file's place: the person's teams are there.
    bool own = false;
    for (const QJsonValue &team : dvz::Test::QueryArray("teams"))
        own = own || team.toObject().value("tid").toString() == kOwnTeam;
    QVERIFY(own);
}

void TestDvzLinked::messagesCrossBothWaysAndAreReadOnlyWhenRead()
{
    QCOMPARE(login(passwordOf(kChen)).last(), qMakePair(3, 200));
    dvz::SendMessageArc ack;
    dvz::Talk::RegSendMsgCb([&ack](const dvz::SendMessageArc &arc) { ack = arc; });
    QList<dvz::IMMessage> received;
    // Messages from others are left out, because the count is later compared with exactly one.
    dvz::Talk::RegReceiveCb([&received](const dvz::IMMessage &msg) {
        if (msg.sender_accid == kZhao.toStdString())
            received.append(msg);
    });
    QList<dvz::MessageStatusChanged> read;
    dvz::MsgLog::RegMessageStatusChangedCb([&read](const dvz::MessageStatusChangedResult &result) {
        for (const auto &change : result.results)
            read.append(change);
    });
    RelayClient *other = zhao();
    const dvz::IMMessage out
        = dvz::CreateTextMessage(kZhao.toStdString(), 0, dvz::Tool::GetUuid(), "今天的会改到三点", {}, 0);
    QVERIFY(dvz::Talk::SendMsg(out.ToJsonString()));
    QTRY_COMPARE(ack.rescode, 200);
    const QJsonObject arrived = other->waitFor(QStringLiteral("receive_msg"));
    QCOMPARE(arrived.value("msg_body").toString(), QStringLiteral("今天的会改到三点"));
    // Going through QVariant reads the time as a 64-bit integer. toInt() would give 0 for a number
    // that does not fit an int.
    QCOMPARE(arrived.value("time").toVariant().toLongLong(), ack.msg_timetag);
    // Not read yet: no read mark on the sender's side.
    dvz::IMMessage sent = out;
    // The copy is completed with the sender and the time the relay acknowledged, so that it
    // describes the message as sent when its read mark is asked for.
    sent.sender_accid = kChen.toStdString();
    sent.timetag = ack.msg_timetag;
    QVERIFY(!dvz::MsgLog::QueryMessageBeReaded(sent));
    // The receipt names the message by the client_msg_id that arrived, the same id the SDK's side
    // gave it.
    other->notify(QStringLiteral("receipt"),
        {{QStringLiteral("msg"),
            QJsonObject {{QStringLiteral("client_msg_id"), arrived.value("client_msg_id")}}}});
    // One receipt must give one status change. Waiting for it first means the read mark is asked
    // for only after the SDK has handled the receipt.
    QTRY_COMPARE(read.size(), 1);
    QCOMPARE(read.first().status, 7);
    QVERIFY(dvz::MsgLog::QueryMessageBeReaded(sent));

    // The other way: the relay's server id, and the receipt reaches its writer.
    const QJsonObject reply = text(kChen, QStringLiteral("好的"));
    const QJsonObject answered = other->request(QStringLiteral("send_msg"), {{QStringLiteral("msg"), reply}});
    QCOMPARE(answered.value("code").toInt(), 200);
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(QString::fromStdString(received.first().content), QStringLiteral("好的"));
    // The id in the relay's answer to the writer and the id the receiver sees must be the same
    // number.
    QCOMPARE(received.first().readonly_server_id, answered.value("server_msg_id").toVariant().toLongLong());
    QVERIFY(dvz::MsgLog::SendReceiptAsync(received.first().ToJsonString(), {}));
    // The session is named after the other party, so the writer finds the reader's accid here and
    // not its own.
    QCOMPARE(other->waitFor(QStringLiteral("receipt")).value("session_id").toString(), kChen);
}

void TestDvzLinked::whatCameWhileAwayArrivesOnceAtTheLogin()
{
    // The SDK is initialised but not logged in at this point, so both messages are accepted with
    // 200 while their receiver is offline.
    RelayClient *other = zhao();
    for (const char *body : {"第一条", "第二条"})
        QCOMPARE(other
                     ->request(QStringLiteral("send_msg"),
                         {{QStringLiteral("msg"), text(kChen, QString::fromUtf8(body))}})
                     .value("code")
                     .toInt(),
            200);
    QStringList bodies; // of the relay client (a seeded peer may speak up too)
    // Registered before the login, since the waiting messages are delivered as part of it and
    // could otherwise come before anyone listens.
    dvz::Talk::RegReceiveCb([&bodies](const dvz::IMMessage &msg) {
        if (msg.sender_accid == kZhao.toStdString())
            bodies << QString::fromStdString(msg.content);
    });
    QCOMPARE(login(passwordOf(kChen)).last(), qMakePair(3, 200));
    // Comparing the whole list checks the order as well as the number of messages.
    QTRY_COMPARE(bodies, (QStringList {QStringLiteral("第一条"), QStringLiteral("第二条")}));
    // Logged out and in again: nothing comes twice.
    int loggedOut = 0;
    dvz::Client::Logout(3, [&loggedOut](int code) { loggedOut = code; });
    QTRY_COMPARE(loggedOut, 200);
    // The log-out callback speaks for the SDK's side only; the relay must also have dropped the
    // person, or the next login could overlap with the old session.
    QTRY_VERIFY(!m_service->imRelay()->isOnline(kChen));
    QCOMPARE(login(passwordOf(kChen)).last(), qMakePair(3, 200));
    QCOMPARE(other
                 ->request(QStringLiteral("send_msg"),
                     {{QStringLiteral("msg"), text(kChen, QStringLiteral("第三条"))}})
                 .value("code")
                 .toInt(),
        200);
    // The third message marks the end of what the second login brings. Had an earlier one come
    // again, the list would grow past three or its third entry would not be this text.
    QTRY_COMPARE(bodies.size(), 3);
    QCOMPARE(bodies.last(), QStringLiteral("第三条"));
}

void TestDvzLinked::aLostConnectionIsLoggedInAgain()
{
    QCOMPARE(login(passwordOf(kChen)).last(), qMakePair(3, 200));
    int disconnected = 0;
    dvz::Client::RegDisconnectCb([&disconnected] { ++disconnected; });
    QList<int> relogins;
    dvz::Client::RegReloginCb([&relogins](const dvz::LoginRes &res) { relogins.append(res.res_code); });
    // The service restarts (on the same ports): the SDK hears the loss and logs in again.
    m_zhao.reset();
    // The relay client was dropped first because its connection belongs to the service being
    // destroyed.
    m_service.reset();
    // The loss must be noticed before the service is back, so that the login awaited below is the
    // answer to it.
    QTRY_COMPARE(disconnected, 1);
    QVERIFY(startService());
    // The SDK chooses the moment of its next attempt, so this waits up to 20 seconds instead of
    // the usual five. The comparison also demands a single attempt reported, with code 200.
    QTRY_COMPARE_WITH_TIMEOUT(relogins, QList<int> {200}, 20000);
    QTRY_VERIFY(m_service->imRelay()->isOnline(kChen));
    QList<dvz::IMMessage> received;
    dvz::Talk::RegReceiveCb([&received](const dvz::IMMessage &msg) {
        if (msg.sender_accid == kZhao.toStdString())
            received.append(msg);
    });
    // The old client is gone, so zhao() connects a new one to the restarted service. The message
    // then shows that the SDK's new connection carries traffic and is not merely logged in.
    QCOMPARE(zhao()
                 ->request(QStringLiteral("send_msg"),
                     {{QStringLiteral("msg"), text(kChen, QStringLiteral("还在"))}})
                 .value("code")
                 .toInt(),
        200);
    QTRY_COMPARE(received.size(), 1);
}

void TestDvzLinked::teamChangesReachTheLocalTeams()
{
    QCOMPARE(login(passwordOf(kChen)).last(), qMakePair(3, 200));
    QList<dvz::TeamEvent> events;
    dvz::Team::RegTeamEventCb([&events](const dvz::TeamEvent &event) { events.append(event); });
    // The announcement through the IM side: the owner's callback, then the members hear it.
    dvz::TeamInfo info;
    // Apart from the team's id, only the field to be changed is set.
    info.SetTeamID(kOwnTeam.toStdString());
    info.SetAnnouncement("本周五团建");
    int updated = 0;
    dvz::Team::UpdateTeamInfoAsync(
        kOwnTeam.toStdString(), info, [&updated](const dvz::TeamEvent &event) { updated = event.res_code; });
    QTRY_COMPARE(updated, 200);
    // The relay client logs in only now, after the update was answered, so the relay must have
    // kept the event for it.
    const QJsonObject heard = zhao()->waitFor(QStringLiteral("team_event"));
    QCOMPARE(heard.value("notification_id").toInt(), 3);
    // A group made on the web with him in it: his team at once.
    QNetworkAccessManager net;
    // From here to the end of the function this variable hides the member function login().
    QNetworkRequest login(QUrl(m_service->baseUrl() + QStringLiteral("/tw/userService/login")));
    login.setRawHeader("userName", "13800000004");
    login.setRawHeader("passWord", devseed::clientDigest(QStringLiteral("orv12345")).toLatin1());
    // The body is empty because the name and the password digest travel in the headers.
    QNetworkReply *logged = net.post(login, QByteArray());
    QTRY_VERIFY(logged->isFinished());
    const QString token = QJsonDocument::fromJson(logged->readAll())
                              .object()
                              .value("data")
                              .toObject()
                              .value("proxyUserToken")
                              .toString();
    logged->deleteLater();
    QVERIFY(!token.isEmpty());
    QNetworkRequest make(QUrl(m_service->baseUrl() + QStringLiteral("/tc/taskService/addTaskByTemplate")));
    // The token from the login makes this a request of the relay client's person, who is also
    // named as the manager below.
    make.setRawHeader("proxyUserToken", token.toLatin1());
    make.setRawHeader("templateId", "");
    make.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply *made = net.post(make,
        QJsonDocument(QJsonObject {{"summaryBean",
                          QJsonObject {{"title", QStringLiteral("读书会")}, {"tcategory", 4},
                              {"manager", kZhao}, {"participant", QJsonArray {kChen}}}}})
            .toJson());
    QTRY_VERIFY(made->isFinished());
    // The content of the reply is not looked at; the team event and the team list below show
    // whether the group was made.
    made->deleteLater();
    // Searches all events instead of taking the last, as the announcement changed above may have
    // left an event of its own in the list.
    QTRY_VERIFY(std::any_of(events.cbegin(), events.cend(), [](const dvz::TeamEvent &event) {
        return event.notification_id == 0 && event.team_info.GetName() == "读书会";
    }));
    std::list<dvz::TeamInfo> teams;
    bool answered = false;
    // A separate flag tells that the answer has come, since an empty list would be an answer too.
    dvz::Team::QueryAllMyTeamsInfoAsync([&](int, const std::list<dvz::TeamInfo> &list) {
        teams = list;
        answered = true;
    });
    QTRY_VERIFY(answered);
    QVERIFY(std::any_of(
        teams.cbegin(), teams.cend(), [](const dvz::TeamInfo &team) { return team.GetName() == "读书会"; }));
}

void TestDvzLinked::aPictureTravelsThroughTheServicesStore()
{
    QCOMPARE(login(passwordOf(kChen)).last(), qMakePair(3, 200));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("白板.png"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The eight-byte PNG signature and 50000 filler bytes, 50008 in all. It does not decode as a
    // picture, which is enough here because only the bytes are compared.
    const QByteArray bytes = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(50000, 'p');
    file.write(bytes);
    // Closing writes out what is still buffered; the checksum below and the SDK's upload read the
    // file by its path.
    file.close();
    dvz::FileAttach attach;
    attach.name = "白板.png";
    attach.size = bytes.size();
    attach.md5 = dvz::Tool::GetFileMd5(path.toStdString());
    const dvz::IMMessage picture = dvz::CreateImageMessage(
        kZhao.toStdString(), 0, dvz::Tool::GetUuid(), attach, path.toStdString(), {}, 0);
    dvz::SendMessageArc ack;
    dvz::Talk::RegSendMsgCb([&ack](const dvz::SendMessageArc &arc) { ack = arc; });
    QVERIFY(dvz::Talk::SendMsg(picture.ToJsonString()));
    QTRY_COMPARE(ack.rescode, 200);
    // The relay client first logs in after the picture was acknowledged, so it receives the
    // message from what the relay kept.
    RelayClient *other = zhao();
    const QJsonObject got = other->waitFor(QStringLiteral("receive_msg"));
    // The attachment is a JSON document held as a string inside the message, so it has to be
    // parsed on its own.
    const QString url = QJsonDocument::fromJson(got.value("msg_attach").toString().toUtf8())
                            .object()
                            .value("url")
                            .toString();
    QVERIFY2(url.startsWith(m_service->baseUrl() + QStringLiteral("/im/file/")), qPrintable(url));
    // The path on the sender's disk means nothing to the receiver and must not travel with the
    // message.
    QVERIFY(!got.contains("local_res_path"));
    // The same file comes back to the sender's side through the SDK's download.
    dvz::IMMessage back = dvz::IMMessage::FromJson(got);
    // The message is rebuilt from what the relay client received, then addressed to the person the
    // SDK is logged in as.
    back.receiver_accid = kChen.toStdString();
    QString fetched;
    // A failed download stores a word instead of a path. That ends the wait at once, and opening
    // the file then fails with that word as the message.
    dvz::NOS::FetchMedia(
        back, [&fetched](int code, const std::string &filePath, const std::string &, const std::string &) {
            fetched = code == 200 ? QString::fromStdString(filePath) : QStringLiteral("failed");
        });
    QTRY_VERIFY(!fetched.isEmpty());
    QFile copy(fetched);
    QVERIFY2(copy.open(QIODevice::ReadOnly), qPrintable(fetched));
    QCOMPARE(copy.readAll(), bytes);
}

void TestDvzLinked::aCallRingsTheOtherSideAndIsAnswered()
{
    QCOMPARE(login(passwordOf(kChen)).last(), qMakePair(3, 200));
    QList<int> events;
    qint64 channel = 0;
    // The types are kept in the order they come, and the channel id is taken only from a
    // successful start (type 1 with code 200).
    dvz::VChat::SetCbFunc([&](int type, int64_t channelId, int code, const std::string &) {
        events.append(type);
        if (type == 1 && code == 200)
            channel = channelId;
    });
    // Logged in before the call starts, so that there is someone online to ring.
    RelayClient *other = zhao();
    QVERIFY(dvz::VChat::Start(2, "视频通话邀请test", "test custom info",
        QJsonObject {{"session_id", kZhao}, {"uids", QJsonArray {kZhao}}}));
    QTRY_VERIFY(channel != 0);
    const QJsonObject ring = other->waitFor(QStringLiteral("vchat_event"));
    QCOMPARE(ring.value("type").toInt(), 2);
    // Both sides must speak of the same channel, because the answer below refers to the call by
    // this id alone.
    QCOMPARE(ring.value("channel_id").toVariant().toLongLong(), channel);
    QCOMPARE(other->request(QStringLiteral("vchat_ack"), {{"channel_id", channel}, {"accept", true}})
                 .value("code")
                 .toInt(),
        200);
    // Answered, connected, the peer in the call.
    QTRY_VERIFY(events.contains(8));
    // Type 8 was awaited first, so the order of the answer (4) and the connection (7) can be
    // compared without waiting again.
    QVERIFY(events.indexOf(4) < events.indexOf(7));
    QVERIFY(dvz::Test::QueryObject("vchat").value("talking").toBool());
    dvz::VChat::End(
        QJsonDocument(QJsonObject {{"session_id", kZhao}}).toJson(QJsonDocument::Compact).toStdString());
    // The condition passes over other call events until one of type 11 comes; an empty object
    // means that none did.
    QVERIFY(!other
                 ->waitFor(QStringLiteral("vchat_event"),
                     [](const QJsonObject &e) { return e.value("type").toInt() == 11; })
                 .isEmpty());
}

void TestDvzLinked::aRefusalFollowedByTheHangUpIsHeardAsARefusal()
{
    // The call window refuses as it closes and ends the call right after,
    // in one go: the caller hears the refusal, not a hang-up.
    QCOMPARE(login(passwordOf(kChen)).last(), qMakePair(3, 200));
    qint64 invited = 0;
    dvz::VChat::SetCbFunc([&](int type, int64_t channelId, int, const std::string &) {
        if (type == 2)
            invited = channelId;
    });
    RelayClient *caller = zhao();
    // The roles are reversed here: the relay client calls, and the SDK is the one invited.
    const QJsonObject started
        = caller->request(QStringLiteral("vchat_start"), {{"mode", 2}, {"uids", QJsonArray {kChen}}});
    QCOMPARE(started.value("code").toInt(), 200);
    // Waits until the SDK has heard of this very call, since the refusal needs its channel id.
    QTRY_COMPARE(invited, started.value("channel_id").toVariant().toLongLong());
    // The refusal and the end follow each other without a wait between them; a pause here would no
    // longer test the two arriving together.
    QVERIFY(dvz::VChat::CalleeAck(invited, false, ""));
    dvz::VChat::End(
        QJsonDocument(QJsonObject {{"session_id", kZhao}}).toJson(QJsonDocument::Compact).toStdString());
    // Takes whichever of the two comes first. Waiting for type 4 alone would pass over a hang-up
    // (11) that had overtaken the refusal.
    const QJsonObject answer = caller->waitFor(QStringLiteral("vchat_event"),
        [](const QJsonObject &e) { return e.value("type").toInt() == 4 || e.value("type").toInt() == 11; });
    QCOMPARE(answer.value("type").toInt(), 4);
    QCOMPARE(answer.value("json").toObject().value("accept").toInt(), 0);
}

ORV_TEST_CLASS(TestDvzLinked, "net");
#include "tst_dvzlinked.moc"
