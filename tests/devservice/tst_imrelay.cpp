// The IM relay of the local service, over real WebSocket clients on
// 127.0.0.1: logins checked against the people's records, messages with the
// relay's server ids and times (stored before the ack), receipts only from
// their reader, team fan-out, offline delivery in order and once (also over
// a restart of the service), recalls, the team events of the web handlers'
// changes, seeded peers that keep quiet while a person is logged in as them,
// call and whiteboard signalling, message files through the service's store,
// the pushes of the service, and every kind of bad input with its refusal
// or closed connection and its log line.
#include "devservicefixture.h"

#include <devservice/server/imrelay/imrelay.h>
#include <platform/sdk/api/dvzlink.h>
#include <support/relayclient.h>
#include <support/testregistry.h>

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <memory>

using orvtest::RelayClient;

namespace {

// Seeded people (their user names are their phone numbers).
const QString kChen = QStringLiteral("1000001"); // 陈思远
const QString kLin = QStringLiteral("1000002"); // 林雨桐, also a seeded peer that answers
const QString kWang = QStringLiteral("1000003"); // 王建国, a seeded peer that refuses calls
const QString kZhao = QStringLiteral("1000004");
const QString kSun = QStringLiteral("1000006");
const QString kOwnTeam = QStringLiteral("6000310"); // the discussion group 5000010 of 陈思远
constexpr qint64 kOwnGroup = 5000010;

// Adds the last two digits of the account id to nine fixed digits, so 1000004 gives 13800000004.
// The web logins further down write such names out in full.
QString usernameOf(const QString &accid)
{
    return QStringLiteral("138000000%1").arg(accid.right(2));
}

// Each call makes a fresh client_msg_id, so two calls with the same words are two messages. A case
// that later recalls or confirms a message has to keep the object and take the id from it. A
// toType of 0 addresses a person, 1 a team, whose id then goes into to_accid.
QJsonObject text(const QString &to, const QString &body, int toType = 0)
{
    return {{QStringLiteral("client_msg_id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
        {QStringLiteral("to_type"), toType}, {QStringLiteral("to_accid"), to},
        {QStringLiteral("msg_type"), 0}, {QStringLiteral("msg_body"), body}};
}

// An object without a code gives 0, which is none of the codes the cases compare the result with,
// so an empty reply fails the comparison instead of passing for a success.
int codeOf(const QJsonObject &reply)
{
    return reply.value(QStringLiteral("code")).toInt();
}

// The body of a web request, for the calls whose handler takes JSON besides the headers.
QByteArray json(const QVariantMap &map)
{
    return QJsonDocument::fromVariant(map).toJson(QJsonDocument::Compact);
}

} // namespace

// Each case runs against a service of its own that has just been started: initTestCase keeps a
// copy of the seeded state, init puts it back and starts the service, cleanup closes the clients
// and stops it. Within a case, changes are made through the relay's clients, the web handlers or
// the service object, and what the other clients receive is then compared.
class TestImRelay : public QObject
{
    Q_OBJECT
    devtest::ServiceFixture fixture;
    QTemporaryDir seeded; // the state made from the seed once, copied for each case
    // Owns the clients. person() and anonymous() hand out plain pointers into it, which stay valid
    // while the vector grows because the clients themselves do not move, and which dangle once
    // dropClients() has run.
    std::vector<std::unique_ptr<RelayClient>> clients;

    // Asked of the fixture at each use rather than kept, since the service is stopped and started
    // between the cases and also within one of them. The service has to be running.
    ImRelay &relay() { return *fixture.service().imRelay(); }

    // A client logged in as the person (200 checked).
    RelayClient *person(const QString &accid)
    {
        // The relay's address is read from the running service for each client, so a client made
        // after a restart connects to wherever the service listens then.
        clients.push_back(std::make_unique<RelayClient>(fixture.service().imAddress()));
        RelayClient *client = clients.back().get();
        const QJsonObject reply = client->login(accid, RelayClient::passwordOf(usernameOf(accid)));
        // A failed login is only logged: QVERIFY and QCOMPARE leave the function with a bare
        // return, which a function with a result cannot use. The client is returned all the same,
        // and the case fails at its own next check.
        if (codeOf(reply) != 200)
            qWarning("login of %s: %d", qPrintable(accid), codeOf(reply));
        return client;
    }
    // Connects and sends no login, for the cases that test the login itself, frames sent before
    // it, or its time limit. A case that expects a refused login needs this one, as person() would
    // warn about it.
    RelayClient *anonymous()
    {
        clients.push_back(std::make_unique<RelayClient>(fixture.service().imAddress()));
        clients.back()->open();
        return clients.back().get();
    }
    // Destroys the clients and then waits until the relay has noticed as well. The wait runs the
    // event loop, without which the relay, living in the same process, would not see the closed
    // connections. Pointers from person() and anonymous() must not be used after this.
    void dropClients()
    {
        clients.clear();
        QTRY_COMPARE(relay().connectionCount(), 0);
    }

private slots:
    void initTestCase()
    {
        // Started with true to build the state from the seed, and stopped before the copy so that
        // no file is copied while the service is still writing to it.
        QVERIFY(fixture.start(true));
        fixture.stop();
        // The pattern also takes files whose names only begin with state.db, so whatever the
        // service keeps beside its main file is saved and put back together with it.
        for (const QString &name :
            QDir(fixture.dataDir()).entryList({QStringLiteral("state.db*")}, QDir::Files))
            QVERIFY(QFile::copy(QDir(fixture.dataDir()).filePath(name), seeded.filePath(name)));
    }
    // Each case from the seed's state: what one left kept for a person does not reach the next.
    // (The stored files stay: the state names only those of the seed.)
    void init()
    {
        // The old files go first because QFile::copy does not overwrite: it returns false when the
        // target exists. Removing by pattern also clears a companion file that the seed's copy
        // does not have and that would otherwise be left beside a state it does not belong to.
        QDir data(fixture.dataDir());
        for (const QString &name : data.entryList({QStringLiteral("state.db*")}, QDir::Files))
            QVERIFY(data.remove(name));
        for (const QString &name : QDir(seeded.path()).entryList({QStringLiteral("state.db*")}, QDir::Files))
            QVERIFY(QFile::copy(seeded.filePath(name), data.filePath(name)));
        // With false the service goes on from the files in place, as the offline case shows when
        // it restarts and still finds its messages.
        QVERIFY(fixture.start(false));
        // Seeded peers then answer without a pause, so the short waits of the cases are enough
        // both to see an answer and to notice that none comes. It is set after every start, also
        // after the restart within a case.
        relay().setPeerDelay(0);
    }
    // QTest calls this after a failed case too, so the next init() finds the service stopped and
    // its files free to be replaced. The clients go before the service, for dropClients() asks the
    // relay for its number of connections.
    void cleanup()
    {
        dropClients();
        fixture.stop();
    }

    // QTest takes the rows for a slot from the slot of the same name ending in _data, and runs
    // init() and cleanup() around each row. Renaming one of a pair without the other leaves the
    // case without its rows.
    void loginIsCheckedAgainstThePersonsRecord_data();
    void loginIsCheckedAgainstThePersonsRecord();
    void anEarlierConversationIsItsOwnersOnly();
    void messageReachesThePeerWithTheRelaysIdsAndIsReadOnlyWhenRead();
    void teamMessageReachesEveryMemberAndTheSendersOtherClients();
    void anAbsentPersonGetsWhatWasSentAtTheNextLoginInOrderAndOnce();
    void recallWorksForItsAuthorWithinTwoMinutes_data();
    void recallWorksForItsAuthorWithinTwoMinutes();
    void groupChangesOnTheWebAreTeamEventsForMembersAndLeavers();
    void aNewNicknameReachesEveryoneConnected();
    void friendChangesOnTheWebReachThePerson();
    void aSeededPeerAnswersOnlyWhileNobodyIsLoggedInAsIt();
    void aSeededPeerCallsEachPersonOnce();
    void callSignallingReachesTheOtherSide_data();
    void callSignallingReachesTheOtherSide();
    void whiteboardStrokesReachTheOtherSide();
    void messageFilesGoThroughTheServicesStore();
    void pushesReachThePersonAtOnceOrAtTheNextLogin();
    void hostileInputIsRefusedOrClosedWithALogLine_data();
    void hostileInputIsRefusedOrClosedWithALogLine();
    void aLoginNeverFinishedIsClosed();
    void aClientThatStopsReadingIsClosedAndLosesNothing();
    void aFloodIsRefusedWhileTheOthersGoOn();
};

// Every refusal expects the same 302, whether the account or the password is at fault, so the code
// alone does not tell a client which accounts exist.
void TestImRelay::loginIsCheckedAgainstThePersonsRecord_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("code");
    // Correct for kChen only. The rows with another account or none reuse it, so that in them the
    // account is the one thing wrong.
    const QString right = RelayClient::passwordOf(usernameOf(kChen));
    QTest::newRow("the person, the digest of the user name") << kChen << right << 200;
    QTest::newRow("capitals of the digest") << kChen << right.toUpper() << 200;
    QTest::newRow("a wrong password") << kChen << RelayClient::passwordOf(QStringLiteral("x")) << 302;
    QTest::newRow("someone else with this one's password") << kLin << right << 302;
    QTest::newRow("an account nobody has") << QStringLiteral("1999999") << right << 302;
    QTest::newRow("no account") << QString() << right << 302;
    QTest::newRow("no password") << kChen << QString() << 302;
    // The service's own account has a user name but no phone: still its own digest only.
    QTest::newRow("the service's own account, wrong") << QStringLiteral("1000000") << right << 302;
}

void TestImRelay::loginIsCheckedAgainstThePersonsRecord()
{
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(int, code);
    RelayClient *client = anonymous();
    // Listening before the login is sent, since the relay may report the refusal while login() is
    // still waiting for its reply.
    QSignalSpy logged(&relay(), &ImRelay::refused);
    const QJsonObject reply = client->login(account, password);
    QCOMPARE(codeOf(reply), code);
    if (code == 200) {
        QVERIFY(!reply.value(QStringLiteral("token")).toString().isEmpty());
        // The login reply also tells the client where the service's web side is, and it has to be
        // the very address the fixture uses.
        QCOMPARE(reply.value(QStringLiteral("http")).toString(), fixture.service().baseUrl());
        // The directory follows: the people and the person's own teams.
        QTRY_VERIFY(!client->frames().isEmpty());
        // Taken as the first frame on purpose: an event sent ahead of the directory would fail the
        // next check. frames() holds whole frames, so the content has to be taken out of data
        // here, while waitFor() returns that content directly.
        const QJsonObject directory = client->frames().first();
        QCOMPARE(directory.value(QStringLiteral("kind")).toString(), QStringLiteral("directory"));
        const QJsonObject data = directory.value(QStringLiteral("data")).toObject();
        // A lower bound, so that people can be added to the seed without changing this case.
        QVERIFY(data.value(QStringLiteral("accounts")).toArray().size() >= 40);
        bool own = false;
        for (const QJsonValue &team : data.value(QStringLiteral("teams")).toArray())
            own = own || team.toObject().value(QStringLiteral("tid")).toString() == kOwnTeam;
        QVERIFY(own);
        QVERIFY(relay().isOnline(account));
    } else {
        // Refused and closed, with no password in the line.
        QVERIFY(client->waitClosed());
        // Tells something for each row because every row has a freshly started service, where no
        // earlier login of the same account can still be open.
        QVERIFY(!relay().isOnline(account));
        QVERIFY(!logged.isEmpty());
        // Compared without regard to case, as the digest is accepted in capitals too and must not
        // show up in either form. The empty password is let through first, because every string
        // contains the empty string.
        for (const QList<QVariant> &line : logged)
            QVERIFY(password.isEmpty() || !line.first().toString().contains(password, Qt::CaseInsensitive));
    }
}

void TestImRelay::anEarlierConversationIsItsOwnersOnly()
{
    // The seed's one-to-one history is 陈思远's, its session the other person:
    // 林雨桐's directory has none of it (her client would show his side of it
    // as her own), 陈思远's has both directions of it.
    const auto oneToOne = [this](const QString &accid) {
        // Logs in anew for each call and reads the history out of the directory that follows the
        // login, keeping only messages with to_type 0. Team messages are left out, since members
        // of a team may well share those.
        RelayClient *client = person(accid);
        QList<QJsonObject> found;
        const QJsonObject directory = client->waitFor(QStringLiteral("directory"));
        for (const QJsonValue &value : directory.value(QStringLiteral("messages")).toArray())
            if (value.toObject().value(QStringLiteral("to_type")).toInt() == 0)
                found.append(value.toObject());
        return found;
    };
    const QList<QJsonObject> his = oneToOne(kChen);
    // Both directions are counted, because a directory with only his own messages, or only those
    // to him, would still not be empty. Each comparison adds 1 when it holds and 0 when it does
    // not.
    int fromHim = 0;
    int toHim = 0;
    for (const QJsonObject &msg : his) {
        fromHim += msg.value(QStringLiteral("from_id")).toString() == kChen;
        toHim += msg.value(QStringLiteral("to_accid")).toString() == kChen;
    }
    QVERIFY(fromHim > 0);
    QVERIFY(toHim > 0);
    QVERIFY(oneToOne(kLin).isEmpty());
}

void TestImRelay::messageReachesThePeerWithTheRelaysIdsAndIsReadOnlyWhenRead()
{
    RelayClient *chen = person(kChen);
    RelayClient *lin = person(kLin);
    const QJsonObject msg = text(kLin, QStringLiteral("下午三点开会"));
    // Read from the service's clock, not from the system's, so that it can be compared with the
    // time the relay puts on the message.
    const qint64 before = fixture.service().nowMs();
    const QJsonObject ack = chen->request(QStringLiteral("send_msg"), {{QStringLiteral("msg"), msg}});
    QCOMPARE(codeOf(ack), 200);
    // Goes through QVariant because an id or a time in milliseconds can exceed an int:
    // 1,700,000,000,000 is far above 2,147,483,647, and toInt() would give 0 for it.
    const qint64 serverId = ack.value(QStringLiteral("server_msg_id")).toVariant().toLongLong();
    const qint64 time = ack.value(QStringLiteral("time")).toVariant().toLongLong();
    QVERIFY(serverId > 0);
    QVERIFY(time >= before);
    const QJsonObject got = lin->waitFor(QStringLiteral("receive_msg"));
    QCOMPARE(got.value(QStringLiteral("msg_body")).toString(), QStringLiteral("下午三点开会"));
    QCOMPARE(got.value(QStringLiteral("from_id")).toString(), kChen);
    QCOMPARE(got.value(QStringLiteral("from_nick")).toString(), QStringLiteral("陈思远"));
    // The receiver gets the same id and time as the writer's ack, so both clients sort the message
    // alike and mean the same one when they refer to it.
    QCOMPARE(got.value(QStringLiteral("server_msg_id")).toVariant().toLongLong(), serverId);
    QCOMPARE(got.value(QStringLiteral("time")).toVariant().toLongLong(), time);
    // Not read: no receipt, also not from the seeded peer 林雨桐 is, while she is here.
    QTest::qWait(200);
    // That something does not come can only be seen by waiting a while. With the peer delay at 0,
    // a receipt or an answer from the seeded peer would have arrived within those 200 ms.
    QVERIFY(chen->events(QStringLiteral("receipt")).isEmpty());
    QVERIFY(chen->events(QStringLiteral("receive_msg")).isEmpty());
    // A receipt for a message she never received is refused.
    lin->notify(QStringLiteral("receipt"),
        {{QStringLiteral("msg"),
            QJsonObject {{QStringLiteral("client_msg_id"), ack.value(QStringLiteral("req")).toString()}}}});
    // A third person, logged in but no part of this conversation. The id sent is a real one, so
    // the refusal must come from who is asking and not from an unknown message.
    RelayClient *zhao = person(kZhao);
    zhao->notify(QStringLiteral("receipt"),
        {{QStringLiteral("msg"),
            QJsonObject {{QStringLiteral("client_msg_id"), msg.value("client_msg_id")}}}});
    // notify() has no reply to wait for, so a refusal of such a frame arrives as an error event of
    // its own.
    QVERIFY(!zhao->waitFor(QStringLiteral("error")).isEmpty());
    // Read: the writer hears it, for that message's time.
    lin->notify(QStringLiteral("receipt"),
        {{QStringLiteral("msg"),
            QJsonObject {{QStringLiteral("client_msg_id"), msg.value("client_msg_id")}}}});
    const QJsonObject receipt = chen->waitFor(QStringLiteral("receipt"));
    // The receipt names the conversation as the writer knows it, by the account of the reader. Its
    // time is that of the message read, not the moment of reading.
    QCOMPARE(receipt.value(QStringLiteral("session_id")).toString(), kLin);
    QCOMPARE(receipt.value(QStringLiteral("time")).toVariant().toLongLong(), time);
    // Exactly one: neither the refused receipt of the third person nor anything before the real
    // reading may have reached the writer.
    QCOMPARE(chen->events(QStringLiteral("receipt")).size(), 1);
}

void TestImRelay::teamMessageReachesEveryMemberAndTheSendersOtherClients()
{
    // Two connections of one account. The first is told of the second with a multispot event, and
    // from then on a message sent on one has to appear on the other.
    RelayClient *chen = person(kChen);
    RelayClient *chenElsewhere = person(kChen);
    RelayClient *zhao = person(kZhao); // a member
    RelayClient *sun = person(kSun); // not a member
    // The other client of the account heard of the second login.
    QVERIFY(!chen->waitFor(QStringLiteral("multispot")).isEmpty());
    // The last argument, 1, makes the id a team's. The members then receive the message with the
    // team still in to_accid, not with their own account, which is how their clients file it under
    // the team.
    const QJsonObject msg = text(kOwnTeam, QStringLiteral("周会改到周四"), 1);
    QCOMPARE(codeOf(chen->request(QStringLiteral("send_msg"), {{QStringLiteral("msg"), msg}})), 200);
    QCOMPARE(
        zhao->waitFor(QStringLiteral("receive_msg")).value(QStringLiteral("to_accid")).toString(), kOwnTeam);
    // The echo reaches the sender's other client, not the one that sent it.
    QCOMPARE(chenElsewhere->waitFor(QStringLiteral("receive_msg")).value(QStringLiteral("client_msg_id")),
        msg.value(QStringLiteral("client_msg_id")));
    // The wait comes after two receivers already have the message, so a copy sent to someone
    // outside the team would have had time to arrive as well.
    QTest::qWait(200);
    QVERIFY(sun->events(QStringLiteral("receive_msg")).isEmpty());
    // Compared by id and not by count, so some other message to the sender would not fail the
    // case; only his own coming back does.
    for (const QJsonObject &got : chen->events(QStringLiteral("receive_msg")))
        QVERIFY(got.value(QStringLiteral("client_msg_id")) != msg.value(QStringLiteral("client_msg_id")));
    // Someone who is no member does not write into the team.
    QCOMPARE(
        codeOf(sun->request(QStringLiteral("send_msg"), {{QStringLiteral("msg"), text(kOwnTeam, "x", 1)}})),
        403);
}

void TestImRelay::anAbsentPersonGetsWhatWasSentAtTheNextLoginInOrderAndOnce()
{
    RelayClient *chen = person(kChen);
    QStringList sent;
    for (int i = 1; i <= 3; ++i) {
        // Numbered texts make the order visible when the whole list is compared at the end. Each
        // one is acknowledged before the next is sent, so the order expected is certain.
        sent << QStringLiteral("离线消息 %1").arg(i);
        QCOMPARE(codeOf(chen->request(
                     QStringLiteral("send_msg"), {{QStringLiteral("msg"), text(kZhao, sent.last())}})),
            200);
    }
    // The relay's state is in the service's file: a restart loses nothing acknowledged.
    dropClients();
    // The clients are dropped before this, as the service they are connected to goes away. The
    // pointer to the sender is dead from here on, and the rest of the case uses new clients only.
    fixture.stop();
    // With false the state is kept. With true it would be made from the seed again and the three
    // messages would be gone.
    QVERIFY(fixture.start(false));
    relay().setPeerDelay(0);
    RelayClient *zhao = person(kZhao);
    // The service has been restarted since the messages were sent, so what arrives here can only
    // come from the stored state and not from anything kept in memory.
    QTRY_COMPARE(zhao->events(QStringLiteral("receive_msg")).size(), 3);
    QStringList got;
    for (const QJsonObject &msg : zhao->events(QStringLiteral("receive_msg")))
        got << msg.value(QStringLiteral("msg_body")).toString();
    QCOMPARE(got, sent);
    // Heard but not confirmed: the next login gets them again.
    zhao->close();
    // Waits for the end of this connection before the next login, so that the two do not overlap
    // and the next one is not a second client of a person still online.
    QVERIFY(zhao->waitClosed());
    RelayClient *again = person(kZhao);
    // Delivery alone does not settle a message. It stays due until the client confirms it, so a
    // client that crashes after receiving gets it again at its next login.
    QTRY_COMPARE(again->events(QStringLiteral("receive_msg")).size(), 3);
    again->confirmAll();
    // Leaves the confirmation time to reach the relay before the connection is closed. Otherwise
    // the messages could still be due at the third login.
    QTest::qWait(100);
    again->close();
    QVERIFY(again->waitClosed());
    RelayClient *third = person(kZhao);
    // Long enough for stored messages to have arrived if any were still due. Only then does the
    // empty list show that the confirmation settled them.
    QTest::qWait(300);
    QVERIFY(third->events(QStringLiteral("receive_msg")).isEmpty());
}

void TestImRelay::recallWorksForItsAuthorWithinTwoMinutes_data()
{
    QTest::addColumn<bool>("byAuthor");
    QTest::addColumn<qint64>("laterMs");
    QTest::addColumn<int>("code");
    QTest::newRow("the author, at once") << true << qint64(0) << 200;
    // The two rows lie one second either side of the limit of 120,000 ms. The margin is needed
    // below it, because the clock is set from a moment after the sending: the message is already a
    // little older than the 119,000 ms of the row.
    QTest::newRow("the author, just within") << true << qint64(119000) << 200;
    QTest::newRow("the author, too late") << true << qint64(121000) << 508;
    // At age 0 the time limit cannot be the reason, so the different code shows that it is the
    // asker who is refused.
    QTest::newRow("the receiver") << false << qint64(0) << 403;
}

void TestImRelay::recallWorksForItsAuthorWithinTwoMinutes()
{
    QFETCH(bool, byAuthor);
    QFETCH(qint64, laterMs);
    QFETCH(int, code);
    RelayClient *chen = person(kChen);
    RelayClient *zhao = person(kZhao);
    const QJsonObject msg = text(kZhao, QStringLiteral("发错了"));
    QCOMPARE(codeOf(chen->request(QStringLiteral("send_msg"), {{QStringLiteral("msg"), msg}})), 200);
    QVERIFY(!zhao->waitFor(QStringLiteral("receive_msg")).isEmpty());
    // Taken once the receiver has the message, so it is no earlier than the sending. The clock
    // then stands still at this moment plus the row's offset, and the case does not have to wait
    // two minutes.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    fixture.service().setClock([now, laterMs] { return now + laterMs; });
    RelayClient *asker = byAuthor ? chen : zhao;
    const QJsonObject reply = asker->request(QStringLiteral("recall"),
        {{QStringLiteral("msg_id"), msg.value(QStringLiteral("client_msg_id"))},
            {QStringLiteral("notify"), "n"}});
    // The running clock is put back before the first check, because a failed check leaves the
    // function at once and would leave the service with the shifted one.
    fixture.service().setClock([] { return QDateTime::currentMSecsSinceEpoch(); });
    QCOMPARE(codeOf(reply), code);
    if (code == 200) {
        const QJsonObject recall = zhao->waitFor(QStringLiteral("recall"));
        QCOMPARE(recall.value(QStringLiteral("msg_id")), msg.value(QStringLiteral("client_msg_id")));
        QCOMPARE(recall.value(QStringLiteral("from_id")).toString(), kChen);
        // In the copy for the receiver to_id is the author as well, not the receiver's own
        // account.
        QCOMPARE(recall.value(QStringLiteral("to_id")).toString(), kChen);
    } else {
        // A refused recall must also leave the other side alone, which shows only after waiting
        // for an event that should not come.
        QTest::qWait(200);
        QVERIFY(zhao->events(QStringLiteral("recall")).isEmpty());
    }
}

void TestImRelay::groupChangesOnTheWebAreTeamEventsForMembersAndLeavers()
{
    RelayClient *chen = person(kChen);
    RelayClient *zhao = person(kZhao);
    RelayClient *sun = person(kSun);
    const QString token = fixture.login();
    // A web login of the same person who is already connected to the relay. The two are separate:
    // this token serves the web calls below, while the relay's client only listens.
    const QString zhaoToken = fixture.login(QStringLiteral("13800000004"));
    // Finds a team event by its notification_id: in this case 0 is an invitation, 1 a kick, 2 a
    // leave and 3 a changed team. waitFor() does not take the event away, which is why the same
    // leave can be asked for twice below.
    auto teamEvent = [](RelayClient *client, int id) {
        return client->waitFor(QStringLiteral("team_event"),
            [id](const QJsonObject &e) { return e.value(QStringLiteral("notification_id")).toInt() == id; });
    };
    // A new discussion group is a team of every member at once.
    const QVariantMap bean {{"title", QStringLiteral("周末羽毛球")}, {"tcategory", 4}, {"manager", kChen},
        {"participant", QVariantList {kZhao, kSun}}};
    const devtest::HttpResult made = fixture.post(QStringLiteral("/tc/taskService/addTaskByTemplate"),
        {{QStringLiteral("proxyUserToken"), token}, {QStringLiteral("templateId"), QString()}},
        json({{"summaryBean", bean}}));
    QCOMPARE(made.envelope.value(QStringLiteral("code")).toInt(), 200);
    const QJsonObject invited = teamEvent(sun, 0);
    QVERIFY(!invited.isEmpty());
    // The group has two ids. The relay's team id is learnt from the event, as a client would learn
    // it, while the web calls below need the id from the handler's answer.
    const QString tid = invited.value(QStringLiteral("tid")).toString();
    // The invitation carries the state of the team with its name, so an invited client can show
    // the team without asking for it.
    QCOMPARE(invited.value(QStringLiteral("state"))
                 .toObject()
                 .value(QStringLiteral("team"))
                 .toObject()
                 .value("name")
                 .toString(),
        QStringLiteral("周末羽毛球"));
    QVERIFY(!teamEvent(chen, 0).isEmpty());
    // He leaves: the others and he himself hear it as a leave.
    const qint64 group = made.envelope.value(QStringLiteral("data")).toMap().value("id").toLongLong();
    QCOMPARE(fixture
                 .post(QStringLiteral("/tc/taskService/quitIMTeam"),
                     {{QStringLiteral("proxyUserToken"), zhaoToken}, {QStringLiteral("taskId"), group}})
                 .envelope.value(QStringLiteral("code"))
                 .toInt(),
        200);
    // The one who leaves is in the list too. He is no longer a member when the event goes out, so
    // sending it to the remaining members alone would miss him.
    for (RelayClient *client : {chen, sun, zhao}) {
        const QJsonObject left = teamEvent(client, 2);
        QCOMPARE(left.value(QStringLiteral("tid")).toString(), tid);
        QCOMPARE(left.value(QStringLiteral("ids")).toArray(), QJsonArray {kZhao});
    }
    // Only his copy is checked for the removed mark, which tells his client that the team is no
    // longer his.
    QVERIFY(teamEvent(zhao, 2)
                .value(QStringLiteral("state"))
                .toObject()
                .value(QStringLiteral("removed"))
                .toBool());
    // The owner removes a member: the others and the removed one hear a kick.
    QCOMPARE(fixture
                 .post(QStringLiteral("/tc/taskMemberService/updateTaskMember"),
                     {{QStringLiteral("proxyUserToken"), token}, {QStringLiteral("taskId"), group}},
                     json({{"delete", QVariantList {kSun}}}))
                 .envelope.value(QStringLiteral("code"))
                 .toInt(),
        200);
    // A removal by the owner has its own notification_id, 1, so the clients can tell it from a
    // member leaving of his own accord. ids names the person removed in both cases.
    QCOMPARE(teamEvent(sun, 1).value(QStringLiteral("ids")).toArray(), QJsonArray {kSun});
    QCOMPARE(teamEvent(chen, 1).value(QStringLiteral("ids")).toArray(), QJsonArray {kSun});
    // The one who left no longer writes into it.
    QCOMPARE(
        codeOf(zhao->request(QStringLiteral("send_msg"), {{QStringLiteral("msg"), text(tid, "还在吗", 1)}})),
        403);
    // The seeded group's owner changes the announcement through the IM side.
    const QJsonObject update = chen->request(QStringLiteral("team_update"),
        {{QStringLiteral("tid"), kOwnTeam},
            {QStringLiteral("info"),
                QJsonObject {{QStringLiteral("announcement"), QStringLiteral("新公告")}}}});
    QCOMPARE(codeOf(update), 200);
    // He left the new group, not this seeded one, so he is still a member here and has to hear of
    // the change.
    QCOMPARE(teamEvent(zhao, 3)
                 .value(QStringLiteral("state"))
                 .toObject()
                 .value("team")
                 .toObject()
                 .value("announcement"),
        QJsonValue(QStringLiteral("新公告")));
    // Not its owner or a manager: refused.
    QCOMPARE(codeOf(zhao->request(QStringLiteral("team_update"),
                 {{QStringLiteral("tid"), kOwnTeam},
                     {QStringLiteral("info"),
                         QJsonObject {{QStringLiteral("announcement"), QStringLiteral("x")}}}})),
        403);
}

void TestImRelay::aNewNicknameReachesEveryoneConnected()
{
    RelayClient *chen = person(kChen);
    RelayClient *sun = person(kSun);
    // She changes her name through the web only and never connects to the relay, so the event does
    // not depend on the renamed person being online.
    const QString linToken = fixture.login(QStringLiteral("13800000002"));
    const devtest::HttpResult changed
        = fixture.post(QStringLiteral("/tw/itOrgManagerService/updateOrgPersonBeanByPid"),
            {{QStringLiteral("proxyUserToken"), linToken}, {QStringLiteral("pid"), kLin},
                {QStringLiteral("pname"), QStringLiteral("林雨桐Tina")}});
    QCOMPARE(changed.envelope.value(QStringLiteral("code")).toInt(), 200);
    for (RelayClient *client : {chen, sun}) {
        const QJsonObject change = client->waitFor(QStringLiteral("name_card_change"));
        const QJsonArray cards = change.value(QStringLiteral("cards")).toArray();
        // The event carries just the person changed, not the whole list of people.
        QCOMPARE(cards.size(), 1);
        QCOMPARE(cards.first().toObject().value(QStringLiteral("accid")).toString(), kLin);
        QCOMPARE(
            cards.first().toObject().value(QStringLiteral("name")).toString(), QStringLiteral("林雨桐Tina"));
    }
    // A later login has it in its directory.
    RelayClient *zhao = person(kZhao);
    QTRY_VERIFY(!zhao->frames().isEmpty());
    // Account and name have to match in one and the same entry. Finding each somewhere in the list
    // would prove nothing.
    bool renamed = false;
    for (const QJsonValue &account : zhao->frames()
                                         .first()
                                         .value(QStringLiteral("data"))
                                         .toObject()
                                         .value(QStringLiteral("accounts"))
                                         .toArray())
        renamed = renamed
            || (account.toObject().value("accid").toString() == kLin
                && account.toObject().value("name").toString() == QStringLiteral("林雨桐Tina"));
    QVERIFY(renamed);
    fixture.post(QStringLiteral("/tw/itOrgManagerService/updateOrgPersonBeanByPid"),
        {{QStringLiteral("proxyUserToken"), linToken}, {QStringLiteral("pid"), kLin},
            {QStringLiteral("pname"), QStringLiteral("林雨桐")}});
}

void TestImRelay::friendChangesOnTheWebReachThePerson()
{
    RelayClient *chen = person(kChen);
    const QString stranger = QStringLiteral("1000041"); // no friend of his either way
    const QVariantMap web {{QStringLiteral("proxyUserToken"), fixture.login(QStringLiteral("13800000001"))}};
    // Adds the token to the headers of each call and returns only the code of the answer. The path
    // is relative to the contact service, and the body is left empty where everything needed is in
    // the headers.
    auto post = [&](const QString &path, QVariantMap headers, const QByteArray &body = QByteArray()) {
        headers.insert(web);
        return fixture.post(QStringLiteral("/tc/userContactService/") + path, headers, body)
            .envelope.value(QStringLiteral("code"))
            .toInt();
    };
    // Waits for a friend change of the given type about this one stranger: 1 is a new friend, 2 a
    // friend removed, 3 a changed profile. The account sits directly in content for 1 and 2 but
    // inside content's profile for 3, so it is looked up in a different place by type.
    auto friendEvent = [&](int type) {
        return chen->waitFor(QStringLiteral("friend_change"), [type, stranger](const QJsonObject &e) {
            const QJsonObject content = e.value(QStringLiteral("content")).toObject();
            const QString accid = type == 3 ? content.value(QStringLiteral("profile"))
                                                  .toObject()
                                                  .value(QStringLiteral("accid"))
                                                  .toString()
                                            : content.value(QStringLiteral("accid")).toString();
            return e.value(QStringLiteral("type")).toInt() == type && accid == stranger;
        });
    };
    const QVariantMap friends {{QStringLiteral("teamId"), QStringLiteral("7500001")}}; // his 我的好友
    // Into his 我的好友: a friend now.
    QCOMPARE(post(QStringLiteral("addPersonToTeamForce"), friends,
                 QByteArray("[\"") + stranger.toLatin1() + "\"]"),
        200);
    QVERIFY(!friendEvent(1).isEmpty());
    // A remark name of his for him: the profile as he shows it.
    QCOMPARE(
        post(QStringLiteral("updatePersonMemoName"),
            {{QStringLiteral("sourceId"), stranger}, {QStringLiteral("memoName"), QStringLiteral("小周")}}),
        200);
    // The remark name arrives as the alias of the profile, beside the name the other person uses
    // for himself.
    QCOMPARE(friendEvent(3)
                 .value(QStringLiteral("content"))
                 .toObject()
                 .value(QStringLiteral("profile"))
                 .toObject()
                 .value(QStringLiteral("alias"))
                 .toString(),
        QStringLiteral("小周"));
    // Out of it again: no longer his friend.
    QVariantMap out = friends;
    // The same contact group as in the adding call, with the person named in a header this time
    // instead of in a body.
    out.insert(QStringLiteral("perId"), stranger);
    QCOMPARE(post(QStringLiteral("deletePersonFromTeam"), out), 200);
    QVERIFY(!friendEvent(2).isEmpty());
}

void TestImRelay::aSeededPeerAnswersOnlyWhileNobodyIsLoggedInAsIt()
{
    RelayClient *chen = person(kChen);
    // Nobody is 林雨桐 now: the seeded peer reads, types and answers.
    const QJsonObject first = text(kLin, QStringLiteral("在吗"));
    QCOMPARE(codeOf(chen->request(QStringLiteral("send_msg"), {{QStringLiteral("msg"), first}})), 200);
    // The answer repeats the text it replies to after a fixed beginning, so it cannot be mistaken
    // for an answer to something else.
    QCOMPARE(chen->waitFor(QStringLiteral("receive_msg")).value(QStringLiteral("msg_body")).toString(),
        QStringLiteral("收到：在吗"));
    // Needs no wait of its own: the peer reads before it answers, so once the answer is here the
    // receipt has come as well.
    QCOMPARE(chen->events(QStringLiteral("receipt")).size(), 1);
    QVERIFY(!chen->waitFor(QStringLiteral("sysmsg")).isEmpty()); // typing
    // Drops the events of the first exchange. Without this the checks for empty lists at the end
    // would find the earlier receipt, typing notice and answer.
    chen->forget();
    // She logs in herself: the peer keeps quiet, never writing in her name.
    RelayClient *lin = person(kLin);
    QCOMPARE(codeOf(chen->request(
                 QStringLiteral("send_msg"), {{QStringLiteral("msg"), text(kLin, "真的是你吗")}})),
        200);
    // The message itself still has to reach her. Only the automatic replies are held back while
    // she is connected.
    QVERIFY(!lin->waitFor(QStringLiteral("receive_msg")).isEmpty());
    QTest::qWait(300);
    QVERIFY(chen->events(QStringLiteral("receive_msg")).isEmpty());
    QVERIFY(chen->events(QStringLiteral("receipt")).isEmpty());
    QVERIFY(chen->events(QStringLiteral("sysmsg")).isEmpty());
}

void TestImRelay::aSeededPeerCallsEachPersonOnce()
{
    const QString caller = QStringLiteral("1000000"); // the seed's assistant, which calls in
    // Set before anyone logs in, as the call follows a login. With 0 it comes at once, so the case
    // need not wait for it.
    relay().setPeerCallIn(0);
    // An event of type 2 is a ringing call, and its uid is the caller. Checking both keeps other
    // call events, and calls from someone else, from counting.
    const auto invitation = [&caller](const QJsonObject &e) {
        return e.value(QStringLiteral("type")).toInt() == 2
            && e.value(QStringLiteral("json")).toObject().value(QStringLiteral("uid")).toString() == caller;
    };
    RelayClient *chen = person(kChen);
    const QJsonObject ring = chen->waitFor(QStringLiteral("vchat_event"), invitation);
    QVERIFY(!ring.isEmpty());
    // He declines, so the call is over before he logs in again and no open call can account for
    // the silence that follows.
    QCOMPARE(codeOf(chen->request(QStringLiteral("vchat_ack"),
                 {{QStringLiteral("channel_id"), ring.value(QStringLiteral("channel_id"))},
                     {QStringLiteral("accept"), false}})),
        200);
    // Another person is called too; 陈思远 again after a new login is not.
    QVERIFY(!person(kZhao)->waitFor(QStringLiteral("vchat_event"), invitation).isEmpty());
    dropClients();
    RelayClient *again = person(kChen);
    // Here the expected outcome is that waitFor() runs out of time and returns an empty object, so
    // the time is cut to 500 ms.
    QVERIFY(again->waitFor(QStringLiteral("vchat_event"), invitation, 500).isEmpty());
}

void TestImRelay::callSignallingReachesTheOtherSide_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("answered, then hung up") << true;
    QTest::newRow("declined") << false;
}

void TestImRelay::callSignallingReachesTheOtherSide()
{
    QFETCH(bool, accept);
    RelayClient *chen = person(kChen);
    RelayClient *zhao = person(kZhao);
    // A second client of the person called, to see that all his clients ring and that the rest
    // stop once one of them has answered.
    RelayClient *zhaoElsewhere = person(kZhao);
    const QJsonObject started = chen->request(QStringLiteral("vchat_start"),
        {{QStringLiteral("mode"), 2}, {QStringLiteral("uids"), QJsonArray {kZhao}}});
    QCOMPARE(codeOf(started), 200);
    const qint64 channel = started.value(QStringLiteral("channel_id")).toVariant().toLongLong();
    // Matches the type together with the channel, so events of any other call are passed over. The
    // channel comes from the answer to vchat_start and is the same number on both sides.
    auto event = [channel](RelayClient *client, int type) {
        return client->waitFor(QStringLiteral("vchat_event"), [channel, type](const QJsonObject &e) {
            return e.value(QStringLiteral("type")).toInt() == type
                && e.value(QStringLiteral("channel_id")).toVariant().toLongLong() == channel;
        });
    };
    // Both of his clients ring.
    for (RelayClient *client : {zhao, zhaoElsewhere}) {
        const QJsonObject ring = event(client, 2);
        QCOMPARE(
            ring.value(QStringLiteral("json")).toObject().value(QStringLiteral("uid")).toString(), kChen);
        // The mode asked for in vchat_start reaches the other side as the type inside json, which
        // is apart from the type of the event around it.
        QCOMPARE(ring.value(QStringLiteral("json")).toObject().value(QStringLiteral("type")).toInt(), 2);
    }
    // The control's own number travels inside json of an event of type 6. This 12 has nothing to
    // do with the event type 12 awaited further down, which tells a client that another one of the
    // same account has answered.
    zhao->notify(QStringLiteral("vchat_control"),
        {{QStringLiteral("channel_id"), channel}, {QStringLiteral("type"), 12}});
    QCOMPARE(
        event(chen, 6).value(QStringLiteral("json")).toObject().value(QStringLiteral("type")).toInt(), 12);
    QCOMPARE(codeOf(zhao->request(QStringLiteral("vchat_ack"),
                 {{QStringLiteral("channel_id"), channel}, {QStringLiteral("accept"), accept}})),
        200);
    // The answer has to be the number 1 or 0. A JSON boolean would give 0 from toInt() and fail
    // the accepted row.
    QCOMPARE(event(chen, 4).value(QStringLiteral("json")).toObject().value(QStringLiteral("accept")).toInt(),
        accept ? 1 : 0);
    // The other client of the callee stops ringing.
    QVERIFY(!event(zhaoElsewhere, 12).isEmpty());
    if (!accept) {
        QTest::qWait(200);
        // After a refusal no event of type 7 may follow. In the accepted row it is the event both
        // sides wait for once the call is answered.
        for (const QJsonObject &e : chen->events(QStringLiteral("vchat_event")))
            QVERIFY(e.value(QStringLiteral("type")).toInt() != 7);
        return;
    }
    // Both sides have to hear that the call stands, the one who called as well as the client that
    // answered.
    for (RelayClient *client : {chen, zhao}) {
        QVERIFY(!event(client, 7).isEmpty());
        QCOMPARE(event(client, 8).value(QStringLiteral("code")).toInt(), 0);
    }
    QVERIFY(zhaoElsewhere->events(QStringLiteral("vchat_event")).size()
        == 2); // the ring and the answer elsewhere
    // Ended by the caller, so the other side must learn of it from the relay, as an event of type
    // 11.
    chen->notify(QStringLiteral("vchat_end"), {{QStringLiteral("channel_id"), channel}});
    QVERIFY(!event(zhao, 11).isEmpty());
    // Someone outside the call does not steer it.
    RelayClient *sun = person(kSun);
    sun->notify(QStringLiteral("vchat_control"),
        {{QStringLiteral("channel_id"), channel}, {QStringLiteral("type"), 1}});
    QVERIFY(!sun->waitFor(QStringLiteral("error")).isEmpty());
}

void TestImRelay::whiteboardStrokesReachTheOtherSide()
{
    RelayClient *chen = person(kChen);
    RelayClient *zhao = person(kZhao);
    const QJsonObject started = chen->request(QStringLiteral("rts_start"),
        {{QStringLiteral("type"), 1}, {QStringLiteral("uid"), kZhao}, {QStringLiteral("custom_info"), "x"}});
    QCOMPARE(codeOf(started), 200);
    const QString session = started.value(QStringLiteral("session_id")).toString();
    // The invitation names the one who starts the session, not the account it is sent to.
    QCOMPARE(zhao->waitFor(QStringLiteral("rts_start")).value(QStringLiteral("uid")).toString(), kChen);
    // Data before the answer is refused.
    chen->notify(QStringLiteral("rts_data"),
        {{QStringLiteral("session_id"), session}, {QStringLiteral("data"), "1:0.1,0.1;"}});
    // The session exists already, so the refusal comes from its state: strokes pass only after the
    // other side has accepted.
    QVERIFY(!chen->waitFor(QStringLiteral("error")).isEmpty());
    QCOMPARE(codeOf(zhao->request(QStringLiteral("rts_ack"),
                 {{QStringLiteral("session_id"), session}, {QStringLiteral("channel_type"), 1},
                     {QStringLiteral("accept"), true}})),
        200);
    QVERIFY(chen->waitFor(QStringLiteral("rts_ack")).value(QStringLiteral("accept")).toBool());
    // Each side is told of the other one joining, so the two events carry opposite accounts.
    QCOMPARE(chen->waitFor(QStringLiteral("rts_member")).value(QStringLiteral("uid")).toString(), kZhao);
    QCOMPARE(zhao->waitFor(QStringLiteral("rts_member")).value(QStringLiteral("uid")).toString(), kChen);
    chen->notify(QStringLiteral("rts_data"),
        {{QStringLiteral("session_id"), session}, {QStringLiteral("channel_type"), 1},
            {QStringLiteral("data"), "1:0.1,0.1;2:0.2,0.2;3:0.3,0.3;"}});
    // The strokes arrive as the same string, character for character. The relay passes them on and
    // does not rearrange them.
    QCOMPARE(zhao->waitFor(QStringLiteral("rts_data")).value(QStringLiteral("data")).toString(),
        QStringLiteral("1:0.1,0.1;2:0.2,0.2;3:0.3,0.3;"));
    zhao->notify(QStringLiteral("rts_hangup"), {{QStringLiteral("session_id"), session}});
    QCOMPARE(chen->waitFor(QStringLiteral("rts_hangup")).value(QStringLiteral("uid")).toString(), kZhao);
}

void TestImRelay::messageFilesGoThroughTheServicesStore()
{
    RelayClient *chen = person(kChen);
    RelayClient *zhao = person(kZhao);
    RelayClient *sun = person(kSun);
    QNetworkAccessManager net;
    // The length is given: 26 characters and the closing NUL of the literal make 27. The
    // comparison after the fetch therefore also shows that a zero byte survives the way through
    // the store, where treating the data as text would cut it.
    const QByteArray bytes("\x89PNG\r\n\x1a\nsome picture bytes", 27);
    // Uploaded as the sender's client does.
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setHeader(
        QNetworkRequest::ContentDispositionHeader, "form-data; name=\"file\"; filename=\"pic.png\"");
    part.setBody(bytes);
    multipart->append(part);
    QNetworkRequest upload(QUrl(fixture.url(QStringLiteral("/im/upload"))));
    // The token comes from the login at the relay, so a person needs no separate web login for the
    // files of messages.
    upload.setRawHeader("imToken", chen->token().toLatin1());
    QNetworkReply *uploaded = net.post(upload, multipart);
    // The multipart has to live until the upload is finished, as the reply reads from it. As a
    // child of the reply it is deleted together with it.
    multipart->setParent(uploaded);
    QTRY_VERIFY(uploaded->isFinished());
    const QString url = QJsonDocument::fromJson(uploaded->readAll())
                            .object()
                            .value(QStringLiteral("data"))
                            .toObject()
                            .value(QStringLiteral("url"))
                            .toString();
    uploaded->deleteLater();
    QVERIFY2(url.startsWith(fixture.service().baseUrl() + QStringLiteral("/im/file/")), qPrintable(url));
    // Sent by that address: the receiver fetches the bytes; nobody else may.
    QJsonObject picture = text(kZhao, QString());
    picture.insert(QStringLiteral("msg_type"), 1);
    // The attachment is JSON text held in a string field, not a nested object, so it is serialised
    // here before it goes into the message.
    picture.insert(QStringLiteral("msg_attach"),
        QString::fromUtf8(
            QJsonDocument(QJsonObject {{QStringLiteral("url"), url}}).toJson(QJsonDocument::Compact)));
    picture.insert(QStringLiteral("local_res_path"), QStringLiteral("/home/chen/pic.png"));
    QCOMPARE(codeOf(chen->request(QStringLiteral("send_msg"), {{QStringLiteral("msg"), picture}})), 200);
    const QJsonObject got = zhao->waitFor(QStringLiteral("receive_msg"));
    QVERIFY(!got.isEmpty());
    QVERIFY(!got.contains(QStringLiteral("local_res_path"))); // the sender's path names nothing here
    // Asks for the file with the given person's token and returns whatever body came back, also
    // that of a refusal. When there is no answer within ten seconds it returns an empty array.
    auto fetch = [&](const QString &token) {
        QUrl address(fixture.url(QStringLiteral("/im/fetch")));
        // The address is itself a URL, so its colons, slashes and any further signs are
        // percent-encoded before it goes into the query as a single value.
        address.setQuery(QStringLiteral("url=") + QString::fromLatin1(QUrl::toPercentEncoding(url)));
        QNetworkRequest request(address);
        request.setRawHeader("imToken", token.toLatin1());
        QNetworkReply *reply = net.get(request);
        if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 10000))
            return QByteArray();
        reply->deleteLater();
        return reply->readAll();
    };
    QCOMPARE(fetch(zhao->token()), bytes);
    // Looks for the picture's text instead of an empty body, because a refusal may well have a
    // body of its own.
    QVERIFY(!fetch(sun->token()).contains("some picture bytes"));
    QVERIFY(!fetch(QStringLiteral("no-such-token")).contains("some picture bytes"));
    // Nor does someone who may not fetch it send it on, as any kind of file
    // message (picture, voice, video, file).
    QJsonObject copy = picture;
    // A new id, so that the copy counts as a message of its own and not as a repeat of the first
    // one. It can stay the same through the loop, as each of those attempts is refused.
    copy.insert(QStringLiteral("client_msg_id"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    copy.insert(QStringLiteral("to_accid"), kChen);
    for (const int type : {1, 2, 3, 6}) {
        copy.insert(QStringLiteral("msg_type"), type);
        QCOMPARE(codeOf(sun->request(QStringLiteral("send_msg"), {{QStringLiteral("msg"), copy}})), 403);
    }
    // The person it reached may forward it.
    copy.insert(QStringLiteral("msg_type"), 1);
    copy.insert(QStringLiteral("to_accid"), kSun);
    QCOMPARE(codeOf(zhao->request(QStringLiteral("send_msg"), {{QStringLiteral("msg"), copy}})), 200);
    // The same person was refused this file above. Receiving it in a message from someone entitled
    // to it is what gives the right to fetch it.
    QCOMPARE(fetch(sun->token()), bytes);
}

void TestImRelay::pushesReachThePersonAtOnceOrAtTheNextLogin()
{
    RelayClient *chen = person(kChen);
    // The attachment is again JSON text in a string, and the word put into it tells the pushes
    // apart. The receiver and the id are left out, as the service is to fill them in.
    auto pushed = [](const QString &desc) {
        return QJsonObject {{QStringLiteral("msg_type"), 100},
            {QStringLiteral("from_account"), QStringLiteral("1000000")},
            {QStringLiteral("attach"), QStringLiteral("{\"msg\":{\"desc\":\"%1\"}}").arg(desc)}};
    };
    fixture.service().push(kChen, pushed(QStringLiteral("now")));
    // Typing notices come as sysmsg too, so the push is picked out by its own msg_type.
    const QJsonObject now = chen->waitFor(QStringLiteral("sysmsg"),
        [](const QJsonObject &msg) { return msg.value(QStringLiteral("msg_type")).toInt() == 100; });
    QCOMPARE(now.value(QStringLiteral("to_account")).toString(), kChen);
    QVERIFY(now.value(QStringLiteral("msg_id")).toVariant().toLongLong() > 0);
    chen->confirmAll();
    // Nobody is connected as this person yet. Both pushes have to be kept and then delivered in
    // the order they were made.
    fixture.service().push(kZhao, pushed(QStringLiteral("a")));
    fixture.service().push(kZhao, pushed(QStringLiteral("b")));
    RelayClient *zhao = person(kZhao);
    QTRY_COMPARE(zhao->events(QStringLiteral("sysmsg")).size(), 2);
    QVERIFY(zhao->events(QStringLiteral("sysmsg")).first().value("attach").toString().contains("\"a\""));
    QVERIFY(zhao->events(QStringLiteral("sysmsg")).last().value("attach").toString().contains("\"b\""));
    zhao->confirmAll();
}

void TestImRelay::hostileInputIsRefusedOrClosedWithALogLine_data()
{
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<int>("code"); // of the refusal; 0: the connection is closed
    // One character above the limit: 5,001 in a message that is valid otherwise, so the length is
    // the only reason left to refuse it.
    const QString tooLong
        = QStringLiteral("{\"kind\":\"send_msg\",\"req\":1,\"msg\":{\"client_msg_id\":\"m1\","
                         "\"to_type\":0,\"to_accid\":\"1000004\",\"msg_type\":0,\"msg_body\":\"%1\"}}")
              .arg(QString(5001, QLatin1Char('x')));
    QTest::newRow("malformed") << true << QStringLiteral("{\"kind\":") << 400;
    QTest::newRow("not an object") << true << QStringLiteral("[1,2]") << 400;
    QTest::newRow("an unknown kind") << true << QStringLiteral("{\"kind\":\"format_disk\",\"req\":1}") << 400;
    // The only row without a login. The frame is incomplete as well, but the code expected is that
    // for the missing login, so this is checked before the content.
    QTest::newRow("before the login") << false << QStringLiteral("{\"kind\":\"send_msg\",\"req\":1}") << 403;
    QTest::newRow("a message as another account")
        << true
        << QStringLiteral(
               "{\"kind\":\"send_msg\",\"req\":1,\"msg\":{\"client_msg_id\":\"m2\",\"to_type\":0,"
               "\"to_accid\":\"1000004\",\"from_id\":\"1000002\",\"msg_type\":0,\"msg_body\":\"x\"}}")
        << 403;
    QTest::newRow("a typing notice as another account")
        << true
        << QStringLiteral(
               "{\"kind\":\"custom\",\"req\":1,\"sysmsg\":{\"msg_type\":100,\"to_account\":\"1000004\","
               "\"from_account\":\"1000002\"}}")
        << 403;
    QTest::newRow("a text over 5,000 characters") << true << tooLong << 414;
    QTest::newRow("a message without its ids")
        << true << QStringLiteral("{\"kind\":\"send_msg\",\"req\":1,\"msg\":{}}") << 400;
    // The filler alone is 16 bytes over 1 MiB before the JSON around it is counted. Such a frame
    // gets no refusal to read; the connection ends.
    QTest::newRow("a frame over 1 MiB") << true
                                        << QStringLiteral("{\"kind\":\"send_msg\",\"pad\":\"%1\"}")
                                               .arg(QString(1024 * 1024 + 16, QLatin1Char('y')))
                                        << 0;
}

void TestImRelay::hostileInputIsRefusedOrClosedWithALogLine()
{
    QFETCH(bool, loggedIn);
    QFETCH(QString, frame);
    QFETCH(int, code);
    RelayClient *client = loggedIn ? person(kChen) : anonymous();
    // Attached once the client is connected and, where the row asks for it, logged in, so the
    // count of one below covers the frame under test and nothing earlier.
    QSignalSpy logged(&relay(), &ImRelay::refused);
    // Forgets what came with the login, so that the refusal read below belongs to this frame.
    client->forget();
    client->sendRaw(frame);
    if (code == 0) {
        QVERIFY(client->waitClosed());
    } else {
        // Refused with its code, and still open.
        QTRY_COMPARE(logged.size(), 1);
        QTRY_COMPARE(client->lastRefusal(), code);
        QVERIFY(client->isOpen());
    }
    QTRY_VERIFY(!logged.isEmpty());
    // Every line starts with the same words, so the relay's refusals can be found in a log shared
    // with the rest of the service.
    QVERIFY(logged.first().first().toString().startsWith(QStringLiteral("IM relay: ")));
    // A few refused frames in a row close the connection.
    if (code != 0) {
        // Ten more at most, and fewer if the connection is already closed. The exact number the
        // relay puts up with is not fixed here, only that ten further frames are enough.
        for (int i = 0; i < 10 && client->isOpen(); ++i)
            client->sendRaw(frame);
        QVERIFY(client->waitClosed());
    }
}

void TestImRelay::aLoginNeverFinishedIsClosed()
{
    ImRelay::Limits limits;
    // Shortened so that the case takes a fraction of a second. The other limits keep their
    // defaults, and it is set before the client connects.
    limits.loginMs = 300;
    relay().setLimits(limits);
    QSignalSpy logged(&relay(), &ImRelay::refused);
    RelayClient *idle = anonymous(); // connected, never logs in
    QVERIFY(idle->isOpen());
    QVERIFY(idle->waitClosed());
    // One line for the connection, however long it was idle, and its text has to give the reason.
    QCOMPARE(logged.size(), 1);
    QVERIFY(logged.first().first().toString().contains(QStringLiteral("login not finished")));
    relay().setLimits({});
}

void TestImRelay::aClientThatStopsReadingIsClosedAndLosesNothing()
{
    ImRelay::Limits limits;
    // A small queue is full sooner: messages of about 4,000 characters pass 262,144 bytes after
    // some 65 of them, once the buffers of the two sockets take no more.
    limits.queueBytes = 256 * 1024;
    relay().setLimits(limits);
    // A client that logs in and then reads nothing more: a plain socket that
    // does the opening handshake and the login by hand.
    QTcpSocket raw;
    // Qt then takes at most 1,024 bytes from the system until the program reads them. The system's
    // buffers fill up behind it, and the data starts to pile up at the relay, as it would for a
    // client that hangs.
    raw.setReadBufferSize(1024);
    raw.connectToHost(QHostAddress::LocalHost, QUrl(fixture.service().imAddress()).port());
    QVERIFY(raw.waitForConnected(5000));
    raw.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
              "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    // Only the status line is checked. The rest of the answer is read and thrown away, for nothing
    // here depends on the other headers.
    QTRY_VERIFY(raw.canReadLine());
    QVERIFY(raw.readLine().startsWith("HTTP/1.1 101"));
    raw.readAll();
    const QByteArray login
        = QJsonDocument(QJsonObject {{QStringLiteral("kind"), QStringLiteral("login")},
                            {QStringLiteral("req"), 1}, {QStringLiteral("account"), kZhao},
                            {QStringLiteral("password"), RelayClient::passwordOf(usernameOf(kZhao))}})
              .toJson(QJsonDocument::Compact);
    // One masked text frame (a client's frames are masked; the mask is 0 here).
    QByteArray frame;
    // 0x81 is a text frame that is complete in itself.
    frame.append(char(0x81));
    // The high bit says that the frame is masked, as a client's must be. The 126 in the other bits
    // says that the length follows in two bytes.
    frame.append(char(0x80 | 126));
    // High byte first: a length of 300 would be sent as 0x01 and 0x2C.
    frame.append(char(login.size() >> 8));
    frame.append(char(login.size() & 0xff));
    // The mask is combined with the data by exclusive or, so four zero bytes leave the text as it
    // is and it can be appended unchanged.
    frame.append(QByteArray(4, '\0'));
    frame.append(login);
    raw.write(frame);
    // There is no client object to read the login's reply, so its success is seen from the relay's
    // side.
    QTRY_VERIFY(relay().isOnline(kZhao));
    QSignalSpy logged(&relay(), &ImRelay::refused);
    const QString big(4000, QLatin1Char('z'));
    int pushed = 0;
    // Ends as soon as the relay reports the client. The upper bound keeps the case from running
    // forever if it never does.
    while (logged.isEmpty() && pushed < 20000) {
        // Each push ends with its number, which later shows whether the last one arrived.
        fixture.service().push(kZhao,
            {{QStringLiteral("msg_type"), 100}, {QStringLiteral("attach"), big + QString::number(pushed)}});
        ++pushed;
        // The relay lives in this thread and can write to its sockets and close them only when the
        // event loop runs. Doing this every 50 pushes lets the queue grow in between.
        if (pushed % 50 == 0)
            QCoreApplication::processEvents();
    }
    QTRY_VERIFY(!logged.isEmpty());
    QVERIFY(logged.first().first().toString().contains(QStringLiteral("stopped reading")));
    QTRY_VERIFY(!relay().isOnline(kZhao));
    relay().setLimits({});
    // Nothing was lost: the next login gets every one, in order.
    RelayClient *again = person(kZhao);
    // The count has to equal the pushes made, including those sent before the connection was
    // closed and those that never left the queue. With 150 of them the last one ends in 149. The
    // longer limit allows for the amount of data.
    QTRY_COMPARE_WITH_TIMEOUT(again->events(QStringLiteral("sysmsg")).size(), pushed, 60000);
    QVERIFY(again->events(QStringLiteral("sysmsg"))
                .last()
                .value("attach")
                .toString()
                .endsWith(QString::number(pushed - 1)));
    again->confirmAll();
}

void TestImRelay::aFloodIsRefusedWhileTheOthersGoOn()
{
    RelayClient *flood = person(kSun);
    RelayClient *chen = person(kChen);
    RelayClient *zhao = person(kZhao);
    QSignalSpy logged(&relay(), &ImRelay::refused);
    // A well-formed notice, addressed to the sender's own account, so it is the number of frames
    // and not their content that gets the client closed.
    const QString frame
        = QStringLiteral("{\"kind\":\"custom\",\"sysmsg\":{\"msg_type\":100,\"to_account\":\"1000006\"}}");
    for (int i = 0; i < 3000 && flood->isOpen(); ++i)
        flood->sendRaw(frame);
    // The flood is sent without waiting, and the event loop then runs inside this request. The
    // relay thus has both clients to deal with at once, and the ordinary message must still be
    // acknowledged and delivered.
    QCOMPARE(
        codeOf(chen->request(QStringLiteral("send_msg"), {{QStringLiteral("msg"), text(kZhao, "照常")}})),
        200);
    QCOMPARE(zhao->waitFor(QStringLiteral("receive_msg")).value(QStringLiteral("msg_body")).toString(),
        QStringLiteral("照常"));
    // Allows 20 seconds, since the frames already sent may have to be worked through first.
    QVERIFY(flood->waitClosed(20000));
    // The flood may leave several lines in the log, so it is enough that one of them gives this
    // reason.
    bool tooMany = false;
    for (const QList<QVariant> &line : logged)
        tooMany = tooMany || line.first().toString().contains(QStringLiteral("too many frames"));
    QVERIFY(tooMany);
}

ORV_TEST_CLASS(TestImRelay, "net");
#include "tst_imrelay.moc"
