// The team cache: on-demand fetches (one at a time, failures retried at most
// once a minute), field-wise merges, removal of the user's own membership,
// member display names and the data-sync completion.
#include "imservicefixture.h"

#include <im/module/service/team_service.h>
#include <im/module/service/user_service.h>
#include <platform/kitbase/stringutil.h>
#include <support/testregistry.h>

#include <QtTest>

using dvz_comp::TeamService;
using imtest::ImServiceFixture;

using SyncReports = QList<QPair<int, int>>; // (type, status)

namespace {
// Team 9002 has 1002 and 1003 as members but not the logged-in 1001, so login leaves it uncached
// and the first read of it has to go online.
QJsonObject seedWithOtherTeam()
{
    QJsonObject seed = orvtest::DvzSdkFixture::sampleSeed();
    // value() returns a copy, so the appended team reaches the seed only through the insert below.
    QJsonArray teams = seed.value("teams").toArray();
    // A team of others: not among the user's teams at login.
    teams.append(QJsonObject {{"tid", "9002"}, {"name", "销售部"}, {"type", 1}, {"owner", "1002"},
        {"members", QJsonArray {"1002", "1003"}}, {"icon", "http://img.example/sales.png"},
        {"server_custom", "{\"tCategory\":5,\"taskId\":\"77\"}"}});
    seed.insert("teams", teams);
    return seed;
}

QString name(const std::string &tid)
{
    return QString::fromStdU16String(TeamService::GetInstance()->GetTeamName(tid));
}

// Counts requests in the SDK's call log instead of asking the service, which lets a test tell a
// cached answer from a second fetch.
int onlineQueries()
{
    return dvz::Test::Calls("dvz_team_query_team_info_online_async").size();
}
} // namespace

class TestTeamService : public QObject
{
    Q_OBJECT
private slots:
    void teamsOfTheUserAreCachedAtLogin();
    void missingTeamIsFetchedOnceAndNamed();
    void failedFetchIsRetriedAtMostOnceAMinute();
    void partialUpdateKeepsOtherFields();
    void ownMembershipEndRemovesTheTeam_data();
    void ownMembershipEndRemovesTheTeam();
    void memberCardChangeNamesTheMember();
    void dataSyncDone_data();
    void dataSyncDone();
};

void TestTeamService::teamsOfTheUserAreCachedAtLogin()
{
    ImServiceFixture im(seedWithOtherTeam());
    TeamService *teams = TeamService::GetInstance();
    QCOMPARE(name("9001"), QStringLiteral("项目组"));
    QCOMPARE(teams->GetTeamType("9001"), 1);
    // -1 is the answer for a team that is not cached. This getter and GetTeamInfo only look in the
    // cache: the query count below is still 0 after both. GetTeamName is different, it starts a
    // fetch for an unknown team, so name("9002") must not be called in this test.
    QCOMPARE(teams->GetTeamType("9002"), -1);
    dvz::TeamInfo info;
    QVERIFY(!teams->GetTeamInfo("9002", info));
    QCOMPARE(onlineQueries(), 0);
}

void TestTeamService::missingTeamIsFetchedOnceAndNamed()
{
    ImServiceFixture im(seedWithOtherTeam());
    TeamService *teams = TeamService::GetInstance();
    QStringList changed;
    auto unregister = teams->RegChangeTeamInfo([&changed](const dvz::TeamInfo &info) {
        changed << QString::fromStdString(info.GetTeamID() + ":" + info.GetName());
    });
    QStringList host;
    dvz_ui::HostCallbacks::Get().teamInfoChanged = [&host](const std::string &tid, const std::string &n) {
        host << QString::fromStdString(tid + ":" + n);
    };
    // The first read starts the fetch and falls back to the team id as the name. The icon read
    // below finds that fetch still running and adds no second one, so the count stays at 1.
    QCOMPARE(name("9002"), QStringLiteral("9002"));
    // A marker value shows that a failed GetTeamIcon leaves the caller's string untouched.
    std::string icon = "unchanged";
    QVERIFY(!teams->GetTeamIcon("9002", icon));
    QCOMPARE(icon, std::string("unchanged"));
    QCOMPARE(onlineQueries(), 1);
    QVERIFY(im.settle());
    QCOMPARE(name("9002"), QStringLiteral("销售部"));
    QCOMPARE(changed, QStringList({"9002:销售部"}));
    QCOMPARE(host, QStringList({"9002:销售部"}));
    QVERIFY(teams->GetTeamIcon("9002", icon));
    QCOMPARE(icon, std::string("http://img.example/sales.png"));
    QCOMPARE(onlineQueries(), 1);
    // The listener holds a reference to the local list, so it has to go before the list does.
    unregister();
}

void TestTeamService::failedFetchIsRetriedAtMostOnceAMinute()
{
    ImServiceFixture im(seedWithOtherTeam());
    TeamService *teams = TeamService::GetInstance();
    // The service reads this variable through the clock lambda, so time stands still until the
    // test moves it.
    int64_t now = 5000000;
    teams->SetClock([&now] { return now; });
    // The failure applies to the next query only; the retry further down is answered normally.
    dvz::Test::SetNextResult("dvz_team_query_team_info_online_async", 408);
    name("9002");
    QVERIFY(im.settle());
    // Ten reads at the same clock value, as a list being painted would make them, must not add to
    // the one failed query.
    for (int row = 0; row < 10; ++row)
        QCOMPARE(name("9002"), QStringLiteral("9002"));
    QCOMPARE(onlineQueries(), 1);
    // Exactly one interval later is already late enough for a retry. The count rises to 2 before
    // settle(), so the request goes out inside the read itself.
    now += TeamService::kRetryIntervalMs;
    name("9002");
    QCOMPARE(onlineQueries(), 2);
    QVERIFY(im.settle());
    QCOMPARE(name("9002"), QStringLiteral("销售部"));
}

void TestTeamService::partialUpdateKeepsOtherFields()
{
    ImServiceFixture im;
    TeamService *teams = TeamService::GetInstance();
    dvz::TeamInfo full;
    full.values = QJsonObject {{"tid", "9100"}, {"name", "旧名"}, {"icon", "http://img.example/a.png"},
        {"server_custom", "{\"tCategory\":0,\"taskId\":\"12\"}"}, {"type", 1}};
    teams->InvokeAddTeam("9100", full);
    dvz::TeamInfo rename;
    // Only the name is present here. Fields absent from an update must keep their cached values,
    // which is why icon, custom data and type are checked below.
    rename.values = QJsonObject {{"tid", "9100"}, {"name", "新名"}};
    int callbacks = 0;
    auto unregister = teams->RegChangeTeamInfo([&callbacks](const dvz::TeamInfo &) { ++callbacks; });
    teams->InvokeAddTeam("9100", rename); // an add merges and tells nobody
    QCOMPARE(callbacks, 0);
    dvz::TeamInfo cached;
    QVERIFY(teams->GetTeamInfo("9100", cached));
    QCOMPARE(cached.GetName(), std::string("新名"));
    QCOMPARE(cached.GetIcon(), std::string("http://img.example/a.png"));
    QCOMPARE(cached.GetServerCustom(), std::string("{\"tCategory\":0,\"taskId\":\"12\"}"));
    QCOMPARE(cached.GetType(), 1);
    // The id travels in the incoming values but is not kept as a field of the cached record.
    QVERIFY(!cached.ExistValue("tid"));
    unregister();
}

void TestTeamService::ownMembershipEndRemovesTheTeam_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("removed");
    QTest::newRow("the user") << "1001" << true;
    QTest::newRow("another member") << "1002" << false;
}

void TestTeamService::ownMembershipEndRemovesTheTeam()
{
    QFETCH(QString, account);
    QFETCH(bool, removed);
    ImServiceFixture im;
    TeamService *teams = TeamService::GetInstance();
    // Starts as true so that the row for the user fails if the callback does not run at all.
    bool cachedDuringCallback = true;
    // Reading the cache from inside the notification pins the order: the team is dropped first,
    // then the listeners are told.
    auto unregister = teams->RegRemoveTeamMember([&](const std::string &tid, const std::string &) {
        dvz::TeamInfo info;
        cachedDuringCallback = teams->GetTeamInfo(tid, info);
    });
    teams->InvokeRemoveTeamMember("9001", account.toStdString());
    QCOMPARE(cachedDuringCallback, !removed);
    // Both sides are booleans: -1 means gone, while for another member the type stays at 1.
    QCOMPARE(teams->GetTeamType("9001") == -1, removed);
    unregister();
}

void TestTeamService::memberCardChangeNamesTheMember()
{
    ImServiceFixture im;
    TeamService *teams = TeamService::GetInstance();
    dvz::UserNameCard warm;
    // Loads the card of 1003 first, because an empty team card falls back to the user's own name
    // and that name has to be known by then.
    dvz_comp::UserService::GetInstance()->GetUserInfo("1003", warm);
    QVERIFY(im.settle());
    QStringList heard;
    auto unregister = teams->RegChangeTeamMember([&heard](const std::string &key, const std::string &n) {
        heard << QString::fromStdString(key + "=" + n);
    });
    // Listeners get the key "team#account" and the name to show: the empty card gives 王芳, the card
    // 小王 replaces it.
    teams->InvokeChangeTeamMember("9001", "1003", "");
    teams->InvokeChangeTeamMember("9001", "1003", "小王");
    QCOMPARE(heard, QStringList({"9001#1003=王芳", "9001#1003=小王"}));
    unregister();
}

void TestTeamService::dataSyncDone_data()
{
    QTest::addColumn<SyncReports>("reports");
    QTest::addColumn<int>("doneRuns");
    using R = SyncReports;
    // Completion needs type 3 and type 1000, both with status 1, in either order. Once both are
    // in, another type 3 report completes again: 3, 1000, 3 gives two runs.
    QTest::newRow("infos then members") << R {{3, 1}, {1000, 1}} << 1;
    QTest::newRow("members then infos") << R {{1000, 1}, {3, 1}} << 1;
    QTest::newRow("a further info report runs again") << R {{3, 1}, {1000, 1}, {3, 1}} << 2;
    // Status 2 for type 1000 does not count as done, so the later type 3 report still finds one
    // half open and nothing runs.
    QTest::newRow("another status blocks") << R {{3, 1}, {1000, 2}, {3, 1}} << 0;
    QTest::newRow("other types change nothing") << R {{3, 1}, {4, 1}, {1, 1}} << 0;
}

void TestTeamService::dataSyncDone()
{
    // The alias is needed here: written out, the pair type contains a comma that the macro would
    // take for an argument separator.
    QFETCH(SyncReports, reports);
    QFETCH(int, doneRuns);
    ImServiceFixture im;
    int runs = 0;
    auto unregister
        = TeamService::GetInstance()->RegTeamDataSyncDone([&runs](const std::string &, int) { ++runs; });
    // The same payload goes with each report, whatever its type. Each row has a type 3 report with
    // status 1, so team 9300 can be expected in the cache after all of them.
    for (const auto &report : reports)
        QVERIFY(dvz::Test::Inject("data_sync",
            QJsonObject {{"type", report.first}, {"status", report.second},
                {"data", QStringLiteral("[{\"tid\":\"9300\",\"name\":\"同步群\"}]")}}));
    QVERIFY(im.settle());
    QCOMPARE(runs, doneRuns);
    QCOMPARE(name("9300"), QStringLiteral("同步群")); // the infos report filled the cache
    unregister();
}

// The moc file included below defines the meta-object of a class declared in this .cpp, so it must
// stay after the class.
ORV_TEST_CLASS(TestTeamService);
#include "tst_teamservice.moc"
