// The mute and black lists: loaded when the IM login succeeds, replaced by
// the list replies, changed by pushes, and pushes that beat the replies kept.
#include "imservicefixture.h"

#include <im/module/service/mute_black_service.h>
#include <support/testregistry.h>

#include <QtTest>

using dvz_comp::MuteBlackService;
using imtest::ImServiceFixture;

namespace {
// The order comes from std::set, which iterates its strings in ascending order; nothing is sorted
// here. Expected lists must therefore be written in string order.
QStringList sorted(const std::set<std::string> &set)
{
    QStringList list;
    for (const std::string &accid : set)
        list << QString::fromStdString(accid);
    return list;
}

// Puts 1002 and 1003 on the mute list (type 2) and 1004 on the black list (type 1) at the service
// side. The lists that the tests later load come from these entries, so it has to run before the
// login or first query.
void seedLists()
{
    for (const auto &entry :
        {QJsonObject {{"type", 2}, {"content", QJsonObject {{"accid", "1002"}, {"mute", true}}}},
            QJsonObject {{"type", 2}, {"content", QJsonObject {{"accid", "1003"}, {"mute", true}}}},
            QJsonObject {{"type", 1}, {"content", QJsonObject {{"accid", "1004"}, {"black", true}}}}})
        QVERIFY(dvz::Test::Inject("relationship_change", entry));
}

// Builds an event with the same type and content layout that seedLists injects, to be handed
// straight to the service instead of through the SDK.
QJsonObject push(int type, const QJsonObject &content)
{
    return {{"type", type}, {"content", content}};
}
} // namespace

class TestMuteBlackService : public QObject
{
    Q_OBJECT
private slots:
    void listsAreLoadedAtLogin();
    void failedReplyLeavesTheListEmpty();
    void pushesChangeTheLists_data();
    void pushesChangeTheLists();
    void pushBeforeTheReplyIsNotLost();
};

void TestMuteBlackService::listsAreLoadedAtLogin()
{
    ImServiceFixture im({}, false);
    seedLists();
    // Lets the injected events run out before the login, so that what follows is the effect of
    // loading and not of the seeding itself.
    QVERIFY(im.settle());
    dvz_comp::LoginCallback::DoLogin("1001", "secret");
    QVERIFY(im.settle());
    // One SDK function serves both lists, so a full load is two calls.
    QCOMPARE(dvz::Test::Calls("dvz_user_get_mute_blacklist").size(), 2);
    MuteBlackService *lists = MuteBlackService::GetInstance();
    QCOMPARE(sorted(lists->GetMuteList()), QStringList({"1002", "1003"}));
    QCOMPARE(sorted(lists->GetBlackList()), QStringList({"1004"}));
    QVERIFY(lists->IsInMuteList("1002"));
    // 1004 is on the black list only; finding it here would mean the two replies were mixed up.
    QVERIFY(!lists->IsInMuteList("1004"));
}

void TestMuteBlackService::failedReplyLeavesTheListEmpty()
{
    ImServiceFixture im({}, false);
    seedLists();
    QVERIFY(im.settle());
    // Applies to the next call alone: the first of the two requests fails with 500 and the second
    // is answered normally. It must be set right before the login that sends them.
    dvz::Test::SetNextResult("dvz_user_get_mute_blacklist", 500);
    dvz_comp::LoginCallback::DoLogin("1001", "secret");
    QVERIFY(im.settle());
    MuteBlackService *lists = MuteBlackService::GetInstance();
    QVERIFY(lists->GetBlackList().empty()); // the first reply (black list) failed
    QCOMPARE(sorted(lists->GetMuteList()), QStringList({"1002", "1003"}));
}

void TestMuteBlackService::pushesChangeTheLists_data()
{
    QTest::addColumn<QJsonObject>("event");
    QTest::addColumn<QStringList>("mute");
    QTest::addColumn<QStringList>("black");
    // 1002 is muted already, so the list must stay as it was, without a second entry.
    QTest::newRow("mute again") << push(2, {{"accid", "1002"}, {"mute", true}})
                                << QStringList({"1002", "1003"}) << QStringList({"1004"});
    QTest::newRow("unmute") << push(2, {{"accid", "1002"}, {"mute", false}}) << QStringList({"1003"})
                            << QStringList({"1004"});
    QTest::newRow("unmute a stranger") << push(2, {{"accid", "9"}, {"mute", false}})
                                       << QStringList({"1002", "1003"}) << QStringList({"1004"});
    QTest::newRow("block") << push(1, {{"accid", "1005"}, {"black", true}}) << QStringList({"1002", "1003"})
                           << QStringList({"1004", "1005"});
    // A sync carries a set flag per entry and is applied as changes, not as a new list: 1006
    // joins, 1004 leaves, and 1002 and 1003 stay though they are not mentioned.
    QTest::newRow("sync keeps the rest") << push(3,
        {{"black_list", QJsonArray {QJsonObject {{"accid", "1004"}, {"set", false}}}},
            {"mute_list", QJsonArray {QJsonObject {{"accid", "1006"}, {"set", true}}}}})
                                         << QStringList({"1002", "1003", "1006"}) << QStringList();
    // The content would unmute 1002 under type 2, so an unchanged list shows that the type is
    // looked at first.
    QTest::newRow("unknown type") << push(4, {{"accid", "1002"}, {"mute", false}})
                                  << QStringList({"1002", "1003"}) << QStringList({"1004"});
}

void TestMuteBlackService::pushesChangeTheLists()
{
    QFETCH(QJsonObject, event);
    QFETCH(QStringList, mute);
    QFETCH(QStringList, black);
    ImServiceFixture im({}, false);
    seedLists();
    QVERIFY(im.settle());
    dvz_comp::LoginCallback::DoLogin("1001", "secret");
    QVERIFY(im.settle());
    // Called only after the replies have settled, so each row starts from mute 1002, 1003 and
    // black 1004.
    MuteBlackService::GetInstance()->OnSpecialRelationshipChange(
        dvz::SpecialRelationshipChangeEvent::FromJson(event));
    QCOMPARE(sorted(MuteBlackService::GetInstance()->GetMuteList()), mute);
    QCOMPARE(sorted(MuteBlackService::GetInstance()->GetBlackList()), black);
}

void TestMuteBlackService::pushBeforeTheReplyIsNotLost()
{
    ImServiceFixture im({}, false);
    seedLists();
    QVERIFY(im.settle());
    // The replies are held back; two pushes arrive before them.
    dvz::Test::SetDelay("dvz_user_get_mute_blacklist", 100);
    MuteBlackService *lists = MuteBlackService::GetInstance();
    // False although 1002 is seeded: this proves the reply is still out when the pushes come. It
    // has to be asked after the delay is set.
    QVERIFY(!lists->IsInMuteList("1002"));
    lists->OnSpecialRelationshipChange(
        dvz::SpecialRelationshipChangeEvent::FromJson(push(2, {{"accid", "1007"}, {"mute", true}})));
    // 1003 is not in the list yet, so this removal has nothing to remove now. It must be
    // remembered, or the late reply would bring 1003 back.
    lists->OnSpecialRelationshipChange(
        dvz::SpecialRelationshipChangeEvent::FromJson(push(2, {{"accid", "1003"}, {"mute", false}})));
    QVERIFY(im.settle());
    // The reply brings 1002 and 1003; the earlier pushes add 1007 and take out 1003.
    QCOMPARE(sorted(lists->GetMuteList()), QStringList({"1002", "1007"}));
    QCOMPARE(sorted(lists->GetBlackList()), QStringList({"1004"}));
}

ORV_TEST_CLASS(TestMuteBlackService);
#include "tst_muteblackservice.moc"
