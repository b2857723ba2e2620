// The messaging windows: 群提醒, team and one-to-one chats with their side
// windows, and composing in a team chat.
#include "walk.h"

#include <app/imhost/callback/login/login_manager.h>
#include <app/imhost/imframe/util/windows_manager.h>
#include <app/imhost/imsdk/session_window_helper.h>
#include <core/cuserdata.h>
#include <im/callback/audio/audio_manager.h>
#include <im/capture/capture_launcher.h>
#include <im/capture/capture_window.h>
#include <im/capture/image_preview_manager.h>
#include <im/gui/broad/broad_form.h>
#include <im/gui/image_view/image_view_form.h>
#include <im/gui/main/link_form.h>
#include <im/gui/rts/board_control.h>
#include <im/gui/rts/rts_form.h>
#include <im/gui/session/at_list_form.h>
#include <im/gui/session/audio_capture_view.h>
#include <im/gui/session/msg_bubble_audio.h>
#include <im/gui/session/msg_bubble_image.h>
#include <im/gui/session/msg_bubble_item.h>
#include <im/gui/session/msg_record_form.h>
#include <im/gui/session/session_form.h>
#include <im/gui/session/session_util.h>
#include <im/gui/team_info/team_notify_form.h>
#include <im/gui/video/video_form.h>
#include <im/gui/video/video_manager.h>
#include <im/module/rts/rts_manager.h>
#include <im/module/service/im_services.h>
#include <im/module/service/photo_service.h>
#include <im/module/session/session_manager.h>
#include <platform/sdk/wrapper/dvzclient.h>
#include <platform/sdk/wrapper/dvztest.h>
#include <platform/ui/control.h>
#include <platform/ui/label.h>
#include <platform/ui/menuwnd.h>
#include <platform/ui/richedit.h>
#include <support/screenshots.h>
#include <widgets/cwidgetmanager.h>

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

using namespace e2etest;

// Waits until the account's head picture is in the logged-in account's
// photo cache: told by the photo service, or already there. The fetch
// crosses the SDK's thread, the GUI thread and the thread pool, so the
// bound fits a loaded machine.
bool waitForUserPhoto(const std::string &accid)
{
    dvz_comp::PhotoService *photos = dvz_comp::PhotoService::GetInstance();
    auto cached = [photos, accid] {
        return QString::fromStdU16String(photos->GetUserPhoto(accid))
            .contains(QStringLiteral("/1000001/photo/"));
    };
    QEventLoop told;
    const dvz_comp::UnregisterCallback unregister = photos->RegPhotoReady(
        [&told, accid](dvz_comp::PhotoType type, const std::string &id, const std::u16string &) {
            if (type == dvz_comp::kUser && id == accid)
                told.quit();
        });
    const auto stopListening = qScopeGuard(unregister);
    if (!cached()) {
        QTimer::singleShot(30000, &told, &QEventLoop::quit);
        told.exec();
    }
    return cached();
}

// After the person's real login the kit's folders, the chat log and the
// login database are the user's alone, and so is the client's data file.
void checkPrivateFiles()
{
    const QString root = QString::fromStdString(dvz::Tool::GetLocalAppdataDir()) + QStringLiteral("Darivaz");
    const QFileDevice::Permissions userBits
        = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    const QFileDevice::Permissions file = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QList<QPair<QString, QFileDevice::Permissions>> expected {{root, file | QFileDevice::ExeOwner},
        {root + QStringLiteral("/DVZ"), file | QFileDevice::ExeOwner},
        {root + QStringLiteral("/1000001"), file | QFileDevice::ExeOwner},
        {root + QStringLiteral("/1000001/dvz_msglog.db"), file},
        {root + QStringLiteral("/DVZ/app_login_data.db"), file}, {CUserData::dataFilePath(), file}};
    for (const auto &entry : expected) {
        QVERIFY2(QFileInfo::exists(entry.first), qPrintable(entry.first));
        QVERIFY2((QFile::permissions(entry.first) & ~userBits) == entry.second, qPrintable(entry.first));
    }
}

// 群提醒: the seeded applicant's request arrives after the IM login, an
// invitation is injected; both are answered, then a team chat shows the
// team's name and picture.
void walkTeamNotices(OffscreenWalk &walk)
{
    using dvz_comp::TeamNotifyForm;
    QTRY_VERIFY_WITH_TIMEOUT(
        dvz_comp::LoginManager::GetInstance()->GetPhase() == dvz_comp::LoginPhase::LoggedIn, 20000);
    checkPrivateFiles();
    if (QTest::currentTestFailed())
        return;
    auto notice = [](const char16_t *team) {
        return dynamic_cast<TeamNotifyForm *>(
            dvz_comp::WindowsManager::GetInstance()->GetWindow(TeamNotifyForm::kClassName, team));
    };
    QTRY_VERIFY_WITH_TIMEOUT(notice(u"6000101"), 10000);
    TeamNotifyForm *application = notice(u"6000101");
    QCOMPARE(application->GetShownPage(), 0);
    QTRY_COMPARE(QString::fromStdU16String(application->GetShownText()),
        QStringLiteral("唐雪梅 申请加入群 总经办部门群"));
    QVERIFY(orvtest::saveWindowShot(application->GetHWND(), QStringLiteral("e2e_06_im_team_application")));
    // The applicant's head picture came from the service's person-icon address into the photo cache.
    QVERIFY(waitForUserPhoto("1000020"));
    click(application, u"btn_ask_yes");
    QTRY_VERIFY(!notice(u"6000101"));

    QVERIFY(dvz::Test::Inject("sysmsg",
        QJsonObject {{"msg_type", 2}, {"from_account", "1000003"}, {"to_account", "6000102"},
            {"attach",
                R"({"team_info":{"tid":"6000102","name":"研发中心部门群","invite_mode":0},"attach":"欢迎加入"})"}}));
    QTRY_VERIFY_WITH_TIMEOUT(notice(u"6000102"), 10000);
    TeamNotifyForm *invitation = notice(u"6000102");
    QCOMPARE(QString::fromStdU16String(invitation->GetShownText()),
        QStringLiteral("群 研发中心部门群 管理员邀请你加入群"));
    QVERIFY(orvtest::saveWindowShot(invitation->GetHWND(), QStringLiteral("e2e_06_im_team_invitation")));
    click(invitation, u"btn_accept");
    QTRY_VERIFY(!notice(u"6000102"));

    // The chats open as the host opens them: through the bridge.
    QWidget *host = CWidgetManager::instance()->mainWindow();
    dvz_comp::CSessionWindowHelper::OpenSessionWindow(host, true, "6000201", std::string());
    auto *chat = dynamic_cast<dvz_comp::SessionForm *>(dvz_comp::CSessionWindowHelper::CurrentSessionBox());
    QVERIFY(chat);
    QCOMPARE(chat, dvz_comp::SessionManager::GetInstance()->FindSessionBox("6000201"));
    QTRY_COMPARE(QString::fromStdU16String(chat->GetTitleText()), QStringLiteral("智能网关 V3.0 研发"));
    QVERIFY(QFileInfo::exists(QString::fromStdU16String(chat->GetHeaderImage())));
    // The team chat takes a text; the answering member replies.
    QTRY_VERIFY(chat->GetRowIds().size() >= 1);
    chat->SendText("大家好，今天下午三点评审");
    QTRY_VERIFY_WITH_TIMEOUT(chat->GetRowIds().size() >= 3, 10000);
    QVERIFY(orvtest::saveWindowShot(chat->GetHWND(), QStringLiteral("e2e_06_im_team_chat")));
    // The team chat's announcement editor, with a draft.
    click(chat, u"btn_new_broad");
    auto *broad = dynamic_cast<dvz_comp::BroadForm *>(dvz_comp::WindowsManager::GetInstance()->GetWindow(
        dvz_comp::BroadForm::kClassName, u"BroadForm6000201"));
    QVERIFY(broad);
    broad->FindControl(u"re_title")->SetText(QStringLiteral("评审安排"));
    broad->FindControl(u"re_content")
        ->SetText(QStringLiteral("V3.0 设计评审定于周三下午三点，请各模块负责人准备十分钟的介绍。"));
    QVERIFY(orvtest::saveWindowShot(broad->GetHWND(), QStringLiteral("e2e_06_im_broad_form")));
    broad->Close();
    chat->Close(1);

    // The one-to-one chat with the simulated peer: the newest 20 of the 45
    // seeded messages, a text sent, the peer's reply and read receipt.
    dvz_comp::CSessionWindowHelper::OpenSessionWindow(host, false, "1000002", std::string());
    auto *peer = dynamic_cast<dvz_comp::SessionForm *>(dvz_comp::CSessionWindowHelper::CurrentSessionBox());
    QVERIFY(peer);
    QTRY_COMPARE_WITH_TIMEOUT(peer->GetRowIds().size(), size_t(21), 10000);
    QCOMPARE(peer->GetRowIds().back(), std::string("seed-chat-45"));
    QCOMPARE(peer->GetReadMarkId(), std::string("seed-chat-45"));
    peer->SendText("周一的演示版我已经打包好了");
    const std::string sent = peer->GetRowIds().back();
    QTRY_VERIFY_WITH_TIMEOUT(peer->GetReadMarkId() == sent, 10000);
    // The peer types (the typing cell ends the list) before its reply.
    QTRY_VERIFY_WITH_TIMEOUT(
        peer->GetRowIds().back() != sent && peer->GetRowIds().back() != dvz_comp::SessionForm::kWritingCell,
        10000);
    const dvz_comp::MsgRowData *reply = peer->FindMsg(peer->GetRowIds().back());
    QVERIFY(reply);
    QCOMPARE(QString::fromStdString(reply->msg.content), QStringLiteral("收到：周一的演示版我已经打包好了"));
    peer->GetMsgList()->EndDown();
    QVERIFY(orvtest::saveWindowShot(peer->GetHWND(), QStringLiteral("e2e_06_im_chat")));
    // The chat's history button: the stored messages, newest page first.
    click(peer, u"btn_msg_record");
    auto *history
        = dynamic_cast<dvz_comp::MsgRecordForm *>(dvz_comp::WindowsManager::GetInstance()->GetWindow(
            dvz_comp::MsgRecordForm::kClassName, dvz_comp::MsgRecordForm::kClassName));
    QVERIFY(history);
    QTRY_COMPARE_WITH_TIMEOUT(history->ShownIds().size(), size_t(20), 10000);
    QVERIFY(orvtest::saveWindowShot(history->GetHWND(), QStringLiteral("e2e_06_im_history")));
    history->Close(1);
    // An own file goes up through the local service's send-and-receive
    // store and leaves with the stored document's id.
    {
        QFile report(walk.workFile(QStringLiteral("第12周工作周报.txt")));
        QVERIFY(report.open(QIODevice::WriteOnly));
        report.write(QByteArray("本周完成：网关固件联调、演示版打包。\n").repeated(40));
    }
    peer->SendFile(walk.workFile(QStringLiteral("第12周工作周报.txt")).toStdU16String());
    const std::string fileRow = peer->GetRowIds().back();
    QTRY_VERIFY_WITH_TIMEOUT(
        peer->FindMsg(fileRow) && peer->FindMsg(fileRow)->msg.status == int(dvz::kDVZMsgLogStatusSent),
        10000);
    QVERIFY(QJsonDocument::fromJson(QByteArray::fromStdString(peer->FindMsg(fileRow)->msg.attach))
                .object()
                .value(QStringLiteral("ids"))
                .toString()
                .endsWith(QLatin1Char(',')));
    peer->GetMsgList()->EndDown();
    QVERIFY(orvtest::saveWindowShot(peer->GetHWND(), QStringLiteral("e2e_06_im_chat_file_sent")));
    // The link drops and the automatic login times out: a send keeps the
    // text under the link tip and the reconnect window shows; the link
    // comes back and the tip goes.
    QVERIFY(dvz::Test::Inject("disconnect", QJsonObject()));
    QVERIFY(dvz::Test::Inject("relogin_result", QJsonObject {{"code", 408}}));
    QTRY_VERIFY_WITH_TIMEOUT(!dvz_comp::LoginManager::GetInstance()->IsLinkActive(), 10000);
    peer->SetInputText("网络恢复后再发");
    peer->DoBtnSend();
    QVERIFY(peer->HasLinkTip());
    auto *link = dvz_comp::WindowsManager::GetInstance()->GetWindow(
        dvz_comp::LinkForm::kClassName, dvz_comp::LinkForm::kClassName);
    QVERIFY(link);
    QVERIFY(orvtest::saveWindowShot(peer->GetHWND(), QStringLiteral("e2e_06_im_chat_link_down")));
    QVERIFY(orvtest::saveWindowShot(link->GetHWND(), QStringLiteral("e2e_06_im_link_form")));
    QVERIFY(dvz::Test::Inject("relogin_result", QJsonObject {{"code", 200}}));
    QTRY_VERIFY_WITH_TIMEOUT(dvz_comp::LoginManager::GetInstance()->IsLinkActive(), 10000);
    QTRY_VERIFY(!peer->HasLinkTip());
    peer->Close(1);

    // A chat holding one message of every kind, its media served by the
    // stand-in from the local service's files.
    dvz_comp::SessionForm *kinds = dvz_comp::SessionManager::GetInstance()->OpenSessionBox("1000003", 0);
    QVERIFY(kinds);
    QTRY_COMPARE_WITH_TIMEOUT(kinds->GetRowIds().size(), size_t(18), 10000); // and the all-shown line
    kinds->GetHWND()->resize(760, 1180);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(QString::fromStdU16String(dvz_comp::UserImageFolder())
                                 + QStringLiteral("seed-kinds-photo")),
        10000);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(QString::fromStdU16String(dvz_comp::UserAudioFolder())
                                 + QStringLiteral("seed-kinds-voice")),
        10000);
    kinds->GetMsgList()->ScrollHome();
    QVERIFY(orvtest::saveWindowShot(kinds->GetHWND(), QStringLiteral("e2e_06_im_chat_kinds_top")));
    kinds->GetMsgList()->EndDown();
    QVERIFY(orvtest::saveWindowShot(kinds->GetHWND(), QStringLiteral("e2e_06_im_chat_kinds_end")));
    kinds->Close(1);
}

// The seeded team of 60 from the contacts' chat: the member panel (the owner
// and the first 21 members), the @-member picker with the recent speakers,
// a voice message recorded with the stand-in's microphone and sent, and the
// announcement editor.
void walkTeamChatComposing()
{
    QWidget *host = CWidgetManager::instance()->mainWindow();
    dvz_comp::CSessionWindowHelper::OpenSessionWindow(host, true, "6000501", std::string());
    auto *chat = dynamic_cast<dvz_comp::SessionForm *>(dvz_comp::CSessionWindowHelper::CurrentSessionBox());
    QVERIFY(chat);
    QTRY_COMPARE_WITH_TIMEOUT(chat->GetMemberRowCount(), 22, 10000);
    QTRY_COMPARE(QString::fromStdU16String(chat->FindControl(u"label_member")->GetText()),
        QStringLiteral("成员（共60人）"));
    QTRY_VERIFY_WITH_TIMEOUT(chat->GetRowIds().size() >= 7, 10000);
    QVERIFY(orvtest::saveWindowShot(chat->GetHWND(), QStringLiteral("e2e_40_team_chat_members")));
    auto *input = dynamic_cast<ui::RichEdit *>(chat->FindControl(u"input_edit"));
    QVERIFY(input);
    input->SetText(u"验收材料请");
    input->SetSel(-1, -1);
    QTest::keyClicks(input->GetEditWidget(), QStringLiteral("@"));
    dvz_comp::AtlistForm *picker = chat->GetAtlistForm();
    QVERIFY(picker);
    QTRY_VERIFY(picker->IsShown());
    QVERIFY(picker->IsRowRecentCopy(0));
    QVERIFY(orvtest::saveWindowShot(chat->GetHWND(), QStringLiteral("e2e_41_team_chat_at_list")));
    QVERIFY(orvtest::saveWindowShot(picker->GetHWND(), QStringLiteral("e2e_42_at_list")));
    QTest::keyClick(input->GetEditWidget(), Qt::Key_Return);
    QTRY_VERIFY(input->GetText().size() > 6);
    QVERIFY(!picker->IsShown());
    // A voice message from the stand-in's microphone.
    const size_t rows = chat->GetRowIds().size();
    dynamic_cast<ui::CheckBox *>(chat->FindControl(u"btn_capture_audio"))->Selected(true);
    QTRY_VERIFY_WITH_TIMEOUT(
        chat->FindControl(u"btn_start_capture")->IsEnabled() && chat->FindControl(u"time_text")->IsVisible(),
        10000);
    // A voice message played earlier in the walk may still hold the device.
    dvz_comp::AudioManager *audio = dvz_comp::AudioManager::GetInstance();
    QTRY_VERIFY_WITH_TIMEOUT(!audio->IsPlaying() && !audio->IsCapturing(), 15000);
    click(chat, u"btn_start_capture");
    QTRY_VERIFY2_WITH_TIMEOUT(chat->FindControl(u"btn_send_audio")->IsVisible(),
        qPrintable(QString::fromStdU16String(chat->GetAudioCaptureView()->GetTipText())), 10000);
    QVERIFY(orvtest::saveWindowShot(chat->GetHWND(), QStringLiteral("e2e_43_voice_recording")));
    click(chat, u"btn_send_audio");
    QTRY_VERIFY_WITH_TIMEOUT(chat->GetRowIds().size() > rows, 10000);
    QVERIFY(!chat->GetAudioCaptureView()->IsVisible());
    click(chat, u"btn_new_broad");
    auto *broad = dynamic_cast<dvz_comp::BroadForm *>(dvz_comp::WindowsManager::GetInstance()->GetWindow(
        dvz_comp::BroadForm::kClassName, u"BroadForm6000501"));
    QVERIFY(broad);
    broad->FindControl(u"re_title")->SetText(QStringLiteral("验收安排"));
    broad->FindControl(u"re_content")
        ->SetText(QStringLiteral("周四上午十点客户现场验收，请实施组提前半小时到场。"));
    QVERIFY(orvtest::saveWindowShot(broad->GetHWND(), QStringLiteral("e2e_44_team_broad_form")));
    broad->Close();
    chat->Close(1);
}

} // namespace

ORV_WALK_STEP(1600, "team notices and chats", [](e2etest::OffscreenWalk &walk) { walkTeamNotices(walk); });
ORV_WALK_STEP(2800, "team chat composing", [](e2etest::OffscreenWalk &) { walkTeamChatComposing(); });
