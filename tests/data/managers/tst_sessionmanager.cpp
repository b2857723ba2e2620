// CSessionManager: the kit's recent list merged in, single changes, team
// renames, removal through the kit, and unread chats of the push hub added.
#include "fakehostshell.h"

#include <data/im/cmessagemanager.h>
#include <data/im/csessionmanager.h>
#include <support/testregistry.h>

#include <QSignalSpy>
#include <QtTest>

namespace {

// Builds a chat with a person. The type and the team fields keep the record's defaults, and the
// tests expect such a session to be held with type 0.
RecentSessionRecord person(qint64 id, qint64 time, const std::string &summary)
{
    RecentSessionRecord session;
    session.id = id;
    session.time = time;
    session.summary = summary;
    return session;
}

// Builds a team session, with the owner going into task_id. The category decides what becomes of
// it when it is new: 4 is held as type 10, 5 as type 12, and 0 is not held at all.
RecentSessionRecord team(qint64 id, int category, qint64 owner, const std::string &name)
{
    RecentSessionRecord session;
    session.id = id;
    session.type = 1;
    session.time = 5000;
    session.summary = "王五: 开会";
    session.team_name = name;
    session.t_category = category;
    session.task_id = owner;
    return session;
}

} // namespace

class TestSessionManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void recentList();
    void teamsWithoutCategory();
    void changes();
    void changeOfUnknownPlainTeam();
    void teamName();
    void removal_data();
    void removal();
    void unreadChats();

private:
    CSessionManager *sessions() { return CSessionManager::instance(); }
    FakeHostShell m_shell;
};

void TestSessionManager::init()
{
    // Both managers are process-wide instances. The message manager has to be reset as well,
    // because mergeUnreadSessions() adds the unread chats it holds, and leftovers would show up as
    // extra keys.
    sessions()->resetForTesting();
    CMessageManager::instance()->resetForTesting();
    // The fake shell lives as long as the test object, so calls recorded by an earlier test have
    // to be dropped before removal() compares the whole list.
    m_shell.calls.clear();
    hostcallbacks::setShell(&m_shell);
}

void TestSessionManager::cleanup()
{
    // The shell is a member of this object and is registered by its address. Taking it back keeps
    // later code from calling into an object that is gone.
    hostcallbacks::setShell(nullptr);
}

void TestSessionManager::recentList()
{
    QSignalSpy pushed(sessions(), &CSessionManager::signal_pushsessionlist);
    sessions()->setRecentSessions({person(2001, 1000, "你好"), person(2002, 2000, "再见")},
        {team(7700, 4, 880, "讨论组甲"), team(7800, 5, 501, "橙子科技"), team(7900, 0, 0, "无主")});
    // The whole list is announced once, not once per session.
    QCOMPARE(pushed.size(), 1);
    QVERIFY(sessions()->isListLoaded());
    SessionRecord record;
    QVERIFY(sessions()->sessionById(2001, record));
    QCOMPARE(record.type, 0);
    QCOMPARE(record.time, Q_INT64_C(1000));
    QCOMPARE(record.text, QStringLiteral("你好"));
    // The kit's record of a person brings no name, so the name stays empty here, while a team
    // takes its team_name.
    QVERIFY(record.name.isEmpty());
    QVERIFY(sessions()->sessionById(7700, record));
    QCOMPARE(record.type, 10);
    QCOMPARE(record.name, QStringLiteral("讨论组甲"));
    QCOMPARE(record.category, 4);
    QCOMPARE(record.taskId, Q_INT64_C(880));
    QCOMPARE(record.text, QStringLiteral("王五: 开会"));
    QVERIFY(sessions()->sessionById(7800, record));
    QCOMPARE(record.type, 12);
    // The team of category 0 is left out, while the others in the same list are taken.
    QVERIFY(!sessions()->sessionById(7900, record));

    // A second list replaces what it names and keeps the rest.
    sessions()->setRecentSessions({person(2001, 3000, "新消息")}, {});
    QVERIFY(sessions()->sessionById(2001, record));
    QCOMPARE(record.time, Q_INT64_C(3000));
    QVERIFY(sessions()->sessionById(2002, record));
    QVERIFY(sessions()->sessionById(7800, record));
}

void TestSessionManager::teamsWithoutCategory()
{
    QSignalSpy pushed(sessions(), &CSessionManager::signal_pushsessionlist);
    // A list with teams that cannot be held still counts as loaded and is still announced. Only
    // the person remains.
    sessions()->setRecentSessions({person(2001, 1, "x")}, {team(7900, 0, 0, "a"), team(7901, 0, 0, "b")});
    QCOMPARE(pushed.size(), 1);
    QVERIFY(sessions()->isListLoaded());
    // With no unread chats in the hub, the merge gives just the held sessions, which makes it a
    // way to check the exact set of ids.
    QCOMPARE(sessions()->mergeUnreadSessions().keys(), QList<qint64> {2001});
}

void TestSessionManager::changes()
{
    sessions()->setRecentSessions({}, {team(7700, 4, 880, "讨论组甲")});
    QSignalSpy changed(sessions(), &CSessionManager::signal_sessionchange);
    // The update differs in each field that matters. Time, text, name and category are taken over,
    // but the type and the task id stay as first held: category 5 would make a new session type
    // 12, yet this one remains 10 with owner 880, not 999.
    RecentSessionRecord update = team(7700, 5, 999, "改名了");
    update.time = 9000;
    update.summary = "李四: 收到";
    sessions()->updateSession(update);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toLongLong(), Q_INT64_C(7700));
    SessionRecord record;
    QVERIFY(sessions()->sessionById(7700, record));
    QCOMPARE(record.time, Q_INT64_C(9000));
    QCOMPARE(record.text, QStringLiteral("李四: 收到"));
    QCOMPARE(record.name, QStringLiteral("改名了"));
    QCOMPARE(record.category, 5);
    QCOMPARE(record.type, 10); // kept
    QCOMPARE(record.taskId, Q_INT64_C(880)); // kept

    // A change for an id not yet held adds the session, with the type worked out as for a list: 0
    // for a person, 12 for a team of category 5. Each is signalled, so together with the first
    // update there are three signals.
    sessions()->updateSession(person(2003, 100, "新朋友"));
    QVERIFY(sessions()->sessionById(2003, record));
    QCOMPARE(record.type, 0);
    sessions()->updateSession(team(7800, 5, 501, "公司"));
    QVERIFY(sessions()->sessionById(7800, record));
    QCOMPARE(record.type, 12);
    QCOMPARE(record.taskId, Q_INT64_C(501));
    QCOMPARE(changed.size(), 3);
}

// A change that cannot be held has no effect at all: no signal, no session, and the list does not
// count as loaded. The person sent afterwards is enough to mark it loaded, even without a full
// list.
void TestSessionManager::changeOfUnknownPlainTeam()
{
    QSignalSpy changed(sessions(), &CSessionManager::signal_sessionchange);
    sessions()->updateSession(team(7900, 0, 0, "无主"));
    QCOMPARE(changed.size(), 0);
    QVERIFY(!sessions()->isListLoaded());
    SessionRecord record;
    QVERIFY(!sessions()->sessionById(7900, record));
    sessions()->updateSession(person(2001, 1, "x"));
    QVERIFY(sessions()->isListLoaded());
}

void TestSessionManager::teamName()
{
    sessions()->setRecentSessions({}, {team(7700, 4, 880, "旧名")});
    QSignalSpy renamed(sessions(), &CSessionManager::signal_updateteaminfo);
    // A name for a team that is not held is ignored without a signal.
    sessions()->updateTeamName(7701, QStringLiteral("别的"));
    QCOMPARE(renamed.size(), 0);
    sessions()->updateTeamName(7700, QStringLiteral("新名"));
    QCOMPARE(renamed.size(), 1);
    SessionRecord record;
    QVERIFY(sessions()->sessionById(7700, record));
    QCOMPARE(record.name, QStringLiteral("新名"));
}

// The kit knows only 0 for a person and 1 for a team, so the held types 10 and 12 both have to
// turn into 1 in the call. The last row shows that the kit is asked even when the session is not
// held.
void TestSessionManager::removal_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("call");
    QTest::newRow("discussion group") << 10 << qint64(7700) << QStringLiteral("delete 1 7700");
    QTest::newRow("company") << 12 << qint64(7800) << QStringLiteral("delete 1 7800");
    QTest::newRow("person") << 0 << qint64(2001) << QStringLiteral("delete 0 2001");
    QTest::newRow("not held") << 0 << qint64(4242) << QStringLiteral("delete 0 4242");
}

void TestSessionManager::removal()
{
    QFETCH(int, type);
    QFETCH(qint64, id);
    QFETCH(QString, call);
    sessions()->setRecentSessions({person(2001, 1, "x")}, {team(7700, 4, 880, "a"), team(7800, 5, 501, "b")});
    sessions()->removeSession(type, id);
    SessionRecord record;
    QVERIFY(!sessions()->sessionById(id, record));
    // The whole list is compared, so a second call to the kit would fail as well.
    QCOMPARE(m_shell.calls, QStringList {call});
}

void TestSessionManager::unreadChats()
{
    sessions()->setRecentSessions({person(2001, 1, "x")}, {team(7800, 5, 501, "公司")});
    CMessageManager *hub = CMessageManager::instance();
    // One message is reused for three teams, changing only what differs. 7800 is held already,
    // 7801 is a new company of category 5, and 7701 is a new discussion group of category 4.
    HostChatMessage message;
    message.sessionType = 1;
    message.senderId = "2001";
    message.sessionId = "7800"; // held under its chat-team id
    message.teamCategory = 5;
    message.teamTaskId = 501;
    hub->onNewMessage(message);
    message.sessionId = "7801";
    message.teamTaskId = 502;
    hub->onNewMessage(message);
    message.sessionId = "7701";
    message.teamCategory = 4;
    message.teamTaskId = 881;
    hub->onNewMessage(message);
    // In a chat with a person the sender gives the session id, not sessionId: the merge has 2001
    // and 2005 but no 1001. 2001 is held already, so only 2005 is added.
    HostChatMessage chat;
    chat.senderId = "2001";
    chat.sessionId = "1001";
    hub->onNewMessage(chat);
    chat.senderId = "2005";
    hub->onNewMessage(chat);

    const QMap<qint64, SessionRecord> merged = sessions()->mergeUnreadSessions();
    // QMap gives its keys in ascending order, so the list is fixed: two held sessions and three
    // added from the hub.
    QCOMPARE(merged.keys(), (QList<qint64> {2001, 2005, 7701, 7800, 7801}));
    const SessionRecord company = merged.value(7801);
    QCOMPARE(company.type, 12);
    QCOMPARE(company.taskId, Q_INT64_C(502));
    QCOMPARE(company.category, 5);
    // A session added from the hub has no text, but it does get a time.
    QVERIFY(company.text.isEmpty());
    QVERIFY(company.time > 0);
    QCOMPARE(merged.value(7701).type, 10);
    QCOMPARE(merged.value(7800).name, QStringLiteral("公司")); // held ones unchanged
    QCOMPARE(merged.value(2001).text, QStringLiteral("x"));
    QCOMPARE(merged.value(2005).type, 0);
}

ORV_TEST_CLASS(TestSessionManager);
#include "tst_sessionmanager.moc"
