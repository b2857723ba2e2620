// Two IM sessions in one process: the IM services are process-wide objects
// of a session, joined once to the process-wide registry (one order of
// reset and end), so the second session finds nothing the first left.
#include "imservicefixture.h"

#include <app/imhost/imsdk/session_window_helper.h>
#include <core/processobjects.h>
#include <im/module/msglog/msg_extend_db.h>
#include <im/module/service/mute_black_service.h>
#include <im/module/service/photo_service.h>
#include <im/module/service/team_service.h>
#include <im/module/service/user_service.h>
#include <im/module/session/notify_center.h>
#include <im/module/session/session_manager.h>
#include <support/testregistry.h>

#include <QtTest>

using imtest::ImServiceFixture;

namespace {

const QStringList kServices {QStringLiteral("MsgExDB"), QStringLiteral("MuteBlackService"),
    QStringLiteral("RecentSessionManager"), QStringLiteral("NotifyCenter"), QStringLiteral("SessionManager"),
    QStringLiteral("TeamService"), QStringLiteral("UserService"), QStringLiteral("PhotoService")};

// The second session: 1001 again, with no friend and no team.
QJsonObject secondSeed()
{
    QJsonObject seed = orvtest::DvzSdkFixture::sampleSeed();
    seed.insert(QStringLiteral("friends"), QJsonArray());
    seed.insert(QStringLiteral("teams"), QJsonArray());
    return seed;
}

void setBridgeAddresses()
{
    dvz_comp::SessionWindowHooks &bridge = dvz_comp::SessionWindowHooks::Get();
    bridge.setPhotoServerUrl("http://photos.example/");
    bridge.setFileServerUrl("http://files.example/");
}

} // namespace

class TestImSessions : public QObject
{
    Q_OBJECT
private slots:
    void aSecondSessionFindsNothingOfTheFirst();
};

void TestImSessions::aSecondSessionFindsNothingOfTheFirst()
{
    int firstHeard = 0;
    {
        // 1001, a friend of 1002 whom they mute, in team 9001.
        ImServiceFixture first;
        QVERIFY(dvz::Test::Inject("relationship_change",
            QJsonObject {{"type", 2}, {"content", QJsonObject {{"accid", "1002"}, {"mute", true}}}}));
        QVERIFY(first.settle());
        setBridgeAddresses();
        QCOMPARE(dvz_comp::TeamService::GetInstance()->GetTeamType("9001"), 1);
        QCOMPARE(dvz_comp::UserService::GetInstance()->GetUserType("1002"), 1);
        QCOMPARE(dvz_comp::PhotoService::GetInstance()->GetPhotoUrlPrefix(),
            std::string("http://photos.example/"));
        QCOMPARE(dvz_comp::SessionManager::GetInstance()->GetFileServerUrl(),
            std::string("http://files.example/"));
        QVERIFY(dvz_comp::MuteBlackService::GetInstance()->IsInMuteList("1002"));
        // A listener of the first session that nobody took off.
        dvz_comp::NotifyCenter::GetInstance()->RegNotify(
            dvz_comp::kNotifyLink, [&firstHeard](const Json::Value &) { ++firstHeard; });
        QVERIFY(dvz_comp::MsgExDB::GetInstance()->InsertLocalFile(
            "m1", first.dataRoot().toStdString() + "/a.txt", "{}"));
    }
    ImServiceFixture second(secondSeed());
    QCOMPARE(dvz_comp::TeamService::GetInstance()->GetTeamType("9001"), -1);
    dvz::TeamInfo team;
    QVERIFY(!dvz_comp::TeamService::GetInstance()->GetTeamInfo("9001", team));
    QVERIFY(dvz_comp::UserService::GetInstance()->GetFriendList().empty());
    QVERIFY(dvz_comp::MuteBlackService::GetInstance()->GetMuteList().empty());
    QCOMPARE(dvz_comp::PhotoService::GetInstance()->GetPhotoUrlPrefix(), std::string());
    QCOMPARE(dvz_comp::SessionManager::GetInstance()->GetFileServerUrl(), std::string());
    dvz_comp::NotifyCenter::GetInstance()->Notify(dvz_comp::kNotifyLink, Json::Value());
    QCOMPARE(firstHeard, 0);
    std::string path;
    std::string extend;
    QVERIFY(!dvz_comp::MsgExDB::GetInstance()->QueryDataWithMsgId("m1", path, extend));
    // Each service joined the registry once, whatever it was made again since.
    for (const QString &service : kServices)
        QVERIFY2(processobjects::names().count(service) == 1, qPrintable(service));
}

ORV_TEST_CLASS(TestImSessions);

#include "tst_imsessions.moc"
