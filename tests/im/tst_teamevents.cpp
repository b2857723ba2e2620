// Team events of the SDK: by notification id, result code and accounts, what
// reaches the team service's listeners and the chat windows.
#include "imservicefixture.h"

#include <im/callback/team/team_callback.h>
#include <im/gui/session/session_form.h>
#include <im/module/service/team_service.h>
#include <im/module/session/session_manager.h>
#include <platform/sdk/wrapper/dvzteam.h>
#include <support/screenshots.h>
#include <support/testregistry.h>

#include <QtTest>

using dvz_comp::TeamService;
using imtest::ImServiceFixture;

namespace {
// Every listener of the team service, written down as text.
struct TeamCalls
{
    // Entries stand in the order in which the listeners were called, and the tests compare whole
    // lists, so a change of order fails as well as a missing or extra call.
    QStringList calls;
    // Each registration returns a function that ends it. They are collected here for the
    // destructor.
    std::list<dvz_comp::UnregisterCallback> unregister;
    TeamCalls()
    {
        TeamService *t = TeamService::GetInstance();
        // The listeners outlive this constructor, so they capture s by value. They also capture
        // this, which means the object has to stay where it was built: a copy would not receive
        // the calls.
        auto s = [](const std::string &text) { return QString::fromStdString(text); };
        unregister.push_back(
            t->RegRemoveTeam([this, s](const std::string &tid) { calls << "removeTeam:" + s(tid); }));
        unregister.push_back(
            t->RegAddTeamMember([this, s](const std::string &tid, const dvz::TeamMemberProperty &m) {
                calls << "addMember:" + s(tid) + ":" + s(m.accid);
            }));
        unregister.push_back(t->RegRemoveTeamMember([this, s](const std::string &tid, const std::string &a) {
            calls << "removeMember:" + s(tid) + ":" + s(a);
        }));
        // The first argument is a joined key, not a team id: for member 1003 of team 9001 it is
        // "9001#1003". The second is left out of the record.
        unregister.push_back(t->RegChangeTeamMember(
            [this, s](const std::string &key, const std::string &) { calls << "changeMember:" + s(key); }));
        unregister.push_back(
            t->RegChangeTeamAdmin([this, s](const std::string &tid, const std::string &a, bool admin) {
                // The two-argument arg() fills %1 and %2 in one pass, then the last one fills %3.
                // A bool is written as 1 or 0.
                calls << QStringLiteral("admin:%1:%2:%3").arg(s(tid), s(a)).arg(admin);
            }));
        unregister.push_back(t->RegSetTeamOwner([this, s](const std::string &tid, const std::string &a) {
            calls << "owner:" + s(tid) + ":" + s(a);
        }));
        unregister.push_back(
            t->RegMuteMember([this, s](const std::string &tid, const std::string &a, bool mute) {
                calls << QStringLiteral("mute:%1:%2:%3").arg(s(tid), s(a)).arg(mute);
            }));
    }
    ~TeamCalls()
    {
        // The listeners write into calls, so they have to be ended first. The body of a destructor
        // runs before the members are destroyed, which gives that order.
        for (const auto &end : unregister)
            end();
    }
};
} // namespace

// Events come in by two ways: injected as a push from the SDK, or as the answer to an operation
// that was given OnTeamEventCallback. The tests watch both through the listeners of TeamCalls, the
// team cache and the chat windows.
class TestTeamEvents : public QObject
{
    Q_OBJECT
private slots:
    void eventsByIdCodeAndAccounts_data();
    void eventsByIdCodeAndAccounts();
    void createdTeamWindowOpensOnce();
    void operationAnswersTakeTheSamePath();
};

// The listener entries in "expected" come first. "cached:" and "window:" are no listener calls;
// the test adds them itself after the event, so they stand last in each list.
void TestTeamEvents::eventsByIdCodeAndAccounts_data()
{
    QTest::addColumn<int>("notifyId");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<QStringList>("expected");
    using L = QStringList;
    // When the account is the user's own, 1001, the team goes too: first the member is reported as
    // removed, then the team, and the team is no longer cached.
    QTest::newRow("kick of the user")
        << 1 << 200 << L {"1001"} << false << L {"removeMember:9001:1001", "removeTeam:9001", "cached:0"};
    // One event with several accounts gives one call per account, in the order of the ids, and the
    // team stays.
    QTest::newRow("kick of others") << 1 << 200 << L {"1002", "1003"} << false
                                    << L {"removeMember:9001:1002", "removeMember:9001:1003", "cached:1"};
    // For a kick, code 810 means no listener is called. The code is judged per notification id:
    // "team created" below has 810 as well and still opens its window.
    QTest::newRow("kick answered 810 is dropped") << 1 << 810 << L {"1002"} << false << L {"cached:1"};
    QTest::newRow("member left") << 2 << 200 << L {"1003"} << false
                                 << L {"removeMember:9001:1003", "cached:1"};
    QTest::newRow("user left") << 2 << 200 << L {"1001"} << false
                               << L {"removeMember:9001:1001", "removeTeam:9001", "cached:0"};
    // An empty account list must be survived: nothing is reported and the team stays cached. Other
    // ids have such a row too.
    QTest::newRow("left without account") << 2 << 200 << L {} << false << L {"cached:1"};
    QTest::newRow("team dismissed") << 4 << 200 << L {} << false << L {"removeTeam:9001", "cached:0"};
    QTest::newRow("owner transferred")
        << 6 << 200 << L {"1002"} << false << L {"owner:9001:1002", "cached:1"};
    QTest::newRow("owner without account") << 6 << 200 << L {} << false << L {"cached:1"};
    QTest::newRow("managers added") << 7 << 200 << L {"1002", "1003"} << false
                                    << L {"admin:9001:1002:1", "admin:9001:1003:1", "cached:1"};
    QTest::newRow("manager removed") << 8 << 200 << L {"1002"} << false
                                     << L {"admin:9001:1002:0", "cached:1"};
    // The flag of the event applies to all its accounts, and the user's own account is reported
    // like the others.
    QTest::newRow("three muted") << 10 << 200 << L {"1001", "1002", "1003"} << true
                                 << L {"mute:9001:1001:1", "mute:9001:1002:1", "mute:9001:1003:1",
                                        "cached:1"};
    QTest::newRow("unmuted by sync") << 2008 << 200 << L {"1002"} << false
                                     << L {"mute:9001:1002:0", "cached:1"};
    // Two accounts are invited, but only 1002 is reported as added; 4040 gives no call and doesn't
    // keep 1002 from being reported.
    QTest::newRow("members invited") << 0 << 200 << L {"1002", "4040"} << false
                                     << L {"addMember:9001:1002", "cached:1"};
    QTest::newRow("member card changed")
        << 1001 << 200 << L {"1003"} << false << L {"changeMember:9001#1003", "cached:1"};
    QTest::newRow("card change without account") << 1001 << 200 << L {} << false << L {"cached:1"};
    QTest::newRow("invitation accepted by a member")
        << 9 << 200 << L {"1003"} << false << L {"addMember:9001:1003", "cached:1"};
    // The same id has two outcomes. For another member it reports an added member; for 1001 it
    // opens the team's chat window and reports nobody.
    QTest::newRow("invitation accepted by the creator")
        << 9 << 200 << L {"1001"} << false << L {"cached:1", "window:9001"};
    QTest::newRow("accepted without account") << 9 << 200 << L {} << false << L {"cached:1"};
    QTest::newRow("team created") << 2000 << 810 << L {} << false << L {"cached:1", "window:9001"};
    QTest::newRow("application passed, failed") << 5 << 404 << L {} << false << L {"cached:1"};
    // An unknown id must pass without a call and leave the team alone.
    QTest::newRow("unknown id") << 77 << 200 << L {"1002"} << false << L {"cached:1"};
}

void TestTeamEvents::eventsByIdCodeAndAccounts()
{
    QFETCH(int, notifyId);
    QFETCH(int, code);
    QFETCH(QStringList, ids);
    QFETCH(bool, flag);
    QFETCH(QStringList, expected);
    ImServiceFixture im;
    // Declared after the fixture, so it is destroyed before it: the listeners are ended while the
    // fixture still stands.
    TeamCalls seen;
    QVERIFY(dvz::Test::Inject("team_event",
        QJsonObject {{"code", code}, {"notification_id", notifyId}, {"tid", "9001"},
            {"ids", QJsonArray::fromStringList(ids)}, {"flag", flag},
            {"attach", QJsonObject {{"note", "x"}}}}));
    QVERIFY(im.settle());
    // GetTeamType gives -1 for a team that isn't in the cache, so the comparison becomes
    // "cached:1" or "cached:0".
    seen.calls << QStringLiteral("cached:%1").arg(TeamService::GetInstance()->GetTeamType("9001") != -1);
    if (dvz_comp::SessionManager::GetInstance()->FindSessionBox("9001"))
        seen.calls << "window:9001";
    QCOMPARE(seen.calls, expected);
    // Every event asks for the team's info first, whatever it is.
    QCOMPARE(dvz::Test::Calls("dvz_team_query_team_info_async").isEmpty(), false);
}

void TestTeamEvents::createdTeamWindowOpensOnce()
{
    ImServiceFixture im;
    // Both codes announce the same new team. The first opens the window, and the second has to
    // find it and not open another.
    for (int code : {200, 810}) {
        QVERIFY(dvz::Test::Inject(
            "team_event", QJsonObject {{"code", code}, {"notification_id", 2001}, {"tid", "9001"}}));
        QVERIFY(im.settle());
    }
    int windows = 0;
    // The top-level widgets are counted because asking the session manager for "9001" returns one
    // form and would hide a second. The cast gives null for other windows, so they are left out.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (dynamic_cast<dvz_comp::SessionForm *>(ui::Window::FromWidget(w)))
            ++windows;
    QCOMPARE(windows, 1);
    dvz_comp::SessionForm *form = dvz_comp::SessionManager::GetInstance()->FindSessionBox("9001");
    QVERIFY(form);
    QCOMPARE(QString::fromStdU16String(form->GetTitleText()), QStringLiteral("项目组"));
    QVERIFY(orvtest::saveWindowShot(form->GetHWND(), "im_team_chat_header"));
    // A team-updated event refreshes the open window and asks the server.
    QVERIFY(dvz::Test::Inject(
        "team_event", QJsonObject {{"code", 200}, {"notification_id", 3}, {"tid", "9001"}}));
    QVERIFY(im.settle());
    // Exactly one call in the whole test, so the two creation events before it didn't ask the
    // server in this way.
    QCOMPARE(dvz::Test::Calls("dvz_team_query_team_info_online_async").size(), 1);
}

void TestTeamEvents::operationAnswersTakeTheSamePath()
{
    ImServiceFixture im;
    TeamCalls seen;
    // Muting through the SDK: its answer, and the push, go to the team event handling.
    dvz::Team::MuteMemberAsync("9001", "1003", true, &dvz_comp::OnTeamEventCallback);
    QVERIFY(im.settle());
    // One mute is reported twice, once for the answer and once for the push. Listeners must
    // therefore bear the same news a second time.
    QCOMPARE(seen.calls, QStringList({"mute:9001:1003:1", "mute:9001:1003:1"}));
}

ORV_TEST_CLASS(TestTeamEvents);
#include "tst_teamevents.moc"
