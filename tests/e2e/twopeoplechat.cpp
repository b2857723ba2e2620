// The two-person cases of the messaging side: a message both ways, read
// only once its reader read it; a discussion group the first makes with the
// second, which she has at once; she leaves it and he sees her gone; a new
// nickname of each, seen by the other; a call from him that rings her and is
// answered; one from her that he declines.
#include "twopeople.h"

#include <app/imhost/imsdk/session_window_helper.h>
#include <app/mainwindow/cmainwindow.h>
#include <im/gui/session/session_form.h>
#include <im/gui/video/video_form.h>
#include <im/gui/video/video_manager.h>
#include <im/module/service/user_service.h>
#include <platform/sdk/wrapper/dvzteam.h>
#include <platform/sdk/wrapper/dvztest.h>
#include <platform/ui/control.h>
#include <support/screenshots.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QtTest>

namespace {

using e2etest::TwoPeople;
constexpr int kWaitMs = 30000;

// The discussion group the first person makes in the group case, for the ones after it.
QString g_groupTask;
QString g_groupTeam;

QString second()
{
    return QString::fromLatin1(TwoPeople::kSecond);
}

QString first()
{
    return QString::fromLatin1(TwoPeople::kFirst);
}

dvz_comp::SessionForm *openChatWithSecond(TwoPeople &two)
{
    dvz_comp::CSessionWindowHelper::OpenSessionWindow(two.main, false, TwoPeople::kSecond, std::string());
    auto *chat = dynamic_cast<dvz_comp::SessionForm *>(dvz_comp::CSessionWindowHelper::CurrentSessionBox());
    if (chat) {
        // In front, as a person reading it has it.
        QWidget *window = chat->GetHWND()->window();
        window->activateWindow();
        QApplication::setActiveWindow(window);
    }
    return chat;
}

// The team members the first person's messaging side knows now.
QStringList membersSeenByFirst(const QString &tid)
{
    QStringList ids;
    bool answered = false;
    dvz::Team::QueryTeamMembersAsync(tid.toStdString(), false,
        [&](const std::string &, int, const std::list<dvz::TeamMemberProperty> &members) {
            for (const dvz::TeamMemberProperty &member : members)
                ids << QString::fromStdString(member.accid);
            answered = true;
        });
    if (!QTest::qWaitFor([&answered] { return answered; }, kWaitMs))
        return {QStringLiteral("(no answer)")};
    return ids;
}

void messageBothWays(TwoPeople &two)
{
    QElapsedTimer clock;
    clock.start();
    // She writes; he has it, and she sees no read mark before he reads it.
    const int before = two.second->events().size();
    two.second->send(
        {{"cmd", "send_text"}, {"to", first()}, {"to_type", 0}, {"body", "下午三点的评审还开吗？"}});
    const QString herId
        = two.second->waitFor(QStringLiteral("sending"), {}, kWaitMs, before).value("msg_id").toString();
    QVERIFY(!herId.isEmpty());
    QCOMPARE(two.second->waitFor(QStringLiteral("ack"), {}, kWaitMs, before).value("code").toInt(), 200);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&herId] {
            for (const QJsonValue &msg : dvz::Test::QueryArray("messages"))
                if (msg.toObject().value("client_msg_id").toString() == herId)
                    return true;
            return false;
        }(),
        kWaitMs);
    qInfo("her message reached him in %lld ms", clock.elapsed());
    QVERIFY(two.second->eventsOf(QStringLiteral("status"), before).isEmpty());
    // He opens the chat and reads it: now she sees it read.
    dvz_comp::SessionForm *chat = openChatWithSecond(two);
    QVERIFY(chat);
    QTRY_VERIFY_WITH_TIMEOUT(chat->FindMsg(herId.toStdString()), kWaitMs);
    const QJsonObject read = two.second->waitFor(
        QStringLiteral("status"), [](const QJsonObject &e) { return e.value("status").toInt() == 7; },
        kWaitMs, before);
    QCOMPARE(read.value("session_id").toString(), first());

    // He answers; it is not read on his side until she reads it.
    chat->SendText("开，三点见");
    const std::string hisId = chat->GetRowIds().back();
    const QJsonObject arrived = two.second->waitFor(
        QStringLiteral("receive"),
        [&hisId](const QJsonObject &e) {
            return e.value("msg").toObject().value("client_msg_id").toString().toStdString() == hisId;
        },
        kWaitMs, before);
    QCOMPARE(arrived.value("msg").toObject().value("msg_body").toString(), QStringLiteral("开，三点见"));
    QVERIFY(chat->GetReadMarkId() != hisId);
    clock.restart();
    two.second->send({{"cmd", "receipt"}, {"client_msg_id", QString::fromStdString(hisId)}});
    QTRY_COMPARE_WITH_TIMEOUT(chat->GetReadMarkId(), hisId, kWaitMs);
    qInfo("her receipt reached him in %lld ms", clock.elapsed());
    QVERIFY(orvtest::saveWindowShot(chat->GetHWND(), QStringLiteral("e2e_two_01_chat_read")));
    dvz_comp::CSessionWindowHelper::HideSessionWindow();
}
ORV_TWO_PEOPLE_CASE(100, "a message both ways, read only once read", messageBothWays);

void newGroupWithBoth(TwoPeople &two)
{
    // 新建群组's request: a discussion group of his with her in it.
    const int before = two.second->events().size();
    const QJsonObject made = two.post(two.firstToken, QStringLiteral("/tc/taskService/addTaskByTemplate"),
        {{QStringLiteral("templateId"), QString()}},
        {{"summaryBean",
            QJsonObject {{"title", QStringLiteral("评审小组")}, {"tcategory", 4}, {"manager", first()},
                {"participant", QJsonArray {second()}}}}});
    QCOMPARE(made.value("code").toInt(), 200);
    g_groupTask = QString::number(made.value("data").toObject().value("id").toVariant().toLongLong());
    const QJsonObject invited = two.second->waitFor(
        QStringLiteral("team"), [](const QJsonObject &e) { return e.value("id").toInt() == 0; }, kWaitMs,
        before);
    QCOMPARE(invited.value("name").toString(), QStringLiteral("评审小组"));
    g_groupTeam = invited.value("tid").toString();
    QVERIFY(invited.value("ids").toArray().contains(second()));
    // She has its members at once, and writes into it; he has what she wrote.
    two.second->send({{"cmd", "members"}, {"tid", g_groupTeam}});
    const QJsonArray members
        = two.second->waitFor(QStringLiteral("members"), {}, kWaitMs, before).value("ids").toArray();
    QVERIFY(members.contains(first()) && members.contains(second()));
    two.second->send(
        {{"cmd", "send_text"}, {"to", g_groupTeam}, {"to_type", 1}, {"body", "我先把材料发群里"}});
    QCOMPARE(two.second->waitFor(QStringLiteral("ack"), {}, kWaitMs, before).value("code").toInt(), 200);
    QTRY_VERIFY_WITH_TIMEOUT(
        [] {
            for (const QJsonValue &msg : dvz::Test::QueryArray("messages"))
                if (msg.toObject().value("msg_body").toString() == QStringLiteral("我先把材料发群里"))
                    return true;
            return false;
        }(),
        kWaitMs);
}
ORV_TWO_PEOPLE_CASE(200, "a new group with both, seen by the second", newGroupWithBoth);

void secondLeaves(TwoPeople &two)
{
    QVERIFY(!g_groupTask.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(membersSeenByFirst(g_groupTeam).contains(second()), kWaitMs);
    const int before = two.second->events().size();
    QCOMPARE(two.post(two.secondToken, QStringLiteral("/tc/taskService/quitIMTeam"),
                    {{QStringLiteral("taskId"), g_groupTask}})
                 .value("code")
                 .toInt(),
        200);
    // He sees her gone at once; she heard she left, and no longer writes into it.
    QTRY_VERIFY_WITH_TIMEOUT(!membersSeenByFirst(g_groupTeam).contains(second()), kWaitMs);
    QVERIFY(membersSeenByFirst(g_groupTeam).contains(first()));
    QVERIFY(!two.second
                 ->waitFor(
                     QStringLiteral("team"), [](const QJsonObject &e) { return e.value("id").toInt() == 2; },
                     kWaitMs, before)
                 .isEmpty());
    two.second->send({{"cmd", "send_text"}, {"to", g_groupTeam}, {"to_type", 1}, {"body", "还能发吗"}});
    QVERIFY(two.second->waitFor(QStringLiteral("ack"), {}, kWaitMs, before).value("code").toInt() != 200);
}
ORV_TWO_PEOPLE_CASE(300, "the second leaves the group, seen by the first", secondLeaves);

void nicknamesCross(TwoPeople &two)
{
    const QString path = QStringLiteral("/tw/itOrgManagerService/updateOrgPersonBeanByPid");
    // Hers, as her profile page saves it: his messaging side names her so at once.
    QCOMPARE(
        two.post(two.secondToken, path,
               {{QStringLiteral("pid"), second()}, {QStringLiteral("pname"), QStringLiteral("林雨桐Tina")}})
            .value("code")
            .toInt(),
        200);
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdU16String(dvz_comp::UserService::GetInstance()->GetUserName(
                                  TwoPeople::kSecond, false)),
        QStringLiteral("林雨桐Tina"), kWaitMs);
    // His: her side hears the new name card.
    const int before = two.second->events().size();
    QCOMPARE(two.post(two.firstToken, path,
                    {{QStringLiteral("pid"), first()},
                        {QStringLiteral("pname"), QStringLiteral("陈思远（产品）")}})
                 .value("code")
                 .toInt(),
        200);
    const QJsonObject cards = two.second->waitFor(
        QStringLiteral("cards"),
        [](const QJsonObject &e) {
            for (const QJsonValue &card : e.value("cards").toArray())
                if (card.toObject().value("accid").toString() == first())
                    return true;
            return false;
        },
        kWaitMs, before);
    QCOMPARE(cards.value("cards").toArray().first().toObject().value("name").toString(),
        QStringLiteral("陈思远（产品）"));
    for (const auto &[token, pid, name] :
        {std::make_tuple(two.secondToken, second(), QStringLiteral("林雨桐")),
            std::make_tuple(two.firstToken, first(), QStringLiteral("陈思远"))})
        two.post(token, path, {{QStringLiteral("pid"), pid}, {QStringLiteral("pname"), name}});
}
ORV_TWO_PEOPLE_CASE(400, "a nickname change seen by the other", nicknamesCross);

dvz_comp::VideoForm *callForm()
{
    return dvz_comp::VideoManager::GetInstance()->GetVideoForm();
}

void callAnswered(TwoPeople &two)
{
    QElapsedTimer clock;
    clock.start();
    const int before = two.second->events().size();
    QVERIFY(dvz_comp::VideoManager::GetInstance()->ShowVideoChatForm(true, 0, TwoPeople::kSecond));
    // It rings her side.
    const QJsonObject ring = two.second->waitFor(
        QStringLiteral("vchat"), [](const QJsonObject &e) { return e.value("type").toInt() == 2; }, kWaitMs,
        before);
    QVERIFY(!ring.isEmpty());
    QCOMPARE(ring.value("json").toObject().value("uid").toString(), first());
    qInfo("his call rang her side in %lld ms", clock.elapsed());
    two.second->send({{"cmd", "call_answer"}, {"channel_id", ring.value("channel_id")}, {"accept", true}});
    QTRY_COMPARE_WITH_TIMEOUT(
        callForm() ? callForm()->GetStatus() : -1, int(dvz_comp::VideoForm::kStatusTalking), kWaitMs);
    QVERIFY(orvtest::saveWindowShot(callForm()->GetHWND(), QStringLiteral("e2e_two_02_call_talking")));
    // He hangs up: her side hears it.
    QTest::mouseClick(callForm()->FindControl(u"stop_chat"), Qt::LeftButton);
    QVERIFY(!two.second
                 ->waitFor(
                     QStringLiteral("vchat"),
                     [](const QJsonObject &e) { return e.value("type").toInt() == 11; }, kWaitMs, before)
                 .isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!callForm(), kWaitMs);
}
ORV_TWO_PEOPLE_CASE(500, "a call rings the other side and is answered", callAnswered);

void callDeclined(TwoPeople &two)
{
    const int before = two.second->events().size();
    two.second->send({{"cmd", "call"}, {"to", first()}, {"mode", 2}});
    // His desktop rings; he declines.
    QTRY_VERIFY_WITH_TIMEOUT(
        callForm() && callForm()->GetStatus() == dvz_comp::VideoForm::kStatusRinging, kWaitMs);
    QVERIFY(orvtest::saveWindowShot(callForm()->GetHWND(), QStringLiteral("e2e_two_03_call_ringing")));
    QTest::mouseClick(callForm()->FindControl(u"refuse"), Qt::LeftButton);
    const QJsonObject answer = two.second->waitFor(
        QStringLiteral("vchat"), [](const QJsonObject &e) { return e.value("type").toInt() == 4; }, kWaitMs,
        before);
    QCOMPARE(answer.value("json").toObject().value("accept").toInt(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!callForm() || callForm()->GetEndReason() != 0, kWaitMs);
    two.second->send({{"cmd", "call_end"}, {"to", first()}});
}
ORV_TWO_PEOPLE_CASE(600, "a call declined", callDeclined);

} // namespace
