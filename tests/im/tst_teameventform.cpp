// The system-notification window's custom list: the text rule of a custom
// notification row, paging 23 stored notifications as 10/10/3 (rows sharing
// a time tag included), a notification received while the window is open
// going to the top, and names that follow card and team changes.
#include "imservicefixture.h"

#include <im/gui/team_info/custom_msg_bubble.h>
#include <im/gui/team_info/team_event_form.h>
#include <im/module/msglog/msg_extend_db.h>
#include <im/module/service/team_service.h>
#include <platform/kitbase/stringutil.h>
#include <platform/ui/scrollablebox.h>
#include <support/screenshots.h>
#include <support/testregistry.h>

#include <QtTest>

using dvz_comp::CustomMsgBubble;
using dvz_comp::TeamEventForm;
using imtest::ImServiceFixture;

namespace {

// Base for the time tags. The tests only add offsets to it, so the offsets alone decide the order
// of the rows.
const qint64 kStart = 1797400000000;

// Builds a stored notification from 1002. Type 100 is addressed to the user 1001, other types to
// team 9001. The id is set to the time tag, so notices made with the same time also share their id
// and differ only in type, body or attachment.
dvz::SysMessage notice(
    int type, qint64 time, const std::string &body, const std::string &attach, int saveFlag = 1)
{
    dvz::SysMessage msg;
    msg.type = type;
    msg.timetag = time;
    msg.receiver_accid = type == 100 ? "1001" : "9001";
    msg.sender_accid = "1002";
    msg.content = body;
    msg.attach = attach;
    msg.id = time;
    msg.custom_save_flag = saveFlag;
    return msg;
}

} // namespace

// The text rule is tested on its own through BuildText, without a window. The two window tests
// first put notices into the message store and only then open the form, so the first rows come
// from the store and later ones from events.
class TestTeamEventForm : public QObject
{
    Q_OBJECT

private slots:
    void rowText_data();
    void rowText();
    void pagesStoredNotificationsAndTakesNewOnes();
    void namesFollowCardAndTeamChanges();
};

// The note comes from the message body, the content from the attachment. Labels appear only as
// needed: a kept notice without a note is the bare content, one with a note gets both labels, and
// one that isn't kept also gets the online heading.
void TestTeamEventForm::rowText_data()
{
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("attach");
    QTest::addColumn<QString>("text");
    const QString content = R"({"id":"2","content":"x"})";
    QTest::newRow("online, note and content")
        << false << "hi" << content << "【在线通知】\r\n【附言】hi\r\n【内容】x";
    QTest::newRow("kept, content alone") << true << "" << content << "x";
    QTest::newRow("kept, note and content") << true << "hi" << content << "【附言】hi\r\n【内容】x";
    // Number and string are both accepted as id 2 here, unlike the typing notice, which wants the
    // string "1".
    QTest::newRow("numeric id 2") << true << ""
                                  << R"({"id":2,"content":"x"})"
                                  << "x";
    // When the attachment can't be used, it is shown as it stands, without the note or the online
    // heading, though both would apply to this row.
    QTest::newRow("payload not JSON") << false << "hi"
                                      << "纯文本通知"
                                      << "纯文本通知";
    QTest::newRow("other id") << false << "hi"
                              << R"({"id":"1","content":"x"})"
                              << R"({"id":"1","content":"x"})";
    // An empty content counts as unusable too: the row shows the raw JSON and not an empty bubble.
    QTest::newRow("empty content") << true << "hi"
                                   << R"({"id":"2","content":""})"
                                   << R"({"id":"2","content":""})";
    QTest::newRow("JSON array") << true << ""
                                << R"([{"id":"2","content":"x"}])"
                                << R"([{"id":"2","content":"x"}])";
}

void TestTeamEventForm::rowText()
{
    QFETCH(bool, kept);
    QFETCH(QString, body);
    QFETCH(QString, attach);
    dvz::IMMessage msg;
    msg.content = body.toStdString();
    msg.attach = attach.toStdString();
    // Whether a notice counts as kept is read from cloud_history in the message settings, so this
    // is the field the row has to set.
    msg.msg_setting.cloud_history = kept;
    // QTEST takes the expected value from the "text" column itself, which is why that column isn't
    // fetched above.
    QTEST(QString::fromStdU16String(CustomMsgBubble::BuildText(msg)), "text");
}

void TestTeamEventForm::pagesStoredNotificationsAndTakesNewOnes()
{
    ImServiceFixture im;
    dvz_comp::MsgExDB *db = dvz_comp::MsgExDB::GetInstance();
    // 23 notices, every three sharing a time tag.
    for (int i = 0; i < 23; ++i) {
        // i / 3 gives the groups: 0 to 2 at kStart, 3 to 5 a step later, and 21 and 22 alone in
        // the newest. With the newest first, a page of 10 takes 2 + 3 + 3 rows and then two of the
        // three from 12 to 14, so the first page ends inside a group. Paging by time tag alone
        // would lose or repeat a row there.
        QVERIFY(db->InsertMsgData(notice(i % 2 ? 101 : 100, kStart + (i / 3) * 60000,
            "第" + std::to_string(i) + "条", R"({"id":"2","content":"项目进度已更新"})")));
    }
    TeamEventForm *form = dvz_comp::ShowTeamEventForm();
    QVERIFY(form);
    // A second call hands back the open form and doesn't make another.
    QCOMPARE(dvz_comp::ShowTeamEventForm(), form);
    QCOMPARE(form->RowCount(), 10);
    QVERIFY(form->HasMore());
    form->GetMoreCustomMsg();
    QCOMPARE(form->RowCount(), 20);
    form->GetMoreCustomMsg();
    QCOMPARE(form->RowCount(), 23);
    QVERIFY(!form->HasMore());
    QSet<QString> texts;
    for (int i = 0; i < form->RowCount(); ++i)
        texts << QString::fromStdU16String(form->RowAt(i)->GetText());
    // All notices have the same content, and only the number in the body tells them apart. 23
    // different texts therefore mean that no row was loaded twice and none is missing.
    QCOMPARE(texts.size(), 23);
    // A notice received now goes on top and into the file.
    QVERIFY(dvz::Test::Inject("sysmsg",
        QJsonObject {{"msg_type", 101}, {"from_account", "1003"}, {"to_account", "9001"}, {"msg", "请查看"},
            {"attach", R"({"id":"2","content":"新任务已分配"})"}, {"custom_save_flag", 0},
            {"msg_time", kStart + 3600000}}));
    QVERIFY(im.settle());
    QTRY_COMPARE(form->RowCount(), 24);
    CustomMsgBubble *top = form->RowAt(0);
    // The stored notices come from 1002, this one from 1003, so the name shows that the top row is
    // the new one. Team notices put the team's name before the sender's.
    QCOMPARE(QString::fromStdU16String(top->GetSenderNameText()), QStringLiteral("项目组->王芳"));
    QVERIFY(QString::fromStdU16String(top->GetText()).contains(QStringLiteral("新任务已分配")));
    // The new notice had save flag 0 and was stored all the same: 23 + 1 rows.
    QCOMPARE(db->QueryAllCustomMsgs().size(), size_t(24));
    form->GetCustomList()->ScrollHome();
    QVERIFY(orvtest::saveWindowShot(form->GetHWND(), QStringLiteral("im_team_event_form")));
}

void TestTeamEventForm::namesFollowCardAndTeamChanges()
{
    ImServiceFixture im;
    dvz_comp::MsgExDB *db = dvz_comp::MsgExDB::GetInstance();
    QVERIFY(db->InsertMsgData(notice(101, kStart, "", R"({"id":"2","content":"团队"})")));
    // One unit later than the team notice, which is enough to put it above: row 0 is the person's
    // notice, row 1 the team's.
    QVERIFY(db->InsertMsgData(notice(100, kStart + 1, "", R"({"id":"2","content":"个人"})")));
    TeamEventForm *form = dvz_comp::ShowTeamEventForm();
    QVERIFY(form);
    QCOMPARE(form->RowCount(), 2);
    CustomMsgBubble *person = form->RowAt(0);
    CustomMsgBubble *team = form->RowAt(1);
    // The sender's card comes after the rows were made.
    QTRY_COMPARE(QString::fromStdU16String(person->GetSenderNameText()), QStringLiteral("李娜"));
    // QTRY_COMPARE polls until the name is there, since the card may arrive at any time after the
    // form was opened.
    QTRY_COMPARE(QString::fromStdU16String(team->GetSenderNameText()), QStringLiteral("项目组->李娜"));
    QVERIFY(!team->GetTimeText().empty());
    // The team is renamed: only the team side changes.
    dvz::TeamInfo renamed;
    renamed.SetTeamID("9001");
    renamed.SetName("研发一组");
    dvz_comp::TeamService::GetInstance()->InvokeChangeTeamInfo(renamed);
    // No settle() is needed: the service is told of the change directly, and the rows must have
    // followed by the time that call returns.
    QCOMPARE(QString::fromStdU16String(team->GetSenderNameText()), QStringLiteral("研发一组->李娜"));
    QCOMPARE(QString::fromStdU16String(person->GetSenderNameText()), QStringLiteral("李娜"));
    // The sender's new card: the sender side of both rows.
    QVERIFY(dvz::Test::Inject("name_card_change",
        {{"cards", QJsonArray {QJsonObject {{"accid", "1002"}, {"name", "李娜娜"}, {"icon", ""}}}}}));
    QVERIFY(im.settle());
    QTRY_COMPARE(QString::fromStdU16String(person->GetSenderNameText()), QStringLiteral("李娜娜"));
    // The team side still shows the new team name, so a card change must not bring back the name
    // from before the renaming.
    QCOMPARE(QString::fromStdU16String(team->GetSenderNameText()), QStringLiteral("研发一组->李娜娜"));
}

ORV_TEST_CLASS(TestTeamEventForm);
#include "tst_teameventform.moc"
