// System messages of the SDK: custom notifications reach the host, show a
// typing notice or are stored, by type, save flag, attachment and feature;
// peer attachments of any shape are read safely; team messages open the
// team's notification window.
#include "imservicefixture.h"

#include <im/callback/team/sysmsg_callback.h>
#include <im/gui/session/session_form.h>
#include <im/gui/team_info/team_notify_form.h>
#include <im/module/msglog/msg_extend_db.h>
#include <im/module/service/team_service.h>
#include <im/module/session/session_manager.h>
#include <support/testregistry.h>

#include <QtTest>

using imtest::ImServiceFixture;

class TestSysmsg : public QObject
{
    Q_OBJECT
private slots:
    void customNotifications_data();
    void customNotifications();
    void teamMessagesOpenOneWindowPerTeam();
    void seededApplicantAppliesAfterLogin();
    void parseJsonStringTellsWholeTexts_data();
    void parseJsonStringTellsWholeTexts();
};

// Each row fixes the input and the three possible effects: the host gets a record, the chat shows
// a typing notice, the store gets a row. The stored column is text and not a number, so that an
// empty value can stand for "no row" while "0" stays a real status.
void TestSysmsg::customNotifications_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("saveFlag");
    QTest::addColumn<QString>("attach");
    QTest::addColumn<int>("feature");
    QTest::addColumn<bool>("toHost");
    QTest::addColumn<bool>("typing");
    QTest::addColumn<QString>("stored"); // status of the stored row, "" for none
    // Type 100, save flag 0 and the string id "1" together make a typing notice. The host still
    // gets it, but no row is stored.
    QTest::newRow("typing notice") << 100 << 0 << R"({"id":"1"})" << 0 << true << true << "";
    // Same attachment as above, but save flag 1 wins over the typing id: no notice in the chat,
    // and one stored row with status 0.
    QTest::newRow("typing notice to keep") << 100 << 1 << R"({"id":"1"})" << 0 << true << false << "0";
    // Feature decides the status of the stored row: 0 gives 0 in the row above, while 2 here and 3
    // further down both give 3.
    QTest::newRow("kept, feature 2") << 100 << 1 << R"({"id":"1"})" << 2 << true << false << "3";
    // The id has to be the string "1". The number 1 makes an ordinary notification, which is
    // stored although its save flag is 0.
    QTest::newRow("id is a number") << 100 << 0 << R"({"id":1})" << 0 << true << false << "0";
    QTest::newRow("id is an object") << 100 << 0 << R"({"id":{"x":1}})" << 0 << true << false << "0";
    QTest::newRow("other id") << 100 << 0 << R"({"id":"2"})" << 3 << true << false << "3";
    QTest::newRow("attach is an array") << 100 << 0 << R"(["id","1"])" << 0 << true << false << "0";
    QTest::newRow("attach is no JSON") << 100 << 0 << "有人@你" << 0 << true << false << "0";
    // A team notification goes into the store but not to the host, and the id "1" makes no typing
    // notice here.
    QTest::newRow("to a team") << 101 << 0 << R"({"id":"1"})" << 3 << false << false << "3";
    QTest::newRow("type 5") << 5 << 0 << "" << 0 << false << false << "";
}

void TestSysmsg::customNotifications()
{
    QFETCH(int, type);
    QFETCH(int, saveFlag);
    QFETCH(QString, attach);
    QFETCH(int, feature);
    QFETCH(bool, toHost);
    QFETCH(bool, typing);
    QFETCH(QString, stored);
    ImServiceFixture im;
    QStringList host;
    // The callback writes into the local list, so each record handed to the host can be counted
    // and read back after the message was handled.
    dvz_ui::HostCallbacks::Get().newMessage
        = [&host](const std::string &record) { host << QString::fromStdString(record); };
    // The chat with the sender must be open before the message comes, because the typing notice is
    // read from this very form later on.
    dvz_comp::SessionForm *chat = dvz_comp::SessionManager::GetInstance()->OpenSessionBox("1002", 0);
    QVERIFY(chat);
    QVERIFY(dvz::Test::Inject("sysmsg",
        QJsonObject {{"msg_type", type}, {"from_account", "1002"},
            {"to_account", type == 101 ? "9001" : "1001"}, {"msg", "正在输入"}, {"attach", attach},
            {"custom_save_flag", saveFlag}, {"feature", feature}}));
    // Nothing is checked before settle() has returned; reading earlier could miss effects that are
    // still on their way.
    QVERIFY(im.settle());
    QCOMPARE(host.size(), toHost ? 1 : 0);
    if (toHost) {
        const QJsonObject record = QJsonDocument::fromJson(host.first().toUtf8()).object();
        QCOMPARE(record.value("sender").toString(), QStringLiteral("1002"));
        // The attachment is compared as text, so it has to arrive unchanged even where it is an
        // array or no JSON at all.
        QCOMPARE(record.value("attach").toString(), attach);
        QCOMPARE(record.value("session_type").toInt(), 0);
        QCOMPARE(record.value("at_me").toBool(), false);
    }
    QCOMPARE(chat->IsTypingShown(), typing);
    const std::list<dvz::SysMessage> rows = dvz_comp::MsgExDB::GetInstance()->QueryAllCustomMsgs();
    // QCOMPARE wants the same type on both sides, hence size_t for the list's size.
    QCOMPARE(rows.size(), stored.isEmpty() ? size_t(0) : size_t(1));
    if (!rows.empty()) {
        QCOMPARE(QString::number(rows.front().status), stored);
        QCOMPARE(QString::fromStdString(rows.front().attach), attach);
        QCOMPARE(rows.front().custom_save_flag, saveFlag);
    }
}

void TestSysmsg::teamMessagesOpenOneWindowPerTeam()
{
    ImServiceFixture im;
    // Sends a system message to team 9001. Only the type, sender, id and attachment differ between
    // the calls below, and the id tells which message the window holds.
    auto send = [](int type, const char *from, qint64 id, const QString &attach = QString()) {
        return dvz::Test::Inject("sysmsg",
            QJsonObject {{"msg_type", type}, {"from_account", from}, {"to_account", "9001"}, {"msg_id", id},
                {"attach", attach}});
    };
    QVERIFY(send(2, "1002", 501, R"({"team_info":{"name":"项目组","invite_mode":1},"attach":"请加入"})"));
    // Here the inner "attach" is an object where the message before had a text, and invite_mode is
    // absent. The message must still be taken, and the team name read from team_info.
    QVERIFY(send(2, "1003", 502, R"({"team_info":{"name":"项目组"},"attach":{"not":"a text"}})"));
    QVERIFY(im.settle());
    // Windows are looked up by class name and id, and the id is the team's. That key is what
    // limits a team to one window.
    auto *form = dynamic_cast<dvz_comp::TeamNotifyForm *>(
        dvz_comp::WindowsManager::GetInstance()->GetWindow(dvz_comp::TeamNotifyForm::kClassName, u"9001"));
    QVERIFY(form);
    // Both invitations went to the same window, and the later one, 502, has replaced 501.
    QCOMPARE(form->GetMsgId(), qint64(502));
    QCOMPARE(QString::fromStdU16String(form->GetShownText()), QStringLiteral("群 项目组 管理员邀请你加入群"));
    // A declined invitation also takes the account out of the team.
    QStringList removed;
    auto unregister = dvz_comp::TeamService::GetInstance()->RegRemoveTeamMember(
        [&removed](const std::string &tid, const std::string &a) {
            removed << QString::fromStdString(tid + ":" + a);
        });
    // This message carries no attachment, so the names in the text below can't come from it: 1003
    // shows as 王芳 and 9001 as 项目组.
    QVERIFY(send(3, "1003", 503));
    QVERIFY(im.settle());
    QCOMPARE(form->GetShownPage(), 2);
    QCOMPARE(QString::fromStdU16String(form->GetShownText()), QStringLiteral("王芳 拒绝加入群 项目组"));
    QCOMPARE(removed, QStringList({"9001:1003"}));
    // Type 6 only deletes the message.
    QVERIFY(send(6, "1002", 504));
    QVERIFY(im.settle());
    // The count covers the whole test, so it also shows that messages 501 to 503 caused no delete
    // call.
    QCOMPARE(dvz::Test::Calls("dvz_sysmsg_delete_async").size(), 1);
    unregister();
}

void TestSysmsg::seededApplicantAppliesAfterLogin()
{
    QJsonObject seed = orvtest::DvzSdkFixture::sampleSeed();
    // 1003 applies to the team that 1001 owns; 1002 names a team 1001 does not run.
    seed.insert("peers",
        QJsonArray {QJsonObject {{"accid", "1003"}, {"applies_to", "9100"}},
            QJsonObject {{"accid", "1002"}, {"applies_to", "9200"}}});
    // value() returns a copy of the array. The two teams are appended to that copy, which has to
    // be inserted again below; the sample teams stay in it.
    QJsonArray teams = seed.value("teams").toArray();
    teams.append(QJsonObject {
        {"tid", "9100"}, {"name", "总经办"}, {"owner", "1001"}, {"members", QJsonArray {"1001"}}});
    teams.append(QJsonObject {
        {"tid", "9200"}, {"name", "别人的群"}, {"owner", "1003"}, {"members", QJsonArray {"1003"}}});
    seed.insert("teams", teams);
    // The seed must be complete before this line, as the fixture takes it when it is built. No
    // message is injected and settle() is not called, so the window must exist once the
    // constructor has returned.
    ImServiceFixture im(seed);
    auto *form = dynamic_cast<dvz_comp::TeamNotifyForm *>(
        dvz_comp::WindowsManager::GetInstance()->GetWindow(dvz_comp::TeamNotifyForm::kClassName, u"9100"));
    QVERIFY(form);
    QCOMPARE(form->GetShownPage(), 0);
    QCOMPARE(QString::fromStdU16String(form->GetShownText()), QStringLiteral("王芳 申请加入群 总经办"));
    QVERIFY(
        !dvz_comp::WindowsManager::GetInstance()->GetWindow(dvz_comp::TeamNotifyForm::kClassName, u"9200"));
}

void TestSysmsg::parseJsonStringTellsWholeTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("parsed");
    QTest::newRow("object") << R"({"id":"1"})" << true;
    QTest::newRow("array") << "[1,2]" << true;
    // The text starts like a valid object but ends before the value of "id", so a parser that is
    // content with a good beginning would fail this row.
    QTest::newRow("cut short") << R"({"id":)" << false;
    QTest::newRow("plain text") << "hello" << false;
}

void TestSysmsg::parseJsonStringTellsWholeTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, parsed);
    Json::Value value;
    // Only the return value is compared; what the parser leaves in value is not part of this test.
    QCOMPARE(dvz_comp::ParseJsonString(text.toStdString(), value), parsed);
}

ORV_TEST_CLASS(TestSysmsg);
#include "tst_sysmsg.moc"
