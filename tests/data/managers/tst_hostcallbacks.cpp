// The host callbacks: each one's conversion of the kit's UTF-8 texts and id
// texts, what it asks of the shell or the managers, what it does before the
// main window exists, and calls from another thread landing on the GUI
// thread.
#include "fakehostshell.h"
#include <support/queuedspy.h>
#include <support/service/servicefixture.h>
#include <support/testregistry.h>

#include <data/im/cmessagemanager.h>
#include <data/im/csessionmanager.h>
#include <data/organisation/cusermanager.h>

#include <QSignalSpy>
#include <QtTest>

using namespace servicetest;

namespace {

// Paths serve twice: as the key under which a canned answer is stored, and as the key for looking
// up recorded requests. They must match what CUserManager requests.
const QString kContactsPath = QStringLiteral("/tc/userContactService/getPersonContacts");
const QString kStrangerPath = QStringLiteral("/tc/userContactService/addPersonToStrangerTeamForce");

} // namespace

// The tests call the onIm functions directly, in the place of the kit, and read the outcome from
// three sides: the call log of m_shell, the signals and caches of the manager singletons, and the
// requests that reached m_service. The _data functions supply rows for the test of the same name.
class TestHostCallbacks : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void windowCallbacks_data();
    void windowCallbacks();
    void withoutMainWindow();
    void showUserInfo();
    void strangerFiledOnlyWithGroup();
    void teamInfo_data();
    void teamInfo();
    void copyToCloud_data();
    void copyToCloud();
    void uploadsAndChecks();
    void newMessages();
    void newMessageRecords_data();
    void newMessageRecords();
    void userInfoChanged();
    void recentSessions();
    void fromAnotherThread();

private:
    void loadContacts(const QByteArray &json);
    ServiceFixture m_service;
    FakeHostShell m_shell;
};

// Qt Test runs this before every test function and every data row. The managers are singletons and
// m_shell lives as long as the test object, so whatever an earlier test left in them has to be
// cleared here.
void TestHostCallbacks::init()
{
    // A failure here makes Qt Test skip the test function, so nothing runs without the service.
    QVERIFY(m_service.start());
    m_shell.calls.clear();
    m_shell.threads.clear();
    m_shell.checkResult = 0;
    hostcallbacks::setShell(&m_shell);
    CMessageManager::instance()->resetForTesting();
    CSessionManager::instance()->resetForTesting();
}

// Runs after failed tests as well. The callbacks hold a pointer to a member of this object, and
// taking it back keeps it from outliving the object.
void TestHostCallbacks::cleanup()
{
    hostcallbacks::setShell(nullptr);
}

// Fills the contacts of CUserManager from the given JSON. The answer has to be in place before
// GetContacts() sends its request, and the spy has to exist before the signal can fire. On a
// timeout QVERIFY leaves this helper alone; the calling test is marked failed but carries on.
void TestHostCallbacks::loadContacts(const QByteArray &json)
{
    m_service.answer(kContactsPath, json);
    QSignalSpy spy(CUserManager::instance(), &CUserManager::signal_response_getcontacts);
    CUserManager::instance()->GetContacts();
    QVERIFY(spy.wait());
}

void TestHostCallbacks::windowCallbacks_data()
{
    // The index selects the case in windowCallbacks(), so a new row needs a case with the same
    // number there.
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("call");
    QTest::newRow("restore") << 0 << QStringLiteral("restore");
    QTest::newRow("minimize") << 1 << QStringLiteral("minimize");
    QTest::newRow("unread") << 2 << QStringLiteral("unread 200");
    QTest::newRow("cloud chooser") << 3 << QStringLiteral("cloud");
    QTest::newRow("forward") << 4 << QStringLiteral("picker");
    QTest::newRow("next image") << 5 << QStringLiteral("next");
    QTest::newRow("previous image") << 6 << QStringLiteral("previous");
    // This id is 2^53 + 1, the first whole number a double cannot hold. A conversion by way of a
    // double would log 9007199254740992 and fail the comparison.
    QTest::newRow("contact card") << 7 << QStringLiteral("card 9007199254740993");
}

void TestHostCallbacks::windowCallbacks()
{
    QFETCH(int, which);
    QFETCH(QString, call);
    // An index without a case would leave the call log empty and fail the comparison below.
    switch (which) {
    case 0:
        onImShowMainWindow(true);
        break;
    case 1:
        onImShowMainWindow(false);
        break;
    case 2:
        onImUnreadState(200);
        break;
    case 3:
        onImSelectCloudFile("12");
        break;
    case 4:
        onImForwardMessage("12");
        break;
    case 5:
        onImImagePaging(true);
        break;
    case 6:
        onImImagePaging(false);
        break;
    case 7:
        QVERIFY(onImShowContactCard("9007199254740993"));
        break;
    }
    // The whole list is compared, so a second, unexpected call to the shell fails the row too.
    QCOMPARE(m_shell.calls, QStringList {call});
}

void TestHostCallbacks::withoutMainWindow()
{
    // Takes back the shell that init() installed; this is the state before the main window exists.
    hostcallbacks::setShell(nullptr);
    QVERIFY(!onImShowContactCard("2001"));
    // The 4 comes from the callback itself: no shell is set, and the fake's checkResult is 0 after
    // init().
    QCOMPARE(onImCheckUploadFile("/tmp/x.txt"), 4);
    onImShowMainWindow(true);
    onImShowUserInfo("2001", "");
    onImShowTeamInfo("7700", "{}");
    onImCopyToCloud("", "1,2", "x");
    onImUploadFiles("s", "k", "/tmp/x", 1);
    // The sender and session are those of newMessages(), where the message is counted. Without a
    // shell the same message is dropped: no signal and nothing counted.
    QSignalSpy chat(CMessageManager::instance(), &CMessageManager::signal_comingchatmessage);
    HostChatMessage message;
    message.senderId = "2001";
    message.sessionId = "1001";
    onImNewMessage(message);
    QCOMPARE(chat.size(), 0);
    QCOMPARE(CMessageManager::instance()->messageCount(0), 0);
    // The fake is detached but its log can still be read, which shows that no callback kept an
    // older pointer to it.
    QVERIFY(m_shell.calls.isEmpty());
    // Settling comes before the look at the sent paths, so that a request still under way would
    // not be missed.
    QVERIFY(servicetest::settleReplies(m_service));
    QVERIFY(servicetest::sentPaths(m_service).isEmpty());
}

// Three kinds of person are told apart by id: the signed-in user gets the profile, a known contact
// a chat, and an unknown person a chat plus a request that files them as a stranger.
void TestHostCallbacks::showUserInfo()
{
    loadContacts(servicetest::fixtureBytes(QStringLiteral("messaging/contacts.json")));
    onImShowUserInfo(std::to_string(kUserId), "ignored");
    QCOMPARE(m_shell.calls, QStringList {QStringLiteral("profile %1").arg(kUserId)});

    m_shell.calls.clear();
    onImShowUserInfo("2001", ""); // known: only the chat
    onImShowUserInfo("9007199254740993", ""); // unknown: filed as a stranger
    QCOMPARE(
        m_shell.calls, (QStringList {QStringLiteral("chat 2001"), QStringLiteral("chat 9007199254740993")}));
    // Two chats were opened but one request is expected, since 2001 is among the loaded contacts.
    const auto requests = m_service.requestsTo(kStrangerPath, 1);
    QCOMPARE(requests.size(), 1);
    // The id has to reach the request digit for digit; rounded through a double it would end in
    // 992.
    QCOMPARE(headerText(requests.at(0), "sourceId"), QStringLiteral("9007199254740993"));
    QCOMPARE(headerText(requests.at(0), "proxyUserToken"), kToken);
    QVERIFY(servicetest::settleReplies(m_service));
    // Counted again after settling, so that a late second request, for instance one for 2001,
    // would show up.
    QCOMPARE(m_service.server.requestsTo(kStrangerPath).size(), 1);
}

// The contacts here hold a single team, of ttype 2, and no persons. 3003 is therefore unknown, as
// the last person in showUserInfo() is, and still gets the chat, but with this team list no
// stranger request goes out.
void TestHostCallbacks::strangerFiledOnlyWithGroup()
{
    loadContacts(R"([{"team":{"id":11,"tname":"好友","ttype":2},"personList":[]}])");
    onImShowUserInfo("3003", "");
    QCOMPARE(m_shell.calls, QStringList {QStringLiteral("chat 3003")});
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(m_service.server.requestsTo(kStrangerPath).size(), 0);
}

// A taskId in the custom text selects the "taskteam" call with that id; without one the kit's own
// team id, 7700, goes into an "imteam" call. The last number is tCategory, or 0 if the text can't
// be parsed.
void TestHostCallbacks::teamInfo_data()
{
    QTest::addColumn<QByteArray>("custom");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("discussion group")
        << QByteArray(R"({"tCategory":4,"taskId":880})") << QStringList {QStringLiteral("taskteam 880 4")};
    QTest::newRow("long task id") << QByteArray(R"({"tCategory":4,"taskId":9007199254740993})")
                                  << QStringList {QStringLiteral("taskteam 9007199254740993 4")};
    // A company's chat opens the company's card.
    QTest::newRow("company") << QByteArray(R"({"tCategory":5,"taskId":501})")
                             << QStringList {QStringLiteral("taskteam 501 5")};
    QTest::newRow("no task id") << QByteArray(R"({"tCategory":1})")
                                << QStringList {QStringLiteral("imteam 7700 1")};
    // The text contains "tCategory=5" yet gives category 0: the value is taken from parsed JSON,
    // not searched for in the text.
    QTest::newRow("not json") << QByteArray("tCategory=5") << QStringList {QStringLiteral("imteam 7700 0")};
}

void TestHostCallbacks::teamInfo()
{
    QFETCH(QByteArray, custom);
    QFETCH(QStringList, calls);
    onImShowTeamInfo("7700", custom.toStdString());
    QCOMPARE(m_shell.calls, calls);
}

void TestHostCallbacks::copyToCloud_data()
{
    QTest::addColumn<QByteArray>("ids");
    QTest::addColumn<QString>("call");
    QTest::newRow("plain") << QByteArray("11,22,33") << QStringLiteral("copy 11,22,33 资料.docx");
    // Empty parts are dropped and the rest keep their order: ",11,,9007199254740993," becomes two
    // ids.
    QTest::newRow("empty parts") << QByteArray(",11,,9007199254740993,")
                                 << QStringLiteral("copy 11,9007199254740993 资料.docx");
    // With no ids the shell is still called. The two spaces enclose the empty id list.
    QTest::newRow("none") << QByteArray("") << QStringLiteral("copy  资料.docx");
}

void TestHostCallbacks::copyToCloud()
{
    QFETCH(QByteArray, ids);
    QFETCH(QString, call);
    // The first argument leaves no trace in the expected call.
    onImCopyToCloud("unused", ids.toStdString(), u8"资料.docx");
    QCOMPARE(m_shell.calls, QStringList {call});
}

void TestHostCallbacks::uploadsAndChecks()
{
    // The progress handle is pointer-sized: a value past 32 bits arrives whole.
    const intptr_t handle = intptr_t(0x7fff12345678);
    // Cut to 32 bits, the handle would be logged as the decimal value of 0x12345678.
    onImUploadFiles("7700", "key-1", u8"/tmp/报告.pdf", handle);
    QCOMPARE(m_shell.calls,
        QStringList {QStringLiteral("upload 7700 key-1 /tmp/报告.pdf %1").arg(qulonglong(handle))});
    // 3 differs both from the 0 set by init() and from the 4 returned without a shell, so it can
    // only be the shell's answer handed through.
    m_shell.checkResult = 3;
    QCOMPARE(onImCheckUploadFile(u8"/tmp/安装.exe"), 3);
    QCOMPARE(m_shell.calls.last(), QStringLiteral("check /tmp/安装.exe"));
}

void TestHostCallbacks::newMessages()
{
    HostChatMessage message;
    message.senderId = "2001";
    message.sessionId = "1001";
    message.content = u8"你好";
    QSignalSpy text(CMessageManager::instance(), &CMessageManager::signal_comingChatNewMessage);
    onImNewMessage(message);
    // Checked without waiting: on the GUI thread the callback has emitted its signal by the time
    // it returns.
    QCOMPARE(text.size(), 1);
    QCOMPARE(text.at(0).at(3).toString(), QStringLiteral("你好"));
    QCOMPARE(CMessageManager::instance()->messageCount(0), 1);
}

void TestHostCallbacks::newMessageRecords_data()
{
    // The id column is the key of the unread entry. For a person it is the sender, 2001; for a
    // project team it is the taskId, 4000001, and not the receiver 6000201.
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<int>("category"); // -1 nothing counted
    QTest::addColumn<qint64>("id");
    QTest::addColumn<bool>("mentioned");
    QTest::newRow("person") << QByteArray(R"({"session_type":0,"msg_type":0,"at_me":false,"sender":"2001",)"
                                          R"("receiver":"1001","attach":"","text":"你好"})")
                            << 0 << qint64(2001) << false;
    QTest::newRow("project team, mentioned")
        << QByteArray(R"({"session_type":1,"msg_type":0,"at_me":true,"sender":"2001","receiver":"6000201",)"
                      R"("attach":"","text":"王五: 联调","team_custom":"{}","tCategory":0,"taskId":4000001})")
        << 1 << qint64(4000001) << true;
    // The taskId may be text as well as a number, and a missing at_me counts as not mentioned.
    QTest::newRow("project team, task id as text") << QByteArray(
        R"({"session_type":1,"sender":"2001","receiver":"6000201","text":"a","taskId":"4000002"})")
                                                   << 1 << qint64(4000002) << false;
    QTest::newRow("not a record") << QByteArray("no json") << -1 << qint64(0) << false;
}

void TestHostCallbacks::newMessageRecords()
{
    QFETCH(QByteArray, record);
    QFETCH(int, category);
    QFETCH(qint64, id);
    QFETCH(bool, mentioned);
    QSignalSpy coming(CMessageManager::instance(), &CMessageManager::signal_comingchatmessage);
    onImNewMessageRecord(record.toStdString());
    // Such a row has no entry to look up, so the absence of the signal is the whole check.
    if (category < 0) {
        QCOMPARE(coming.size(), 0);
        return;
    }
    QCOMPARE(coming.size(), 1);
    const UnreadEntry entry = CMessageManager::instance()->message(category, id);
    QCOMPARE(entry.count, 1);
    QCOMPARE(entry.mentioned, mentioned);
}

// Name and avatar are changed in separate calls because they have different effects: a new name
// raises the manager's signal, a new avatar causes a download.
void TestHostCallbacks::userInfoChanged()
{
    loadContacts(servicetest::fixtureBytes(QStringLiteral("messaging/contacts.json")));
    QSignalSpy updated(CUserManager::instance(), &CUserManager::signal_response_updateuserinfo);

    // A new name for a person with a remark: the remark stays what shows.
    onImUserInfoChanged("2001", u8"王五五", "a.png");
    QCOMPARE(updated.size(), 1);
    PersonBean person;
    QVERIFY(CUserManager::instance()->personById(2001, person, false));
    QCOMPARE(person.pname, QStringLiteral("王五五"));
    // displayName() prefers the remark to pname, so the new name is stored without becoming
    // visible.
    QCOMPARE(person.displayName(), QStringLiteral("老王"));

    // A new avatar: fetched again, no manager signal.
    onImUserInfoChanged("2001", u8"王五五", "b.png");
    QCOMPARE(updated.size(), 1);
    const QString picture = QStringLiteral("/tc/spaceService/showPersonIcon/2001/100/100");
    // Polled, because the request reaches the service while the event loop runs, after the
    // callback has returned.
    QTRY_VERIFY(!m_service.server.requestsTo(picture).isEmpty());
    QVERIFY(CUserManager::instance()->personById(2001, person, false));
    QCOMPARE(person.picon, QStringLiteral("b.png"));

    // Unknown persons are left alone.
    onImUserInfoChanged("4040", "x", "y");
    QCOMPARE(updated.size(), 1);
    QVERIFY(!CUserManager::instance()->personById(4040, person, false));
}

// The same team is renamed by two routes, first by a whole session record and then by id and name
// alone. Both have to update the entry stored under 7700.
void TestHostCallbacks::recentSessions()
{
    RecentSessionRecord person;
    person.id = 2001;
    person.summary = u8"晚上见";
    RecentSessionRecord team;
    team.id = 7700;
    team.type = 1;
    team.t_category = 4;
    team.team_name = u8"讨论组";
    onImRecentSessions({person}, {team});
    SessionRecord record;
    QVERIFY(CSessionManager::instance()->sessionById(2001, record));
    // The summary of the kit's record becomes the text of the stored session.
    QCOMPARE(record.text, QStringLiteral("晚上见"));
    team.team_name = u8"改名";
    onImSessionChanged(team);
    QVERIFY(CSessionManager::instance()->sessionById(7700, record));
    QCOMPARE(record.name, QStringLiteral("改名"));
    QSignalSpy renamed(CSessionManager::instance(), &CSessionManager::signal_updateteaminfo);
    onImTeamInfoChanged("7700", u8"再改");
    QCOMPARE(renamed.size(), 1);
    QVERIFY(CSessionManager::instance()->sessionById(7700, record));
    QCOMPARE(record.name, QStringLiteral("再改"));
}

// Mixes callbacks without a result and callbacks that return one. The latter need the shell's
// answer from the GUI thread, so the kit thread has to be held until that answer is there.
void TestHostCallbacks::fromAnotherThread()
{
    m_shell.checkResult = 3;
    bool shown = false;
    int checked = -1;
    // The two locals are captured by reference and written on the kit thread; they are read after
    // the thread has finished.
    QThread *kit = QThread::create([&shown, &checked] {
        onImUnreadState(0);
        HostChatMessage message;
        message.senderId = "2001";
        message.sessionId = "1001";
        onImNewMessage(message);
        shown = onImShowContactCard("2001");
        checked = onImCheckUploadFile("/tmp/a.sh");
    });
    // Recorded under the spy's lock after the thread's last write.
    orvtest::QueuedSpy finished(kit, SIGNAL(finished()));
    kit->start();
    // The wait has to keep the event loop running, since the forwarded calls are carried out by
    // it. Simply joining the thread here would leave both threads waiting for each other.
    QVERIFY(finished.wait());
    QVERIFY(shown);
    QCOMPARE(checked, 3);
    // The calls arrive in the order in which the kit thread made them. The new message has no
    // entry because it goes to the manager, where it is counted below.
    QCOMPARE(m_shell.calls,
        (QStringList {
            QStringLiteral("unread 0"), QStringLiteral("card 2001"), QStringLiteral("check /tmp/a.sh")}));
    for (QThread *thread : m_shell.threads)
        QCOMPARE(thread, QThread::currentThread());
    QCOMPARE(CMessageManager::instance()->messageCount(0), 1);
    delete kit;
}

// The "net" tag is also on TestChatGroupRows, which uses the loopback service too.
ORV_TEST_CLASS(TestHostCallbacks, "net");
#include "tst_hostcallbacks.moc"
