// Display names, name-card queries (local, then online in batches of 150;
// unknown accounts asked again at most once a minute), friend-list changes,
// the friend list that arrives with each login and the names the Qt client
// hands over.
#include "imservicefixture.h"

#include <im/module/service/user_service.h>
#include <platform/kitbase/stringutil.h>
#include <support/testregistry.h>

#include <QtTest>

using dvz_comp::UserService;
using imtest::ImServiceFixture;

namespace {
// Turns recorded calls into one string per call with the ids joined by commas, so a single
// comparison checks the number of calls, their order and the ids in them. A call for 4040 followed
// by one for 5001 twice gives "4040" and "5001,5001".
QStringList accountsOf(const QJsonArray &calls)
{
    QStringList lists;
    for (const QJsonValue &call : calls) {
        QStringList ids;
        for (const QJsonValue &id : call.toObject().value("accids").toArray())
            ids << id.toString();
        lists << ids.join(',');
    }
    return lists;
}

// Reading a name is not passive: for an account without a card it can start a query. Calls below
// that drop the result are made for that effect.
QString nameOf(const std::string &accid, bool aliasFirst = true)
{
    return QString::fromStdU16String(UserService::GetInstance()->GetUserName(accid, aliasFirst));
}

// Wraps content in the form the SDK pushes. The types used here are 1 for an add, 2 for a delete,
// 3 for a profile update and 5 for a sync of the list.
QJsonObject friendEvent(int type, const QJsonObject &content)
{
    return {{"type", type}, {"content", content}};
}

// The sample people, with 1001 a friend of 1002 and, when asked, of 1003 too.
QJsonObject seedWithFriends(const QString &alias1002, const QString &alias1003 = QString())
{
    QJsonObject seed = orvtest::DvzSdkFixture::sampleSeed();
    // An empty alias for 1002 still leaves 1002 a friend, while an empty alias for 1003 leaves
    // 1003 out of the list altogether.
    QJsonArray friends {QJsonObject {{"accid", "1001"}, {"peer", "1002"}, {"alias", alias1002}}};
    if (!alias1003.isEmpty())
        friends.append(QJsonObject {{"accid", "1001"}, {"peer", "1003"}, {"alias", alias1003}});
    seed.insert("friends", friends);
    return seed;
}
} // namespace

class TestUserService : public QObject
{
    Q_OBJECT
private slots:
    void displayNamePrecedence_data();
    void displayNamePrecedence();
    void unknownAccountIsAskedAgainAtMostOnceAMinute();
    void manyAccountsGoOnlineInBatchesOf150();
    void cardsKeepRequestOrderAndQueryOnce();
    void friendChanges_data();
    void friendChanges();
    void seededFriendIsAFriendRightAfterLogin();
    void friendListArrivesAgainAtASecondLogin_data();
    void friendListArrivesAgainAtASecondLogin();
    void hostNamesNotifyOnlyChanges();
    void pushedCardReachesListenersAndHost();
    void namesGenerationMovesWithEveryNameChange_data();
    void namesGenerationMovesWithEveryNameChange();
};

void TestUserService::displayNamePrecedence_data()
{
    QTest::addColumn<QString>("alias");
    // Kept apart from the host column because having no host name and having an empty one give
    // different results.
    QTest::addColumn<bool>("hostName");
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("aliasFirst");
    QTest::addColumn<QString>("expected");
    // The order is alias, host name, card name. An alias counts if it is asked for and not empty.
    // A host name counts as soon as there is an entry for the account, so an empty entry gives an
    // empty name and the card is not looked at.
    QTest::newRow("alias first") << "小李" << true << "李娜(财务)" << true << "小李";
    QTest::newRow("alias not asked for") << "小李" << true << "李娜(财务)" << false << "李娜(财务)";
    QTest::newRow("empty alias falls to host name") << "" << true << "李娜(财务)" << true << "李娜(财务)";
    QTest::newRow("empty host name shadows the card") << "" << true << "" << true << "";
    QTest::newRow("card name last") << "" << false << "" << true << "李娜";
}

void TestUserService::displayNamePrecedence()
{
    QFETCH(QString, alias);
    QFETCH(bool, hostName);
    QFETCH(QString, host);
    QFETCH(bool, aliasFirst);
    QFETCH(QString, expected);
    ImServiceFixture im;
    UserService *users = UserService::GetInstance();
    // 1002 is a friend of 1001; its alias comes with a profile update.
    dvz::FriendChangeEvent sync;
    sync.type = dvz::FriendChangeEvent::kSync;
    dvz::FriendProfile profile;
    profile.accid = "1002";
    profile.relationship = 1;
    profile.alias = alias.toStdString();
    // The flags say which fields of the profile carry a value. The alias flag is set in the row
    // with an empty alias too, so that row means a known, empty alias and not an unknown one.
    profile.value_available_flag = dvz::FriendProfile::kFlag | dvz::FriendProfile::kAlias;
    sync.profiles.push_back(profile);
    users->OnFriendListChange(sync);
    if (hostName)
        users->UpdateHostNames({{"1002", host.toStdString()}});
    dvz::UserNameCard card;
    // The card is fetched in each row, also where alias or host name should win. The result then
    // shows precedence and not just which name happened to be loaded.
    users->GetUserInfo("1002", card);
    QVERIFY(im.settle());
    QCOMPARE(nameOf("1002", aliasFirst), expected);
}

void TestUserService::unknownAccountIsAskedAgainAtMostOnceAMinute()
{
    ImServiceFixture im;
    UserService *users = UserService::GetInstance();
    // A hand-moved clock makes both sides of the retry limit testable to the millisecond.
    int64_t now = 1000000;
    users->SetClock([&now] { return now; });
    QCOMPARE(nameOf("4040"), QString());
    QCOMPARE(nameOf("4040"), QString()); // under query: not asked again
    QVERIFY(im.settle());
    // The account is looked up locally first and, not being found there, online. One read thus
    // costs one call of each kind, and the second read made while the query was running adds none.
    QCOMPARE(accountsOf(dvz::Test::Calls("dvz_user_get_user_name_card")), QStringList({"4040"}));
    QCOMPARE(accountsOf(dvz::Test::Calls("dvz_user_get_user_name_card_online")), QStringList({"4040"}));
    for (int row = 0; row < 20; ++row) // a list being built: no storm
        nameOf("4040");
    // One millisecond short of the interval: still no new query.
    now += UserService::kRetryIntervalMs - 1;
    nameOf("4040");
    QVERIFY(im.settle());
    QCOMPARE(dvz::Test::Calls("dvz_user_get_user_name_card").size(), 1);
    // Now exactly one interval has passed since the failed lookup, which is enough to ask again.
    now += 1;
    // The account is made known before the read that triggers the second query, so this time the
    // lookup finds it and the name can be shown after settle().
    dvz::Test::Seed({{"accounts", QJsonArray {QJsonObject {{"accid", "4040"}, {"name", "新同事"}}}}});
    nameOf("4040");
    QVERIFY(im.settle());
    QCOMPARE(dvz::Test::Calls("dvz_user_get_user_name_card").size(), 2);
    QCOMPARE(nameOf("4040"), QStringLiteral("新同事"));
}

void TestUserService::manyAccountsGoOnlineInBatchesOf150()
{
    ImServiceFixture im;
    std::list<std::string> accounts;
    QStringList first;
    // Accounts 20000 to 20150, one more than a batch holds. The first 150 are collected as the
    // expected first batch, which leaves 20150 alone in the second.
    for (int i = 0; i < 151; ++i) {
        accounts.push_back(std::to_string(20000 + i));
        if (i < 150)
            first << QString::number(20000 + i);
    }
    std::list<dvz::UserNameCard> cards;
    UserService::GetInstance()->GetUserInfos(accounts, cards);
    // A card comes back for each account at once, before any answer has arrived.
    QCOMPARE(cards.size(), size_t(151));
    QVERIFY(im.settle());
    // The local lookup takes all 151 accounts in one call; the limit of 150 applies to the online
    // query only.
    QCOMPARE(dvz::Test::Calls("dvz_user_get_user_name_card").size(), 1);
    QCOMPARE(accountsOf(dvz::Test::Calls("dvz_user_get_user_name_card_online")),
        QStringList({first.join(','), "20150"}));
}

void TestUserService::cardsKeepRequestOrderAndQueryOnce()
{
    ImServiceFixture im;
    UserService *users = UserService::GetInstance();
    dvz::UserNameCard warm;
    // Puts 1003 into the cache so that the request below mixes a known account with an unknown
    // one.
    users->GetUserInfo("1003", warm);
    QVERIFY(im.settle());
    // The warm-up has already made a lookup, so the test compares against this count and not
    // against zero.
    const int before = dvz::Test::Calls("dvz_user_get_user_name_card").size();
    std::list<dvz::UserNameCard> cards;
    // The result follows the request position by position: a repeated account is returned twice,
    // and an unknown one gets a card with an empty name instead of being skipped.
    users->GetUserInfos({"5001", "1003", "5001"}, cards);
    QStringList shown;
    for (const dvz::UserNameCard &card : cards)
        shown << QString::fromStdString(card.accid + ":" + card.name);
    QCOMPARE(shown, QStringList({"5001:", "1003:王芳", "5001:"}));
    QVERIFY(im.settle());
    const QJsonArray calls = dvz::Test::Calls("dvz_user_get_user_name_card");
    QCOMPARE(calls.size(), before + 1);
    // 1003 is left out because it is cached. The repeated 5001 stays repeated inside the one call.
    QCOMPARE(accountsOf(QJsonArray {calls.last()}), QStringList({"5001,5001"}));
}

void TestUserService::friendChanges_data()
{
    QTest::addColumn<QList<QJsonObject>>("events");
    // Entries have the form "change:account", where 0 stands for an added friend and 1 for a
    // removed one.
    QTest::addColumn<QStringList>("heard"); // friend-change notifications, in order
    QTest::addColumn<QStringList>("friends");
    // Add type 1 makes the account a friend, add type 2 in the next row does not: it leaves the
    // list alone and tells nobody.
    QTest::newRow("add type 1 waits for the profile")
        << QList<QJsonObject> {friendEvent(1, {{"accid", "1003"}, {"add_type", 1}})}
        << QStringList({"0:1003"}) << QStringList({"1002", "1003"});
    QTest::newRow("add type 2 changes nothing")
        << QList<QJsonObject> {friendEvent(1, {{"accid", "1003"}, {"add_type", 2}})} << QStringList()
        << QStringList({"1002"});
    QTest::newRow("delete") << QList<QJsonObject> {friendEvent(2, {{"accid", "1002"}})}
                            << QStringList({"1:1002"}) << QStringList();
    QTest::newRow("update of a non-friend adds nobody") << QList<QJsonObject> {friendEvent(
        3, {{"profile", QJsonObject {{"accid", "1003"}, {"alias", "芳"}}}})}
                                                        << QStringList() << QStringList({"1002"});
    // Flag 1 marks a friend and flag 0 an account that is none. 1002 was a friend before, so it is
    // kept without a notification. 7777 was not in the list, yet its removal is still announced.
    QTest::newRow("sync adds, keeps and drops")
        << QList<QJsonObject> {friendEvent(5,
               {{"profiles",
                   QJsonArray {QJsonObject {{"accid", "1003"}, {"flag", 1}},
                       QJsonObject {{"accid", "1002"}, {"flag", 1}},
                       QJsonObject {{"accid", "7777"}, {"flag", 0}}}}})}
        << QStringList({"0:1003", "1:7777"}) << QStringList({"1002", "1003"});
}

void TestUserService::friendChanges()
{
    QFETCH(QList<QJsonObject>, events);
    QFETCH(QStringList, heard);
    QFETCH(QStringList, friends);
    ImServiceFixture im;
    UserService *users = UserService::GetInstance();
    // The friend list as the SDK's sync gives it at login.
    users->OnFriendListChange(dvz::FriendChangeEvent::FromJson(
        friendEvent(5, {{"profiles", QJsonArray {QJsonObject {{"accid", "1002"}, {"flag", 1}}}}})));
    // The starting list has to be in place before the listener is registered, or the arrival of
    // 1002 would show up among the changes of the row.
    QVERIFY(im.settle());
    QStringList told;
    auto unregister
        = users->RegFriendListChange([&told](dvz_comp::FriendChangeType type, const std::string &accid) {
              told << QStringLiteral("%1:%2").arg(int(type)).arg(QString::fromStdString(accid));
          });
    // These events go in through the SDK's push, unlike the starting list, so the service's
    // registration with the SDK is tested along with its handling.
    for (const QJsonObject &event : events)
        QVERIFY(dvz::Test::Inject("friend_change", event));
    QVERIFY(im.settle());
    QCOMPARE(told, heard);
    QStringList now;
    for (const auto &entry : users->GetFriendList())
        now << QString::fromStdString(entry.first);
    QCOMPARE(now, friends);
    unregister();
}

void TestUserService::seededFriendIsAFriendRightAfterLogin()
{
    ImServiceFixture im(seedWithFriends(QStringLiteral("小李")));
    // Nothing changed since the login: the list came with it.
    UserService *users = UserService::GetInstance();
    // 1 is the type of a friend, 0 that of anyone else.
    QCOMPARE(users->GetUserType("1002"), 1);
    QCOMPARE(users->GetUserType("1003"), 0);
    QCOMPARE(QString::fromStdU16String(users->GetFriendAlias("1002")), QStringLiteral("小李"));
    // The alias is enough for a name: no host name was given and no card was asked for before this
    // read.
    QCOMPARE(nameOf("1002"), QStringLiteral("小李"));
}

void TestUserService::friendListArrivesAgainAtASecondLogin_data()
{
    // The two flags are independent. The service may or may not outlive the logout, and so may the
    // SDK's list of callbacks; the friend list has to arrive in all four combinations.
    QTest::addColumn<bool>("serviceKept");
    QTest::addColumn<bool>("sdkKeepsRegistrations");
    QTest::newRow("service kept, SDK keeps its registrations") << true << true;
    QTest::newRow("service kept, new SDK run") << true << false;
    QTest::newRow("new service, SDK keeps its registrations") << false << true;
    QTest::newRow("new service, new SDK run") << false << false;
}

void TestUserService::friendListArrivesAgainAtASecondLogin()
{
    QFETCH(bool, serviceKept);
    QFETCH(bool, sdkKeepsRegistrations);
    ImServiceFixture im(seedWithFriends(QString()));
    QCOMPARE(UserService::GetInstance()->GetUserType("1002"), 1);
    // The order matters: log out and let that finish, shut the SDK down, then reset what the row
    // asks for, and only then seed and start again. The friend list comes with the login, so the
    // new seed must be in place before DoLogin.
    dvz_comp::LoginCallback::DoLogout(false, 3);
    QVERIFY(im.settle());
    dvz_comp::ShutdownImSdk();
    if (!serviceKept)
        processobjects::resetAll();
    // Meanwhile 1001 made a friend of 1003 elsewhere. A new run of the SDK
    // knows none of the registrations of the last one.
    dvz::Test::Reset(sdkKeepsRegistrations);
    dvz::Test::Seed(seedWithFriends(QString(), QStringLiteral("芳芳")));
    dvz_comp::LoginCallback::Reset();
    dvz_comp::StartImSdk();
    dvz_comp::LoginCallback::DoLogin("1001", "secret");
    QVERIFY(im.settle());
    // Fetched again after the second login, because in two of the rows the instance used before
    // the logout has been destroyed.
    UserService *users = UserService::GetInstance();
    QCOMPARE(users->GetUserType("1002"), 1);
    QCOMPARE(users->GetUserType("1003"), 1);
    QCOMPARE(nameOf("1003"), QStringLiteral("芳芳"));
    // Later pushes reach the service as well.
    QVERIFY(dvz::Test::Inject("friend_change", friendEvent(2, {{"accid", "1003"}})));
    QVERIFY(im.settle());
    QCOMPARE(users->GetUserType("1003"), 0);
}

void TestUserService::hostNamesNotifyOnlyChanges()
{
    ImServiceFixture im;
    UserService *users = UserService::GetInstance();
    QStringList heard;
    // Each notification becomes one string, so the list shows how many there were and which
    // accounts each one carried.
    auto unregister = users->RegUserInfoChange([&heard](const std::list<dvz::UserNameCard> &cards) {
        QStringList names;
        for (const dvz::UserNameCard &card : cards)
            names << QString::fromStdString(card.accid + "=" + card.name);
        heard << names.join(',');
    });
    // Both names are new and are reported together in one notification. The identical second call
    // reports nothing, and the third reports 1002 alone since 1003 has not changed.
    users->UpdateHostNames({{"1002", "李娜"}, {"1003", "王芳"}});
    users->UpdateHostNames({{"1002", "李娜"}, {"1003", "王芳"}});
    users->UpdateHostNames({{"1002", "李娜(财务)"}, {"1003", "王芳"}});
    QCOMPARE(heard, QStringList({"1002=李娜,1003=王芳", "1002=李娜(财务)"}));
    unregister();
}

void TestUserService::pushedCardReachesListenersAndHost()
{
    ImServiceFixture im;
    QStringList host;
    dvz_ui::HostCallbacks::Get().userInfo
        = [&host](const std::string &a, const std::string &n, const std::string &i) {
              host << QString::fromStdString(a + "|" + n + "|" + i);
          };
    UserService *users = UserService::GetInstance();
    int told = 0;
    auto unregister = users->RegUserInfoChange([&told](const std::list<dvz::UserNameCard> &) { ++told; });
    QVERIFY(dvz::Test::Inject("name_card_change",
        {{"cards", QJsonArray {QJsonObject {{"accid", "1003"}, {"name", "王芳芳"}, {"icon", "w.png"}}}}}));
    QVERIFY(im.settle());
    QVERIFY(host.contains("1003|王芳芳|w.png"));
    // The push and the answer to the query it causes may each notify, so the exact number is left
    // open.
    QVERIFY(told >= 1);
    // Not cached from the push: the account was asked for instead.
    QVERIFY(accountsOf(dvz::Test::Calls("dvz_user_get_user_name_card")).contains("1003"));
    // As the pushed card is not stored, this name comes from the answer to that query.
    QCOMPARE(nameOf("1003"), QStringLiteral("王芳芳"));
    unregister();
}

void TestUserService::namesGenerationMovesWithEveryNameChange_data()
{
    // The text picks the branch in the test below; "instance" is the one that falls through to the
    // final else.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("moves");
    QTest::newRow("a card answered") << "answer" << true;
    QTest::newRow("a pushed card of a cached account") << "push" << true;
    QTest::newRow("a new host name") << "host" << true;
    QTest::newRow("the same host names again") << "same host" << false;
    QTest::newRow("an account nobody knows asked for") << "unknown" << false;
    QTest::newRow("a new instance") << "instance" << true;
}

void TestUserService::namesGenerationMovesWithEveryNameChange()
{
    QFETCH(QString, change);
    QFETCH(bool, moves);
    ImServiceFixture im;
    UserService *users = UserService::GetInstance();
    dvz::UserNameCard card;
    // A push is tested on an account that is already cached, and loading it counts as a name
    // change, so it must be finished before the starting value is taken.
    if (change == "push") {
        users->GetUserInfo("1003", card);
        QVERIFY(im.settle());
    }
    // Gives the "same host" row something to repeat and the "host" row something to change. It
    // comes before the starting value for the same reason.
    users->UpdateHostNames({{"1002", "李娜"}});
    const uint64_t before = UserService::GetNamesGeneration();
    if (change == "answer") {
        users->GetUserInfo("1003", card);
    } else if (change == "push") {
        dvz::UserNameCard pushed;
        pushed.accid = "1003";
        pushed.name = "王芳芳";
        // Marks the name as the one field this card carries.
        pushed.value_available_flag = dvz::UserNameCard::kName;
        users->OnUserInfoChange({pushed});
    } else if (change == "host") {
        users->UpdateHostNames({{"1002", "李娜(财务)"}});
    } else if (change == "same host") {
        users->UpdateHostNames({{"1002", "李娜"}});
    } else if (change == "unknown") {
        // The lookup finds nobody, so no displayed name changes and the generation must stay where
        // it is.
        users->GetUserInfo("4040", card);
    } else {
        // The generation is read through a static method and has to differ across instances. If a
        // new instance started over at an old value, a holder of names from the previous instance
        // could not tell that they are out of date.
        UserService::DestroyInstance();
        UserService::GetInstance();
    }
    // In the "answer" row the change comes only with the reply, so the comparison has to wait for
    // it.
    QVERIFY(im.settle());
    QCOMPARE(UserService::GetNamesGeneration() != before, moves);
}

ORV_TEST_CLASS(TestUserService);
#include "tst_userservice.moc"
