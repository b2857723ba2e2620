/*
 * Checks the one-line texts that stand for a message: notification texts from GetNotifyMsg, the
 * summary per message type from GetMsgSummaryText, and custom texts and call detection from
 * GetCustomMsgText and IsNetCallMsg. Every row starts with a new fixture logged in as 1001 and
 * with name and team lookups installed by init, so the expected strings depend on both. Each _data
 * function fills a table, and the test of the same name runs once per row. The lookups live in a
 * process-wide object, so cleanup must empty them before the next row or class runs.
 */
#include "imfixture.h"

#include <im/module/msglog/msg_summary.h>
#include <im/module/msglog/service_lookups.h>
#include <support/testregistry.h>

#include <QJsonDocument>
#include <QtTest>

using imtest::ImFixture;

namespace {

std::string json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

QJsonArray ids(const QStringList &accounts)
{
    return QJsonArray::fromStringList(accounts);
}

} // namespace

// QtTest calls init before and cleanup after each data row, not once per function. As Q_OBJECT
// stands in a .cpp file, the .moc include at the end is needed for the slots to be found.
class TestMsgSummary : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void teamNotificationTexts_data();
    void teamNotificationTexts();
    void summaryByMessageType_data();
    void summaryByMessageType();
    void customTexts_data();
    void customTexts();

private:
    // Held by pointer so that init can build a new fixture for each row and cleanup can end it at
    // a fixed point, after the lookups are emptied.
    std::unique_ptr<ImFixture> m_im;
};

void TestMsgSummary::init()
{
    m_im = std::make_unique<ImFixture>();
    // The account logged in here is the one the texts call 你; rows with sender or id 1001 rely on
    // it.
    QVERIFY(m_im->login("1001"));
    // The user and team services as the running client fills them.
    auto &lookups = dvz_comp::ServiceLookups::Get();
    // An account outside the table answers with its own id. 1001 is left out on purpose of the
    // rows: a text that took its name from here would read "1001" instead of 你.
    lookups.userName = [](const std::string &account, bool, bool) {
        static const QMap<QString, QString> names {
            {"1002", "李娜"}, {"1003", "王芳"}, {"1004", "赵磊"}, {"1005", "陈静"}};
        return names.value(QString::fromStdString(account), QString::fromStdString(account)).toStdU16String();
    };
    // Three cases feed the group wording: 9001 answers 1 (群聊), 7001 answers 0 (讨论组), and any other
    // id, such as 5555 in the rows, answers -1 for a team that is not cached.
    lookups.teamType = [](const std::string &tid) { return tid == "9001" ? 1 : tid == "7001" ? 0 : -1; };
    // One nick exists, for 1005 in 9001. Everyone else gets an empty string, and the rows for them
    // expect the name from userName.
    lookups.teamMemberNick = [](const std::string &session, const std::string &account) {
        return session == "9001" && account == "1005" ? std::string("静静") : std::string();
    };
}

void TestMsgSummary::cleanup()
{
    // Get returns a reference to the shared object, so assigning a default one drops all three
    // lambdas. Otherwise they would go on answering in tests that run later in the same process.
    dvz_comp::ServiceLookups::Get() = dvz_comp::ServiceLookups();
    m_im.reset();
}

void TestMsgSummary::teamNotificationTexts_data()
{
    QTest::addColumn<QString>("attach");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("session");
    QTest::addColumn<QString>("expected");
    // Wraps the data the way an attachment carries it: notify(2, {}) gives an object with id 2 and
    // an empty data object, not one without data.
    auto notify = [](int id, const QJsonObject &data) {
        return QString::fromStdString(json(QJsonObject {{"id", id}, {"data", data}}));
    };
    QTest::newRow("invite three") << notify(0, {{"ids", ids({"1002", "1003", "1004"})}}) << "1001"
                                  << "9001"
                                  << "你 邀请 李娜，王芳，赵磊 加入了群聊";
    // At most three names are written out. The number after them is the whole count, so four ids
    // give three names and 等4人, not 等1人. The sender does not appear in this text.
    QTest::newRow("remove four") << notify(1, {{"ids", ids({"1002", "1003", "1004", "1005"})}}) << "1002"
                                 << "9001"
                                 << "李娜，王芳，赵磊等4人 已被移出群聊";
    // 1005 is 陈静 in userName but 静静 as a member of 9001, so this row fails if the team nick is not
    // asked for first.
    QTest::newRow("member nick in the open window") << notify(7, {{"ids", ids({"1005"})}}) << "1002"
                                                    << "9001"
                                                    << "静静 被任命为管理员";
    QTest::newRow("empty list") << notify(8, {{"ids", QJsonArray()}}) << "1002"
                                << "9001"
                                << "[通知消息]";
    // A single id as a plain string is not taken for a list of one; it ends in the same general
    // text as an empty list.
    QTest::newRow("list not an array") << notify(1, {{"ids", "1002"}}) << "1002"
                                       << "9001"
                                       << "[通知消息]";
    QTest::newRow("discussion group leave") << notify(2, {}) << "1003"
                                            << "7001"
                                            << "王芳 离开了讨论组";
    QTest::newRow("discussion group invite") << notify(0, {{"ids", ids({"1004"})}}) << "1003"
                                             << "7001"
                                             << "王芳 邀请 赵磊 加入了讨论组";
    // Without a cached type, leaving says 群 while the removal row below says 群聊, so the two texts
    // can't share one word for the team.
    QTest::newRow("uncached team leave") << notify(2, {}) << "1003"
                                         << "5555"
                                         << "王芳 离开了群";
    QTest::newRow("uncached team remove") << notify(1, {{"ids", ids({"1004"})}}) << "1003"
                                          << "5555"
                                          << "赵磊 已被移出群聊";
    QTest::newRow("any info change") << notify(3, {{"team_info", QJsonObject {{"intro", "x"}}}}) << "1002"
                                     << "9001"
                                     << "管理员修改了群资料";
    QTest::newRow("dismissed") << notify(4, {}) << "1002"
                               << "9001"
                               << "群已被解散";
    // The id in the data is the applicant and the sender is the one who approved. When both are
    // the same account, as in the next row, nobody approved and the text becomes a welcome.
    QTest::newRow("application passed") << notify(5, {{"id", "1004"}}) << "1002"
                                        << "9001"
                                        << "李娜 通过了 赵磊 的入群申请";
    QTest::newRow("own application") << notify(5, {{"id", "1004"}}) << "1004"
                                     << "9001"
                                     << "欢迎 赵磊 进入群聊";
    QTest::newRow("owner transfer") << notify(6, {{"id", "1003"}}) << "1001"
                                    << "9001"
                                    << "你 将群转让给 王芳";
    // The sender 1004 is the one who accepted and also the first card; the inviter's name comes
    // from the second card, 1002. With one card only, the next row expects 管理员 in its place.
    QTest::newRow("invitation accepted") << notify(
        9, {{"name_cards", QJsonArray {QJsonObject {{"accid", "1004"}}, QJsonObject {{"accid", "1002"}}}}})
                                         << "1004"
                                         << "9001"
                                         << "赵磊 接受了 李娜 的入群邀请";
    QTest::newRow("invitation without inviter")
        << notify(9, {{"name_cards", QJsonArray {QJsonObject {{"accid", "1004"}}}}}) << "1004"
        << "9001"
        << "赵磊 接受了 管理员 的入群邀请";
    QTest::newRow("mute me by me") << notify(10, {{"id", "1001"}, {"mute", 1}}) << "1001"
                                   << "9001"
                                   << "你 被 你 禁言";
    // A sender other than the logged-in account is shown as 管理员, so 李娜 must not appear although
    // her name is known.
    QTest::newRow("mute by another") << notify(10, {{"id", "1003"}, {"mute", 1}}) << "1002"
                                     << "9001"
                                     << "王芳 被 管理员 禁言";
    QTest::newRow("unmute") << notify(10, {{"id", "1003"}, {"mute", 0}}) << "1001"
                            << "9001"
                            << "王芳 被 你 解除禁言";
    QTest::newRow("missed voice call") << notify(101, {{"calltype", 1}}) << "1002"
                                       << "1002"
                                       << "[语音通话] 未接";
    QTest::newRow("call 59 s") << notify(102, {{"calltype", 2}, {"duration", 59}}) << "1002"
                               << "1002"
                               << "[视频通话] 时长59秒";
    // 60 is the first value with a minute part, and the seconds are still written when they are 0.
    // 59 above has seconds only.
    QTest::newRow("call 60 s") << notify(102, {{"calltype", 1}, {"duration", 60}}) << "1002"
                               << "1002"
                               << "[语音通话] 时长1分0秒";
    // 3725 = 1 x 3600 + 2 x 60 + 5, hence 1小时2分5秒.
    QTest::newRow("call 3725 s") << notify(102, {{"calltype", 1}, {"duration", 3725}}) << "1002"
                                 << "1002"
                                 << "[语音通话] 时长1小时2分5秒";
    // The same id 3103 reads differently by direction: sent by 1001 it is the other side that is
    // busy, sent by 1002 in the next row the call was refused.
    QTest::newRow("busy, my call") << notify(3103, {{"calltype", 1}}) << "1001"
                                   << "1002"
                                   << "[语音通话] 对方正忙";
    QTest::newRow("rejected") << notify(3103, {{"calltype", 1}}) << "1002"
                              << "1002"
                              << "[语音通话] 拒绝接听";
    // No calltype is given, and the expected text falls to the video wording.
    QTest::newRow("cancelled") << notify(3104, {}) << "1002"
                               << "1002"
                               << "[视频通话] 未接通，已取消";
    QTest::newRow("unknown kind") << notify(77, {}) << "1002"
                                  << "9001"
                                  << "[通知消息]";
    QTest::newRow("not json") << "{broken"
                              << "1002"
                              << "9001"
                              << "[通知消息]";
}

void TestMsgSummary::teamNotificationTexts()
{
    QFETCH(QString, attach);
    QFETCH(QString, sender);
    QFETCH(QString, session);
    // Starts non-empty so that a path which leaves the output untouched, or appends to it, shows
    // up as a failure.
    std::u16string text = u"stale";
    dvz_comp::GetNotifyMsg(
        attach.toStdString(), sender.toStdString(), "ignored", text, session.toStdString());
    QTEST(QString::fromStdU16String(text), "expected");
}

void TestMsgSummary::summaryByMessageType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("attach");
    QTest::addColumn<QString>("expected");
    QTest::newRow("text") << 0 << "下午三点开会"
                          << ""
                          << "下午三点开会";
    // A list shows one line: a megabyte of text gives its beginning.
    QTest::newRow("a megabyte in one word") << 0 << QString(1 << 20, QLatin1Char('a')) << ""
                                            << QString(200, QLatin1Char('a')) + QStringLiteral("…");
    // The limit is inclusive: exactly 200 characters get no ellipsis. This character takes three
    // bytes in UTF-8, so the 600 byte body also shows that characters are counted, not bytes.
    QTest::newRow("200 characters stay whole")
        << 0 << QString(200, QChar(0x6587)) << "" << QString(200, QChar(0x6587));
    // Each face is two UTF-16 units, so units 200 and 201 belong together. Cutting after 200 would
    // leave half a face; the text must stop at 199 and then add the ellipsis.
    QTest::newRow("a face at the cut stays whole")
        << 0 << QString(199, QLatin1Char('a')) + QStringLiteral("😀😀") << ""
        << QString(199, QLatin1Char('a')) + QStringLiteral("…");
    QTest::newRow("picture") << 1 << ""
                             << ""
                             << "[图片]";
    QTest::newRow("voice") << 2 << ""
                           << ""
                           << "[语音]";
    QTest::newRow("video") << 3 << ""
                           << ""
                           << "[视频]";
    QTest::newRow("location") << 4 << ""
                              << ""
                              << "[位置]";
    // Type 5 takes its text from the attachment, as in the notification table; the body plays no
    // part. Type 100 below does the same with the custom texts.
    QTest::newRow("notification") << 5 << ""
                                  << R"({"id":4,"data":{}})"
                                  << "群已被解散";
    QTest::newRow("file") << 6 << ""
                          << ""
                          << "[文件]";
    QTest::newRow("tip") << 10 << ""
                         << ""
                         << "[提醒消息]";
    QTest::newRow("custom") << 100 << ""
                            << R"({"type":3,"data":{}})"
                            << "[贴图]";
    // 1000 has a text of its own, distinct from the one for numbers that are not handled, such as
    // 42 in the next row.
    QTest::newRow("undefined") << 1000 << ""
                               << ""
                               << "[未定义消息]";
    QTest::newRow("unknown") << 42 << ""
                             << ""
                             << "[未知消息]";
}

void TestMsgSummary::summaryByMessageType()
{
    QFETCH(int, type);
    QFETCH(QString, body);
    QFETCH(QString, attach);
    // Sender, session and the last argument are the same for all rows, so only type, body and
    // attachment decide the result.
    QTEST(QString::fromStdU16String(
              dvz_comp::GetMsgSummaryText(type, body.toStdString(), attach.toStdString(), "1002", "9001", 1)),
        "expected");
}

void TestMsgSummary::customTexts_data()
{
    QTest::addColumn<QString>("attach");
    QTest::addColumn<QString>("expected");
    // The expected answer of IsNetCallMsg, checked on the same attachment as the text.
    QTest::addColumn<bool>("call");
    QTest::newRow("finger guess") << R"({"type":1,"data":{"value":2}})"
                                  << "[猜拳]" << false;
    QTest::newRow("burn after reading") << R"({"type":2,"data":{}})"
                                        << "[阅后即焚]" << false;
    QTest::newRow("whiteboard started") << R"({"type":4,"data":{"flag":0}})"
                                        << "我已发起了[白板演示]" << false;
    QTest::newRow("whiteboard ended") << R"({"type":4,"data":{"flag":1}})"
                                      << "白板演示已结束" << false;
    // The type is still recognised when data is a number instead of an object: the text falls back
    // to the plain whiteboard label, not to the general custom one.
    QTest::newRow("whiteboard without data") << R"({"type":4,"data":3})"
                                             << "[白板]" << false;
    QTest::newRow("other type") << R"({"type":9})"
                                << "[自定义消息]" << false;
    QTest::newRow("not json") << "[1,2"
                              << "[自定义消息]" << false;
    // A call record has an id and no type, so its custom text is the general one; IsNetCallMsg is
    // what tells it apart. It needs the data as well, as the next row shows with the same id
    // alone.
    QTest::newRow("call record") << R"({"id":102,"data":{"duration":3}})"
                                 << "[自定义消息]" << true;
    QTest::newRow("call id without data") << R"({"id":102})"
                                          << "[自定义消息]" << false;
}

void TestMsgSummary::customTexts()
{
    QFETCH(QString, attach);
    QTEST(QString::fromStdU16String(dvz_comp::GetCustomMsgText(attach.toStdString())), "expected");
    QTEST(dvz_comp::IsNetCallMsg(attach.toStdString()), "call");
}

ORV_TEST_CLASS(TestMsgSummary);

#include "tst_msgsummary.moc"
