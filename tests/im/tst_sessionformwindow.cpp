// The chat window as a window: activation clears the chat's unread count
// and sends the receipt, Escape never closes it, focus goes to the input
// box, the maximise button follows the window's state; the team member map
// through the stand-in's member list and the team service's notices; voice
// playback reports in the chat and history windows.
#include "bubblehost.h"
#include "windowprobe.h"

#include <app/imhost/callback/login/login_manager.h>
#include <app/imhost/imsdk/host_callbacks.h>
#include <im/callback/audio/audio_manager.h>
#include <im/callback/session/talk_callback.h>
#include <im/gui/main/link_form.h>
#include <im/gui/session/msg_bubble_audio.h>
#include <im/gui/session/msg_record_form.h>
#include <im/gui/session/session_form.h>
#include <im/module/service/im_services.h>
#include <im/module/service/photo_service.h>
#include <im/module/service/team_service.h>
#include <im/module/session/notify_center.h>
#include <im/module/session/session_manager.h>
#include <platform/ui/menuwnd.h>
#include <platform/ui/richedit.h>
#include <platform/ui/scrollablebox.h>
#include <support/screenshots.h>
#include <support/testregistry.h>

#include <QClipboard>
#include <QJsonArray>
#include <QtTest>

using namespace imtest;
using dvz_comp::SessionForm;
using dvz_comp::TeamService;

namespace {

const qint64 kStart = 1797400000000;

dvz::IMMessage peerText(const std::string &id, qint64 time)
{
    dvz::IMMessage msg = chatMessage(id, dvz::kDVZMsgTypeText, false, "你好");
    msg.timetag = time;
    return msg;
}

QStringList memberLine(SessionForm *form)
{
    QStringList line;
    for (const auto &entry : form->GetMemberMap())
        line << QStringLiteral("%1:%2:%3:%4")
                    .arg(QString::fromStdString(entry.first))
                    .arg(entry.second.type)
                    .arg(QString::fromStdString(entry.second.nick))
                    .arg(entry.second.mute ? 1 : 0);
    return line;
}

dvz::TeamMemberProperty member(const char *accid, int type)
{
    dvz::TeamMemberProperty m;
    m.tid = "9001";
    m.accid = accid;
    m.type = type;
    return m;
}

} // namespace

class TestSessionFormWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void activationClearsTheUnreadCountAndSendsTheReceipt();
    void escapeStaysAndFocusGoesToTheInput();
    void maximiseButtonFollowsTheWindow();
    void teamMemberMapFollowsTheNotices_data();
    void teamMemberMapFollowsTheNotices();
    void mutedUserCannotType();
    void sendWhileTheLinkIsDownKeepsTheInput();
    void headerOpensTheCardOrTeamInformation_data();
    void headerOpensTheCardOrTeamInformation();
    void chatWithOwnAccountIsTheOtherDevice();
    void taskbarAlert_data();
    void taskbarAlert();
    void inputMenuCopiesCutsAndPastes();
    void playbackReportsReachBothWindows_data();
    void playbackReportsReachBothWindows();

private:
    SessionForm *open(const std::string &session = "1002", int type = 0);
    std::unique_ptr<ImFixture> m_im;
};

void TestSessionFormWindow::initTestCase()
{
    dvz_comp::InstallImServices();
}

void TestSessionFormWindow::init()
{
    m_im = std::make_unique<ImFixture>();
    dvz_comp::TalkCallback::Install();
    QVERIFY(m_im->login("1001"));
    dvz::Test::Seed(
        QJsonObject {{"peers", QJsonArray {QJsonObject {{"accid", "1002"}, {"replies", false}}}}});
}

void TestSessionFormWindow::cleanup()
{
    closeBoxes();
    for (const char *id : {"1002", "9001"}) {
        if (SessionForm *form = dvz_comp::SessionManager::GetInstance()->FindSessionBox(id))
            form->Close(1);
    }
    QTRY_VERIFY(!dvz_comp::SessionManager::GetInstance()->FindSessionBox("1002"));
    QTRY_VERIFY(!dvz_comp::SessionManager::GetInstance()->FindSessionBox("9001"));
    m_im.reset();
}

SessionForm *TestSessionFormWindow::open(const std::string &session, int type)
{
    SessionForm *form = dvz_comp::SessionManager::GetInstance()->OpenSessionBox(session, type);
    if (form) {
        form->GetHWND()->activateWindow();
        m_im->sdk().settle();
    }
    return form;
}

void TestSessionFormWindow::activationClearsTheUnreadCountAndSendsTheReceipt()
{
    SessionForm *form = open();
    QVERIFY(form);
    QTRY_VERIFY(form->GetHWND()->isActiveWindow());
    for (int i = 0; i < 30; ++i)
        form->ShowMsg(peerText("m" + std::to_string(i), kStart + i * 1000), false);
    QVERIFY(m_im->sdk().settle());
    // The user reads older messages in another window's shadow.
    QWidget other;
    other.show();
    other.activateWindow();
    QTRY_VERIFY(!form->GetHWND()->isActiveWindow());
    form->GetMsgList()->ScrollHome();
    const int receipts = dvz::Test::Calls("dvz_msglog_send_receipt_async").size();
    const int resets = dvz::Test::Calls("dvz_session_set_unread_count_zero_async").size();
    form->ShowMsg(peerText("late", kStart + 90000), false);
    QVERIFY(form->IsReceiptPending());
    // Back in front, still away from the end: the chat is read.
    form->GetHWND()->activateWindow();
    QTRY_COMPARE(dvz::Test::Calls("dvz_session_set_unread_count_zero_async").size(), resets + 1);
    const QJsonObject reset = dvz::Test::Calls("dvz_session_set_unread_count_zero_async").last().toObject();
    QCOMPARE(reset.value("id").toString(), QStringLiteral("1002"));
    QVERIFY(!form->GetMsgList()->IsAtEnd());
    QVERIFY(!form->IsReceiptPending());
    QTRY_COMPARE(dvz::Test::Calls("dvz_msglog_send_receipt_async").size(), receipts + 1);
    QCOMPARE(
        dvz::Test::Calls("dvz_msglog_send_receipt_async").last().toObject().value("client_msg_id").toString(),
        QStringLiteral("late"));
}

void TestSessionFormWindow::escapeStaysAndFocusGoesToTheInput()
{
    SessionForm *form = open();
    QVERIFY(form);
    QTRY_VERIFY(form->GetHWND()->isActiveWindow());
    auto *input = dynamic_cast<ui::RichEdit *>(form->FindControl(u"input_edit"));
    QVERIFY(input);
    // Activation hands the focus to the input box.
    QTRY_VERIFY(input->hasFocus() || input->isAncestorOf(QApplication::focusWidget()));
    QPointer<QWidget> window(form->GetHWND());
    for (const QString &typed : {QString(), QStringLiteral("还没写完")}) {
        input->SetText(typed.toStdU16String());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(QString::fromStdU16String(input->GetText()), typed);
    }
}

void TestSessionFormWindow::maximiseButtonFollowsTheWindow()
{
    SessionForm *form = open();
    QVERIFY(form);
    QWidget *window = form->GetHWND();
    // The button's look (its class's picture) comes with its tool tip.
    ui::Control *button = form->FindControl(u"btn_max_restore");
    QCOMPARE(button->toolTip(), QStringLiteral("最大化"));
    click(form, u"btn_max_restore");
    QTRY_VERIFY(window->isMaximized());
    QTRY_COMPARE(button->toolTip(), QStringLiteral("还原"));
    click(form, u"btn_max_restore");
    QTRY_VERIFY(!window->isMaximized());
    QTRY_COMPARE(button->toolTip(), QStringLiteral("最大化"));
}

void TestSessionFormWindow::teamMemberMapFollowsTheNotices_data()
{
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QStringList>("members");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("owner");
    using L = QStringList;
    const L seeded {"1001:1::0", "1002:0::0", "1003:0::0"};
    QTest::newRow("as listed") << "" << seeded << "成员（共3人）"
                               << "负责人：张伟";
    QTest::newRow("member joined") << "add 1004 0" << L {seeded + L {"1004:0::0"}} << "成员（共4人）"
                                   << "负责人：张伟";
    QTest::newRow("manager joined") << "add 1004 2" << L {seeded + L {"1004:2::0"}} << "成员（共4人）"
                                    << "负责人：张伟";
    QTest::newRow("applicant is no member") << "add 1004 3" << seeded << "成员（共3人）"
                                            << "负责人：张伟";
    QTest::newRow("other team's member") << "add-other 1004 0" << seeded << "成员（共3人）"
                                         << "负责人：张伟";
    QTest::newRow("member left") << "remove 1003" << L {"1001:1::0", "1002:0::0"} << "成员（共2人）"
                                 << "负责人：张伟";
    QTest::newRow("stranger left") << "remove 4040" << seeded << "成员（共3人）"
                                   << "负责人：张伟";
    QTest::newRow("card changed") << "card 9001#1002 小李" << L {"1001:1::0", "1002:0:小李:0", "1003:0::0"}
                                  << "成员（共3人）"
                                  << "负责人：张伟";
    QTest::newRow("owner's card is the owner line")
        << "card 9001#1001 张总" << L {"1001:1:张总:0", "1002:0::0", "1003:0::0"} << "成员（共3人）"
        << "负责人：张总";
    QTest::newRow("card key of another team") << "card 9002#1002 小李" << seeded << "成员（共3人）"
                                              << "负责人：张伟";
    QTest::newRow("owner handed over")
        << "owner 1002" << L {"1001:0::0", "1002:1::0", "1003:0::0"} << "成员（共3人）"
        << "负责人：张伟";
    QTest::newRow("member muted") << "mute 1003" << L {"1001:1::0", "1002:0::0", "1003:0::1"}
                                  << "成员（共3人）"
                                  << "负责人：张伟";
}

void TestSessionFormWindow::teamMemberMapFollowsTheNotices()
{
    QFETCH(QString, notice);
    QFETCH(QStringList, members);
    QFETCH(QString, count);
    QFETCH(QString, owner);
    SessionForm *form = open("9001", 1);
    QVERIFY(form);
    QTRY_COMPARE(form->GetMemberMap().size(), size_t(3));
    const QStringList words = notice.split(' ');
    TeamService *teams = TeamService::GetInstance();
    const std::string arg1 = words.value(1).toStdString();
    if (words[0] == "add")
        teams->InvokeAddTeamMember("9001", member(arg1.c_str(), words[2].toInt()));
    else if (words[0] == "add-other")
        teams->InvokeAddTeamMember("9002", member(arg1.c_str(), words[2].toInt()));
    else if (words[0] == "remove")
        teams->InvokeRemoveTeamMember("9001", arg1);
    else if (words[0] == "card")
        teams->InvokeChangeTeamMember(words[1].section('#', 0, 0).toStdString(),
            words[1].section('#', 1).toStdString(), words[2].toStdString());
    else if (words[0] == "owner")
        teams->InvokeSetTeamOwner("9001", arg1);
    else if (words[0] == "mute")
        teams->InvokeMuteMember("9001", arg1, true);
    QCOMPARE(memberLine(form), members);
    QCOMPARE(text(form, u"label_member"), count);
    // The owner's name may come after the member list.
    QTRY_COMPARE(text(form, u"label_tid"), owner);
    QCOMPARE(text(form, u"label_title"), QStringLiteral("项目组"));
    // Sender names follow the member's team card.
    if (words[0] == "card" && words[1].startsWith("9001")) {
        form->ShowMsg(peerText("named", kStart), false);
        QCOMPARE(
            QString::fromStdU16String(form->GetSenderName(words[1].section('#', 1).toStdString())), words[2]);
    }
}

void TestSessionFormWindow::mutedUserCannotType()
{
    SessionForm *form = open("9001", 1);
    QVERIFY(form);
    QTRY_COMPARE(form->GetMemberMap().size(), size_t(3));
    QVERIFY(!form->IsSelfMuted());
    QVERIFY(!visible(form, u"input_edit_mute_tip"));
    // The owner mutes the user: the push comes through the SDK's team event.
    QVERIFY(dvz::Test::Inject("team_event",
        QJsonObject {{"code", 200}, {"notification_id", 10}, {"tid", "9001"}, {"ids", QJsonArray {"1001"}},
            {"flag", true}}));
    QVERIFY(m_im->sdk().settle());
    QTRY_VERIFY(form->IsSelfMuted());
    auto *input = dynamic_cast<ui::RichEdit *>(form->FindControl(u"input_edit"));
    QVERIFY(!input->IsEnabled());
    QVERIFY(input->IsReadOnly());
    QVERIFY(visible(form, u"input_edit_mute_tip"));
    QVERIFY(!enabled(form, u"hbox_send"));
    QVERIFY(orvtest::saveWindowShot(form->GetHWND(), QStringLiteral("im_team_chat_muted")));
    // Another member's mute leaves the user's input alone; the user's unmute opens it again.
    TeamService::GetInstance()->InvokeMuteMember("9001", "1002", false);
    QVERIFY(form->IsSelfMuted());
    TeamService::GetInstance()->InvokeMuteMember("9001", "1001", false);
    QVERIFY(!form->IsSelfMuted());
    QVERIFY(input->IsEnabled());
    QVERIFY(!input->IsReadOnly());
    QVERIFY(!visible(form, u"input_edit_mute_tip"));
    QVERIFY(enabled(form, u"hbox_send"));
}

void TestSessionFormWindow::sendWhileTheLinkIsDownKeepsTheInput()
{
    dvz_comp::LinkForm::SetCloseDelayForTesting(2000000);
    SessionForm *form = open();
    QVERIFY(form);
    // The link is lost and the automatic login times out.
    QVERIFY(dvz::Test::Inject("disconnect", QJsonObject()));
    QVERIFY(dvz::Test::Inject("relogin_result", QJsonObject {{"code", 408}}));
    QVERIFY(m_im->sdk().settle());
    QTRY_VERIFY(!dvz_comp::LoginManager::GetInstance()->IsLinkActive());
    auto *input = dynamic_cast<ui::RichEdit *>(form->FindControl(u"input_edit"));
    const int sent = dvz::Test::Calls("dvz_talk_send_msg").size();
    for (int press = 0; press < 2; ++press) {
        input->SetText(u"断网时写的话");
        form->DoBtnSend();
    }
    QCOMPARE(dvz::Test::Calls("dvz_talk_send_msg").size(), sent);
    QCOMPARE(QString::fromStdU16String(input->GetText()), QStringLiteral("断网时写的话"));
    QVERIFY(form->HasLinkTip());
    // Pressed twice, one tip.
    auto *content = dynamic_cast<ui::Box *>(form->FindControl(u"msg_content"));
    int tips = 0;
    for (int i = 0; i < content->GetCount(); ++i)
        tips += content->GetItemAt(i)->GetQName() == QLatin1String(SessionForm::kLinkTip);
    QCOMPARE(tips, 1);
    QVERIFY(dvz_comp::WindowsManager::GetInstance()->GetWindow(
        dvz_comp::LinkForm::kClassName, dvz_comp::LinkForm::kClassName));
    QVERIFY(orvtest::saveWindowShot(form->GetHWND(), QStringLiteral("im_chat_link_down")));
    // The link is back: the tip goes, the next press sends.
    QVERIFY(dvz::Test::Inject("relogin_result", QJsonObject {{"code", 200}}));
    QVERIFY(m_im->sdk().settle());
    QTRY_VERIFY(!form->HasLinkTip());
    form->DoBtnSend();
    QCOMPARE(dvz::Test::Calls("dvz_talk_send_msg").size(), sent + 1);
}

void TestSessionFormWindow::headerOpensTheCardOrTeamInformation_data()
{
    QTest::addColumn<QString>("session");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("shown");
    QTest::newRow("peer's head picture") << "1002" << 0 << "btn_header"
                                         << "card 1002";
    QTest::newRow("team's head picture") << "9001" << 1 << "btn_header"
                                         << "team 9001";
    QTest::newRow("info button") << "1002" << 0 << "btn_Info"
                                 << "card 1002";
    QTest::newRow("team info button") << "9001" << 1 << "btn_TeamInfo"
                                      << "team 9001";
    QTest::newRow("any other button") << "1002" << 0 << "btn_jsb"
                                      << "";
}

void TestSessionFormWindow::headerOpensTheCardOrTeamInformation()
{
    QFETCH(QString, session);
    QFETCH(int, type);
    QFETCH(QString, button);
    QFETCH(QString, shown);
    QStringList calls;
    dvz_ui::HostCallbacks &host = dvz_ui::HostCallbacks::Get();
    host.showContactCard = [&calls](const std::string &account) {
        calls << "card " + QString::fromStdString(account);
        return true;
    };
    host.showTeamInfo = [&calls](const std::string &tid, const std::string &) {
        calls << "team " + QString::fromStdString(tid);
    };
    SessionForm *form = open(session.toStdString(), type);
    QVERIFY(form);
    ui::Control *sender = form->FindControl(button);
    ui::Control stray;
    stray.SetName(button);
    ui::EventArgs args;
    args.Type = ui::kEventClick;
    args.pSender = sender ? sender : &stray;
    // A button of the chat's own is handled there; any other click is left
    // to the window base (its close button acts only there).
    const bool handled = !shown.isEmpty();
    QCOMPARE(form->OnClicked(&args), handled);
    QCOMPARE(calls, shown.isEmpty() ? QStringList() : QStringList {shown});
    host.showContactCard = nullptr;
    host.showTeamInfo = nullptr;
    // Without the host's callbacks a click does nothing.
    QCOMPARE(form->OnClicked(&args), handled);
}

void TestSessionFormWindow::chatWithOwnAccountIsTheOtherDevice()
{
    SessionForm *form = open("1001", 0);
    QVERIFY(form);
    QCOMPARE(text(form, u"label_title"), QStringLiteral("我的手机"));
    QCOMPARE(form->GetHWND()->windowTitle(), QStringLiteral("我的手机"));
    QCOMPARE(form->GetHeaderImage(), dvz_comp::PhotoService::GetInstance()->GetDevicePhotoPath(0));
    QCOMPARE(form->GetTaskbarIcon(), form->GetHeaderImage());
    QVERIFY(!visible(form, u"label_member"));
    form->SetPeerName("张伟");
    QCOMPARE(text(form, u"label_title"), QStringLiteral("我的手机"));
    form->Close(1);
}

void TestSessionFormWindow::taskbarAlert_data()
{
    QTest::addColumn<bool>("front");
    QTest::addColumn<bool>("force");
    QTest::addColumn<bool>("regular");
    QTest::addColumn<bool>("alert");
    QTest::newRow("in front") << true << false << true << false;
    QTest::newRow("in front, forced") << true << true << true << true;
    QTest::newRow("behind") << false << false << true << true;
    QTest::newRow("other device, behind") << false << false << false << false;
    QTest::newRow("other device, forced") << true << true << false << true;
}

void TestSessionFormWindow::taskbarAlert()
{
    QFETCH(bool, front);
    QFETCH(bool, force);
    QFETCH(bool, regular);
    SessionForm *form = open();
    QVERIFY(form);
    QWidget other;
    if (!front) {
        other.show();
        other.activateWindow();
        QTRY_VERIFY(!form->GetHWND()->isActiveWindow());
    } else {
        QTRY_VERIFY(form->GetHWND()->isActiveWindow());
    }
    QTEST(form->FlashTaskbar(force, regular), "alert");
}

void TestSessionFormWindow::inputMenuCopiesCutsAndPastes()
{
    SessionForm *form = open();
    QVERIFY(form);
    auto *input = dynamic_cast<ui::RichEdit *>(form->FindControl(u"input_edit"));
    input->SetText(u"明天上午十点开会");
    ui::CMenuWnd *menu = form->PopupInputMenu();
    QVERIFY(menu);
    for (const char16_t *item : {u"copy", u"paste", u"cut"})
        QVERIFY(menu->FindControl(std::u16string(item)));
    // The menu is as big as its three items.
    QCOMPARE(menu->GetPos().width(), 120);
    QVERIFY(menu->GetPos().height() < 150);
    QVERIFY(orvtest::saveWindowShot(menu->GetHWND(), QStringLiteral("im_chat_input_menu")));
    menu->Close();
    // Copy with nothing selected takes the whole text and leaves the caret.
    input->SetSel(3, 3);
    form->CopyInputText();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("明天上午十点开会"));
    long start = 0, end = 0;
    input->GetSel(start, end);
    QCOMPARE(int(start), 3);
    QCOMPARE(int(end), 3);
    // Cut with nothing selected does nothing; with a selection it moves it.
    ui::Control cut;
    cut.SetName(QStringLiteral("cut"));
    ui::EventArgs args;
    args.pSender = &cut;
    form->OnMenuItemSelected(&args);
    QCOMPARE(QString::fromStdU16String(input->GetText()), QStringLiteral("明天上午十点开会"));
    input->SetSel(0, 2);
    form->OnMenuItemSelected(&args);
    QCOMPARE(QString::fromStdU16String(input->GetText()), QStringLiteral("上午十点开会"));
    ui::Control paste;
    paste.SetName(QStringLiteral("paste"));
    args.pSender = &paste;
    input->SetSel(6, 6);
    form->OnMenuItemSelected(&args);
    QCOMPARE(QString::fromStdU16String(input->GetText()), QStringLiteral("上午十点开会明天"));
}

void TestSessionFormWindow::playbackReportsReachBothWindows_data()
{
    QTest::addColumn<bool>("history");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("boxes");
    QTest::newRow("chat, playing") << false << true << 200 << 0;
    QTest::newRow("chat, failed 408") << false << true << 408 << 1;
    QTest::newRow("chat, failed, bubble gone") << false << false << 408 << 1;
    QTest::newRow("chat, started, bubble gone") << false << false << 200 << 0;
    QTest::newRow("history, playing") << true << true << 200 << 0;
    QTest::newRow("history, failed 408") << true << true << 408 << 1;
    QTest::newRow("history, failed, not shown") << true << false << 408 << 1;
}

void TestSessionFormWindow::playbackReportsReachBothWindows()
{
    QFETCH(bool, history);
    QFETCH(bool, shown);
    QFETCH(int, code);
    QFETCH(int, boxes);
    dvz::IMMessage voice = chatMessage("v1", dvz::kDVZMsgTypeAudio, false, "");
    voice.timetag = kStart;
    voice.attach = R"({"dur":3000,"md5":"v1","size":120})";
    ui::ListBox *list = nullptr;
    if (history) {
        if (shown) {
            QVERIFY(dvz::Test::Inject("receive_msgs",
                QJsonObject {{"msgs",
                    QJsonArray {QJsonObject {{"to_type", 0}, {"from_id", "1002"}, {"to_accid", "1001"},
                        {"time", kStart}, {"msg_type", 2}, {"msg_attach", voice.attach.c_str()},
                        {"client_msg_id", "v1"}, {"log_status", 2}}}}}));
            QVERIFY(m_im->sdk().settle());
        }
        dvz_comp::MsgRecordForm *record = dvz_comp::ShowMsgRecordForm("1002", 0);
        QVERIFY(record);
        QVERIFY(m_im->sdk().settle());
        QTRY_COMPARE(record->ShownIds().size(), size_t(shown ? 1 : 0));
        list = record->GetMsgList();
    } else {
        SessionForm *form = open();
        QVERIFY(form);
        if (shown)
            form->ShowMsg(voice, false);
        list = form->GetMsgList();
    }
    // The manager routes by the session id stored with the playing message.
    const std::string sid = history ? dvz_comp::AudioManager::kMsgRecordSession : "1002";
    dvz_comp::AudioManager::GetInstance()->OnPlayAudioResult(code, sid, "v1");
    QTRY_COMPARE(openBoxes(), boxes);
    if (boxes) {
        QCOMPARE(QString::fromStdU16String(openBoxList().first()->FindControl(u"content")->GetText()),
            QStringLiteral("语音播放失败，错误码：%1").arg(code));
    }
    auto *bubble = shown && list
        ? dynamic_cast<dvz_comp::MsgBubbleAudio *>(list->GetItemAt(list->GetCount() - 1))
        : nullptr;
    if (shown)
        QVERIFY(bubble);
    if (bubble && code == 200) {
        QVERIFY(bubble->IsPlaying());
        dvz_comp::AudioManager::GetInstance()->OnStopAudioResult(0, sid, "v1");
        QVERIFY(!bubble->IsPlaying());
    }
    if (history)
        dvz_comp::ShowMsgRecordForm("1002", 0)->Close(1);
}

ORV_TEST_CLASS(TestSessionFormWindow);
#include "tst_sessionformwindow.moc"
