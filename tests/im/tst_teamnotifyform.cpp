// The 群提醒 window: its three pages, the answers and what the SDK's reply
// does (status, closing, the failure message box, the team event), names
// that arrive late, and no window once the IM windows are closing.
#include "windowprobe.h"

#include "imservicefixture.h"

#include <app/imhost/imframe/msgbox/msgbox.h>
#include <im/gui/team_info/team_notify_form.h>
#include <im/module/service/team_service.h>
#include <im/module/service/user_service.h>
#include <platform/ui/label.h>
#include <support/screenshots.h>
#include <support/testregistry.h>

#include <QScreen>
#include <QtTest>

using dvz_comp::TeamNotifyForm;
using imtest::closeBoxes;
using imtest::ImServiceFixture;
using imtest::openBoxes;

namespace {
// The receiver is set to team 9001; a test about another team has to overwrite it before it passes
// the message on.
dvz::SysMessage message(int type, const char *from, int64_t id, const std::string &attach = {})
{
    dvz::SysMessage msg;
    msg.type = type;
    msg.sender_accid = from;
    msg.receiver_accid = "9001";
    msg.id = id;
    msg.attach = attach;
    return msg;
}

// Clicks the middle of a named control. QVERIFY returns only from this helper, so when the control
// is missing the test is marked as failed, but the caller runs on.
void click(ui::Window *window, const char16_t *name)
{
    ui::Control *control = window->FindControl(name);
    QVERIFY(control);
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
}

// Collects the statuses that were set for one message, out of the calls recorded for all messages.
// Being a set, it tells which statuses were set but not how often, and it is empty if there was no
// call.
QSet<int> statusesOf(int64_t id)
{
    QSet<int> statuses;
    for (const QJsonValue &call : dvz::Test::Calls("dvz_sysmsg_set_status_async"))
        if (call.toObject().value("msg_id").toVariant().toLongLong() == id)
            statuses << call.toObject().value("status").toInt();
    return statuses;
}
} // namespace

// Some tests hand messages straight to the form, which shows the text rules alone. Others inject
// them through the SDK and click a button, which covers the whole path: window closes, the SDK is
// called, its answer sets the message's status, and a failure opens a message box.
class TestTeamNotifyForm : public QObject
{
    Q_OBJECT
private slots:
    void pagesShowTheirMessages();
    void answers_data();
    void answers();
    void answerClosesOnlyTheWindowOfItsMessage();
    void teamNameArrivesLater();
    void noWindowOnceWindowsAreClosing();
};

void TestTeamNotifyForm::pagesShowTheirMessages()
{
    ImServiceFixture im;
    // With the names known in advance, the texts are complete as soon as a message is handed over,
    // and no check here has to wait.
    dvz_comp::UserService::GetInstance()->UpdateHostNames({{"1002", "李娜"}, {"1003", "王芳"}});
    TeamNotifyForm *form = dvz_comp::ShowTeamNotifyForm("9001");
    QVERIFY(form);
    QCOMPARE(dvz_comp::ShowTeamNotifyForm("9001"), form);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The available area leaves out task bars and the like, so the window sits in the corner of
    // the usable part of the screen.
    QCOMPARE(form->GetPos(true).bottomRight(), area.bottomRight());
    // A notice in the corner stays above the other windows without taking
    // the keyboard.
    QVERIFY(form->GetHWND()->isVisible());
    QVERIFY(form->GetHWND()->windowFlags() & Qt::WindowStaysOnTopHint);
    // Compared as a whole and not with &: Qt::Tool is made of several bits that other window types
    // share, so a bit test would also accept some of those.
    QCOMPARE(form->GetHWND()->windowType(), Qt::Tool);
    form->OnReceiveTeamApplyMsg(message(0, "1002", 1));
    QCOMPARE(form->GetShownPage(), 0);
    QCOMPARE(QString::fromStdU16String(form->GetShownText()), QStringLiteral("李娜 申请加入群 项目组"));
    QVERIFY(orvtest::saveWindowShot(form->GetHWND(), "im_team_notify_apply"));
    // The form takes the team's data at the top level of the attachment. In the injected sysmsg
    // invitations with a team_info object, the name lies one level deeper.
    form->OnReceiveTeamInviteMsgWithAttach(
        message(2, "1003", 2, R"({"name":"市场推广项目组","invite_mode":0})"));
    // The three kinds of message share one form: type 0 uses page 0, an invitation of type 2 page
    // 1, and the rejection of type 1 page 2.
    QCOMPARE(form->GetShownPage(), 1);
    QCOMPARE(QString::fromStdU16String(form->GetShownText()),
        QStringLiteral("群 市场推广项目组 管理员邀请你加入群"));
    QVERIFY(orvtest::saveWindowShot(form->GetHWND(), "im_team_notify_invite"));
    // The rejection shows 项目组, the name of team 9001, and nothing of the invitation's name that
    // the same form showed just before.
    form->OnReceiveTeamApplyRejectMsg(message(1, "1002", 3));
    QCOMPARE(form->GetShownPage(), 2);
    QCOMPARE(QString::fromStdU16String(form->GetShownText()),
        QStringLiteral("群 项目组 管理员拒绝了你的入群请求"));
    QVERIFY(orvtest::saveWindowShot(form->GetHWND(), "im_team_notify_reject"));
    // Text that is not JSON: an empty team name.
    form->OnReceiveTeamInviteMsgWithAttach(message(2, "1003", 4, "not json"));
    // The two spaces enclose the empty name. With no invite_mode to read, the text is the one for
    // mode 0, which names the administrator.
    QCOMPARE(QString::fromStdU16String(form->GetShownText()), QStringLiteral("群  管理员邀请你加入群"));
}

// One row per button and kind of answer. The entry is the SDK function the click must reach; an
// empty entry, with code 0, means that the click must call nothing.
void TestTeamNotifyForm::answers_data()
{
    QTest::addColumn<int>("kind"); // message type shown
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("code"); // the SDK's answer; 0 = no call
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("status"); // 0 = unchanged
    QTest::addColumn<bool>("failureBox");
    QTest::addColumn<bool>("teamEvent");
    QTest::newRow("pass") << 0 << "1005"
                          << "btn_ask_yes" << 200 << "dvz_team_pass_join_apply_async" << 1 << false << true;
    // The application of somebody who is already a member is answered with 809. It counts as
    // passed: status 1 and no message box, just as for 200.
    QTest::newRow("pass, already a member")
        << 0 << "1002"
        << "btn_ask_yes" << 809 << "dvz_team_pass_join_apply_async" << 1 << false << true;
    // A failed answer sets status 5 and opens the box. It still goes on to the team event
    // handling, as a successful one does.
    QTest::newRow("pass fails") << 0 << "1005"
                                << "btn_ask_yes" << 403 << "dvz_team_pass_join_apply_async" << 5 << true
                                << true;
    // Rejecting sets status 2 and ends there: no team event follows, whether the call succeeds or
    // fails.
    QTest::newRow("reject application")
        << 0 << "1005"
        << "btn_ask_no" << 200 << "dvz_team_reject_join_apply_async" << 2 << false << false;
    QTest::newRow("reject application fails")
        << 0 << "1005"
        << "btn_ask_no" << 408 << "dvz_team_reject_join_apply_async" << 5 << true << false;
    QTest::newRow("accept") << 2 << "1005"
                            << "btn_accept" << 200 << "dvz_team_accept_invitation_async" << 1 << false
                            << true;
    QTest::newRow("accept fails") << 2 << "1005"
                                  << "btn_accept" << 404 << "dvz_team_accept_invitation_async" << 5 << true
                                  << true;
    QTest::newRow("decline") << 2 << "1005"
                             << "btn_reject" << 200 << "dvz_team_reject_invitation_async" << 2 << false
                             << false;
    // Ignoring only closes the window and leaves the message's status as it was.
    QTest::newRow("ignore") << 0 << "1005"
                            << "btn_ignore" << 0 << "" << 0 << false << false;
    QTest::newRow("acknowledge") << 1 << "1005"
                                 << "btn_ok" << 0 << "" << 0 << false << false;
}

void TestTeamNotifyForm::answers()
{
    QFETCH(int, kind);
    QFETCH(QString, from);
    QFETCH(QString, button);
    QFETCH(int, code);
    QFETCH(QString, entry);
    QFETCH(int, status);
    QFETCH(bool, failureBox);
    QFETCH(bool, teamEvent);
    ImServiceFixture im;
    // Boxes left open by an earlier row would be counted further down, so the row starts without
    // any.
    closeBoxes();
    // A team of 1002 that the user is not in yet.
    dvz::Test::Seed({{"teams",
        QJsonArray {QJsonObject {
            {"tid", "9002"}, {"name", "销售部"}, {"owner", "1002"}, {"members", QJsonArray {"1002"}}}}}});
    QVERIFY(dvz::Test::Inject("sysmsg",
        QJsonObject {{"msg_type", kind}, {"from_account", from}, {"to_account", "9002"}, {"msg_id", 700},
            {"attach", R"({"name":"项目组"})"}}));
    QVERIFY(im.settle());
    // QPointer turns null when the widget is destroyed, so the test can ask later whether the
    // window is gone. A plain pointer couldn't tell.
    QPointer<QWidget> window
        = dvz_comp::WindowsManager::GetInstance()->GetWindow(TeamNotifyForm::kClassName, u"9002")->GetHWND();
    QVERIFY(window);
    auto *form = dynamic_cast<TeamNotifyForm *>(ui::Window::FromWidget(window));
    // Counted after the window has opened and settled, so calls made for showing it are not taken
    // for calls made by the click.
    const int calls = dvz::Test::QueryArray("calls").size();
    // The result has to be set before the click that uses it. 200 needs no setting.
    if (code != 0 && code != 200 && code != 809) // 809: the stand-in finds 1002 a member already
        dvz::Test::SetNextResult(entry.toStdString(), code);
    // Opening the window may ask for the team's info as well, so only a rise above this number
    // shows that the answer reached the team event handling.
    const int infoQueries = dvz::Test::Calls("dvz_team_query_team_info_async").size();
    // The temporary string lives until the end of the whole statement, so its c_str() stays valid
    // during the click. The form isn't used after this line, as the click closes it.
    click(form, button.toStdU16String().c_str());
    QVERIFY(im.settle());
    QVERIFY(!window); // closed at once, before the answer
    if (entry.isEmpty()) {
        // The total of all recorded calls is compared, so not one SDK call of any kind may follow
        // the click.
        QCOMPARE(dvz::Test::QueryArray("calls").size(), calls);
        QCOMPARE(statusesOf(700), QSet<int>());
        return;
    }
    QCOMPARE(dvz::Test::Calls(entry.toStdString()).size(), 1);
    QCOMPARE(statusesOf(700), status ? QSet<int>({status}) : QSet<int>());
    QCOMPARE(openBoxes(), failureBox ? 1 : 0);
    // Passed applications and accepted invitations go on to the team event handling.
    QCOMPARE(dvz::Test::Calls("dvz_team_query_team_info_async").size() > infoQueries, teamEvent);
    closeBoxes();
}

// The answer to an application arrives when its own window is gone and another of the same team is
// open. It has to be matched by message and not by team, or it would close the wrong window.
void TestTeamNotifyForm::answerClosesOnlyTheWindowOfItsMessage()
{
    ImServiceFixture im;
    // The delay holds the answer back long enough for the second window to open first.
    dvz::Test::SetDelay("dvz_team_pass_join_apply_async", 50);
    TeamNotifyForm *form = dvz_comp::ShowTeamNotifyForm("9001");
    form->OnReceiveTeamApplyMsg(message(0, "1002", 801));
    click(form, u"btn_ask_yes");
    // The closed window is destroyed by a deferred-delete event, which processEvents() alone
    // doesn't promise to deliver, so it is sent explicitly. After that the team's place is free
    // for a new form.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // A newer application of the team opens before the answer comes.
    TeamNotifyForm *newer = dvz_comp::ShowTeamNotifyForm("9001");
    QVERIFY(newer && newer != form);
    newer->OnReceiveTeamApplyMsg(message(0, "1003", 802));
    QPointer<QWidget> newerWindow = newer->GetHWND();
    QVERIFY(im.settle());
    // The late answer still does its work for message 801, while the window of 802 stays open and
    // keeps its message.
    QCOMPARE(statusesOf(801), QSet<int>({1}));
    QVERIFY(newerWindow);
    QCOMPARE(newer->GetMsgId(), qint64(802));
}

void TestTeamNotifyForm::teamNameArrivesLater()
{
    ImServiceFixture im;
    dvz::Test::Seed({{"teams",
        QJsonArray {QJsonObject {
            {"tid", "9500"}, {"name", "新项目群"}, {"owner", "1002"}, {"members", QJsonArray {"1002"}}}}}});
    dvz_comp::UserService::GetInstance()->UpdateHostNames({{"1002", "李娜"}});
    TeamNotifyForm *apply = dvz_comp::ShowTeamNotifyForm("9500");
    dvz::SysMessage msg = message(0, "1002", 901);
    // The helper has put 9001 here, so the team of this test must be set by hand.
    msg.receiver_accid = "9500";
    apply->OnReceiveTeamApplyMsg(msg);
    // Until the team's name is known, its id takes the place. This has to be read before settle(),
    // which lets the name arrive.
    QCOMPARE(QString::fromStdU16String(apply->GetShownText()), QStringLiteral("李娜 申请加入群 9500"));
    QVERIFY(im.settle());
    QCOMPARE(QString::fromStdU16String(apply->GetShownText()), QStringLiteral("李娜 申请加入群 新项目群"));
    // An invitation keeps the name its message carried.
    TeamNotifyForm *invite = dvz_comp::ShowTeamNotifyForm("9600");
    // With invite_mode 1 the text has no administrator in it; with 0 it does.
    dvz::SysMessage invitation = message(2, "1002", 902, R"({"name":"旧群名","invite_mode":1})");
    invitation.receiver_accid = "9600";
    invite->OnReceiveTeamInviteMsgWithAttach(invitation);
    dvz::TeamInfo renamed;
    renamed.values = QJsonObject {{"tid", "9600"}, {"name", "新群名"}};
    dvz_comp::TeamService::GetInstance()->InvokeChangeTeamInfo(renamed);
    // The change names this very team, 9600, but the name from the message stays. The application
    // above did take the name that came later, because its message carried none.
    QCOMPARE(QString::fromStdU16String(invite->GetShownText()), QStringLiteral("群 旧群名 邀请你加入群"));
}

// Once DestroyWindows() has run, ShowTeamNotifyForm returns null and makes no form, so its callers
// have to check the result before they use it.
void TestTeamNotifyForm::noWindowOnceWindowsAreClosing()
{
    ImServiceFixture im;
    dvz_comp::WindowsManager::GetInstance()->DestroyWindows();
    QVERIFY(!dvz_comp::ShowTeamNotifyForm("9001"));
    // A team message then shows nothing and ends nothing.
    QVERIFY(dvz::Test::Inject(
        "sysmsg", QJsonObject {{"msg_type", 0}, {"from_account", "1002"}, {"to_account", "9001"}}));
    QVERIFY(im.settle());
    // The injected application ran through the message callback with no form to show it, and no
    // window was left behind for the team.
    QVERIFY(!dvz_comp::WindowsManager::GetInstance()->GetWindow(TeamNotifyForm::kClassName, u"9001"));
}

ORV_TEST_CLASS(TestTeamNotifyForm);
#include "tst_teamnotifyform.moc"
