// What the host (the Qt client) receives from the people and team side: the
// record of an incoming message and the recent-session list, with team names
// and team custom data taken from the team cache.
#include "imservicefixture.h"

#include <im/module/service/team_service.h>
#include <im/module/session/recent_session_manager.h>
#include <im/module/session/session_manager.h>
#include <support/testregistry.h>

#include <QtTest>

using imtest::ImServiceFixture;

namespace {
QJsonObject seedWithProjectTeam()
{
    QJsonObject seed = orvtest::DvzSdkFixture::sampleSeed();
    QJsonArray teams = seed.value("teams").toArray();
    teams.append(QJsonObject {{"tid", "9003"}, {"name", "网关项目"}, {"type", 1}, {"owner", "1001"},
        {"members", QJsonArray {"1001", "1002"}},
        {"server_custom", R"({"tCategory":0,"taskId":"4000001"})"}});
    seed.insert("teams", teams);
    return seed;
}
} // namespace

class TestHostRecords : public QObject
{
    Q_OBJECT
private slots:
    void messageRecords_data();
    void messageRecords();
    void recentSessionListTakesTeamNames();
};

void TestHostRecords::messageRecords_data()
{
    QTest::addColumn<int>("toType");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("category");
    QTest::addColumn<qint64>("taskId");
    QTest::newRow("person") << 0 << "1001"
                            << "你好" << 0 << qint64(0);
    QTest::newRow("project team") << 1 << "9003"
                                  << "李娜: 你好" << 0 << qint64(4000001);
    QTest::newRow("team without custom data") << 1 << "9001"
                                              << "李娜: 你好" << 0 << qint64(0);
    QTest::newRow("team not cached") << 1 << "9999"
                                     << "李娜: 你好" << 0 << qint64(0);
}

void TestHostRecords::messageRecords()
{
    QFETCH(int, toType);
    QFETCH(QString, to);
    QFETCH(QString, text);
    QFETCH(int, category);
    QFETCH(qint64, taskId);
    ImServiceFixture im(seedWithProjectTeam());
    dvz::IMMessage msg;
    msg.session_type = toType;
    msg.receiver_accid = to.toStdString();
    msg.sender_accid = "1002";
    msg.readonly_sender_nickname = "李娜";
    msg.content = "你好";
    msg.attach = R"({"sync":1})";
    const QJsonObject record = dvz_comp::SessionManager::HostMessageRecord(msg, true);
    QCOMPARE(record.value("text").toString(), text);
    QCOMPARE(record.value("session_type").toInt(), toType);
    QCOMPARE(record.value("at_me").toBool(), true);
    QCOMPARE(record.value("attach").toString(), QStringLiteral(R"({"sync":1})"));
    QCOMPARE(record.value("tCategory").toInt(), category);
    QCOMPARE(record.value("taskId").toVariant().toLongLong(), taskId);
}

void TestHostRecords::recentSessionListTakesTeamNames()
{
    ImServiceFixture im(seedWithProjectTeam());
    QStringList lists;
    dvz_ui::HostCallbacks::Get().recentList
        = [&lists](const std::string &text) { lists << QString::fromStdString(text); };
    QVERIFY(dvz::Test::Inject("receive_msg",
        QJsonObject {{"to_type", 1}, {"to_accid", "9003"}, {"from_id", "1002"}, {"msg_type", 0},
            {"msg_body", "周会改到三点"}}));
    QVERIFY(dvz::Test::Inject("receive_msg",
        QJsonObject {{"to_type", 0}, {"from_id", "1003"}, {"msg_type", 0}, {"msg_body", "收到"}}));
    QVERIFY(dvz::Test::Inject("receive_msg",
        QJsonObject {{"to_type", 0}, {"from_id", "1002"}, {"msg_type", 100}, {"msg_body", "custom"}}));
    QVERIFY(im.settle());
    dvz_ui::RecentSessionManager::GetInstance()->LoadSessionList();
    QVERIFY(im.settle());
    QCOMPARE(lists.size(), 1);
    const QJsonObject list = QJsonDocument::fromJson(lists.first().toUtf8()).object();
    const QJsonArray teams = list.value("team").toArray();
    QCOMPARE(teams.size(), 1);
    QCOMPARE(teams.first().toObject().value("team_name").toString(), QStringLiteral("网关项目"));
    QCOMPARE(teams.first().toObject().value("task_id").toVariant().toLongLong(), qint64(4000001));
    const QJsonArray people = list.value("p2p").toArray();
    QCOMPARE(people.size(), 1); // the custom message's session is left out
    QCOMPARE(people.first().toObject().value("id").toString(), QStringLiteral("1003"));
}

ORV_TEST_CLASS(TestHostRecords);
#include "tst_hostrecords.moc"
