// The contacts page with the windows its chats open, and a discussion group
// turned into a project.
#include "walk.h"

#include <app/imhost/callback/login/login_manager.h>
#include <app/imhost/imframe/util/windows_manager.h>
#include <app/imhost/imsdk/session_window_helper.h>
#include <app/mainwindow/cmainwindow.h>
#include <contacts/ccontactinfowidget.h>
#include <contacts/cteaminfowidget.h>
#include <contacts/page/ccontactspagewidget.h>
#include <contacts/page/ccontactstreewidget.h>
#include <contacts/page/cfriendrequestwidget.h>
#include <contacts/page/cnewmessagewidget.h>
#include <contacts/page/ctxlmemberspage.h>
#include <documents/sendto/ccontactselectfrom.h>
#include <documents/sendto/citemselectwidget.h>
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
#include <projects/settings/cteamtoproject.h>
#include <support/screenshots.h>
#include <widgets/calendar/cdateedit.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/datawidgets/pickers/cselecttreewidget.h>
#include <widgets/inputs/climitlineedit.h>
#include <widgets/showwidgetbyname.h>

#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QtTest>

namespace {

using namespace e2etest;

// The contacts page: the address book with the seeded groups, "新朋友" with
// the three friend requests, and a conversation opened by navigation 12 in
// the chat area, with its row among the recent chats.
void walkContactsPage(CMainWindow *main)
{
    NavigateParam param;
    param.navId = NavigateParam::kContacts;
    main->postNavigate(param);
    QTRY_COMPARE(main->currentNavId(), NavigateParam::kContacts);
    auto *page = qobject_cast<CContactsPageWidget *>(main->shownPage());
    QVERIFY(page);
    CContactsTreeWidget *tree = page->contactsTree();
    QTRY_VERIFY_WITH_TIMEOUT(tree->groupRow(CContactsTreeWidget::kChatGroupsKey), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(tree->groupRow(7500001) && tree->groupRow(7500950), 10000);
    QVERIFY(orvtest::saveWindowShot(main, QStringLiteral("e2e_11_contacts_address_book")));

    param.payload[0] = 1;
    main->postNavigate(param);
    QTRY_COMPARE(
        page->membersPage()->stackedWidget()->currentIndex(), int(CTxlMembersPage::FriendRequestPage));
    QTRY_COMPARE_WITH_TIMEOUT(page->membersPage()->xpypage()->cardOrder().size(), 3, 10000);
    QVERIFY(orvtest::saveWindowShot(main, QStringLiteral("e2e_11_contacts_new_friends")));

    NavigateParam chat;
    chat.navId = NavigateParam::kChat;
    chat.subId = 0;
    chat.objectId = 1000003;
    chat.payload[0] = 1;
    main->postNavigate(chat);
    QTRY_COMPARE(page->currentTab(), int(CContactsPageWidget::kSessionTab));
    QTRY_VERIFY_WITH_TIMEOUT(page->sessionPage()->rowCount() >= 1, 10000);
    dvz_comp::ISessionBox *box = nullptr;
    QTRY_VERIFY((box = dvz_comp::CSessionWindowHelper::CurrentSessionBox()));
    QCOMPARE(box->GetSessionId(), std::string("1000003"));
    QTRY_VERIFY(box->GetWidget()->isVisible());
    // The chat window stands over the page: drawn into the shot where it is.
    QImage shot = main->grab().toImage();
    {
        QPainter painter(&shot);
        painter.drawPixmap(box->GetWidget()->geometry().topLeft() - main->mapToGlobal(QPoint(0, 0)),
            box->GetWidget()->grab());
    }
    QVERIFY(shot.save(orvtest::screenshotPath(QStringLiteral("e2e_11_contacts_chat"))));

    // The chat partner's contact card, as a person row opens it: his group
    // first in the group box.
    auto *card = qobject_cast<CContactInfoWidget *>(
        ShowWidgetByName<CContactInfoWidget>(QStringLiteral("CContactInfoWidget"), QStringLiteral("资料")));
    QVERIFY(card);
    card->setUserId(1000003);
    QTRY_VERIFY_WITH_TIMEOUT(card->groupBox()->isEnabled() && card->groupBox()->count() > 1, 10000);
    QVERIFY(!card->deleteButton()->isHidden());
    QVERIFY(orvtest::saveWindowShot(card, QStringLiteral("e2e_11_contacts_contact_card")));
    card->close();

    // The information of the discussion group the user manages, as a team
    // chat's header opens it: the manager's buttons and the members.
    auto *team = qobject_cast<CTeamInfoWidget *>(
        ShowWidgetByName<CTeamInfoWidget>(QStringLiteral("CTeamInfoWidget"), QStringLiteral("资料")));
    QVERIFY(team);
    team->showGroupByTeamKey(6000310, CTeamInfoWidget::ChatGroupKind);
    QTRY_COMPARE_WITH_TIMEOUT(team->record().summaryBean.id, qint64(5000010), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(team->knownMemberIds().size() == 5, 10000);
    QVERIFY(!team->findChild<QPushButton *>(QStringLiteral("Btn_edit"))->isHidden());
    QVERIFY(orvtest::saveWindowShot(team, QStringLiteral("e2e_11_contacts_group_info")));
    team->close();

    // The forward picker, as a bubble's forward command opens it.
    auto *picker = qobject_cast<CContactSelectFrom *>(
        ShowWidgetByName<CContactSelectFrom>(QStringLiteral("CContactSelectFrom"), QStringLiteral("转发")));
    QVERIFY(picker);
    QVERIFY(!picker->isSendMode());
    QVERIFY(picker->pane(CContactSelectFrom::PersonsPage)->treeWidget()->topLevelItemCount() > 0);
    emit picker->pane(CContactSelectFrom::PersonsPage)->treeWidget()->signal_items_selected({1000003});
    QCOMPARE(picker->pane(CContactSelectFrom::PersonsPage)->selectedIds(), QList<qint64> {1000003});
    QVERIFY(orvtest::saveWindowShot(picker, QStringLiteral("e2e_11_contacts_forward_picker")));
    picker->close();

    // The same windows as the chats open them. The chat's header: the
    // partner's card, whose chat button opens the conversation here.
    auto *chatForm = dynamic_cast<dvz_comp::SessionForm *>(box);
    QVERIFY(chatForm);
    click(chatForm, u"btn_header");
    auto *chatCard = qobject_cast<CContactInfoWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(chatCard);
    QCOMPARE(chatCard->userId(), qint64(1000003));
    QTRY_VERIFY_WITH_TIMEOUT(chatCard->groupBox()->count() > 1, 10000);
    QVERIFY(orvtest::saveWindowShot(chatCard, QStringLiteral("e2e_11_contacts_card_from_chat")));
    chatCard->close();
    // A bubble's forward command on one of the chat's own texts: the picker,
    // whose Send forwards that message to the chosen colleague (the chat
    // itself keeps its rows for the walk's later steps).
    dvz_comp::MsgBubbleItem *bubble = nullptr;
    for (auto *item : chatForm->GetHWND()->findChildren<QWidget *>())
        if (auto *row = dynamic_cast<dvz_comp::MsgBubbleItem *>(item);
            row && !bubble && row->GetMessage().type == dvz::kDVZMsgTypeText)
            bubble = row;
    QVERIFY(bubble);
    const QByteArray forwarded = QByteArray::fromStdString(bubble->GetMessage().content);
    ui::CMenuWnd *menu = bubble->ShowContextMenu(true, true, true);
    QVERIFY(menu);
    menu->FindControl(u"retweet")->FireEvent(ui::kEventClick);
    menu->Close();
    QPointer<CContactSelectFrom> forward
        = qobject_cast<CContactSelectFrom *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(forward);
    QVERIFY(!forward->isSendMode());
    emit forward->pane(CContactSelectFrom::PersonsPage)->treeWidget()->signal_items_selected({1000004});
    QVERIFY(QTest::qWaitForWindowExposed(forward));
    QVERIFY(orvtest::saveWindowShot(forward, QStringLiteral("e2e_11_contacts_forward_from_chat")));
    const int sentBefore = dvz::Test::Calls("dvz_talk_send_msg").size();
    QTest::mouseClick(forward->findChild<QPushButton *>(QStringLiteral("sendBtn")), Qt::LeftButton);
    QTRY_VERIFY(forward.isNull() || !forward->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(dvz::Test::Calls("dvz_talk_send_msg").size() > sentBefore, 10000);
    const QJsonObject forwardSent = dvz::Test::Calls("dvz_talk_send_msg").last().toObject();
    QCOMPARE(forwardSent.value(QStringLiteral("to_accid")).toString(), QStringLiteral("1000004"));
    QVERIFY(QJsonDocument(forwardSent).toJson().contains(forwarded));
    // A discussion group's chat header: the group's information.
    dvz_comp::CSessionWindowHelper::OpenSessionWindow(main, true, "6000310", std::string());
    auto *groupChat
        = dynamic_cast<dvz_comp::SessionForm *>(dvz_comp::CSessionWindowHelper::CurrentSessionBox());
    QVERIFY(groupChat);
    QCOMPARE(groupChat->GetSessionId(), std::string("6000310"));
    click(groupChat, u"btn_header");
    auto *groupInfo = qobject_cast<CTeamInfoWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(groupInfo);
    QTRY_COMPARE_WITH_TIMEOUT(groupInfo->record().summaryBean.id, qint64(5000010), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(groupInfo->knownMemberIds().size() == 5, 10000);
    QVERIFY(orvtest::saveWindowShot(groupInfo, QStringLiteral("e2e_11_contacts_group_info_from_chat")));
    groupInfo->close();
    groupChat->Close(1);
}

// The discussion group the user manages, turned into a project from its
// information dialog: the dialog offers the user's companies and carries
// the group's name; cancelled, so the group stays as it is.
void walkTeamToProject()
{
    auto *team = qobject_cast<CTeamInfoWidget *>(
        ShowWidgetByName<CTeamInfoWidget>(QStringLiteral("CTeamInfoWidget"), QStringLiteral("资料")));
    QVERIFY(team);
    team->showGroupByTeamKey(6000310, CTeamInfoWidget::ChatGroupKind);
    auto *toProject = team->findChild<QPushButton *>(QStringLiteral("Btn_toProject"));
    QVERIFY(toProject);
    QTRY_VERIFY_WITH_TIMEOUT(toProject->isVisible(), 10000);
    toProject->click();
    auto *dialog = qobject_cast<CTeamToProject *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(dialog);
    QCOMPARE(dialog->nameEdit()->text(), team->record().summaryBean.title);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->companyButtons().isEmpty(), 10000);
    dialog->on_Btn_time_clicked();
    // Shot once the unfolded dates and the company rows are laid out whole.
    const auto wholeInView = [](QWidget *widget) {
        return widget->isVisible() && widget->visibleRegion().boundingRect() == widget->rect();
    };
    QTRY_VERIFY(wholeInView(dialog->endDate()) && wholeInView(dialog->companyButtons().first()));
    QVERIFY(orvtest::saveWindowShot(dialog, QStringLiteral("e2e_11_contacts_team_to_project")));
    QPointer<CTeamToProject> alive(dialog);
    dialog->findChild<QPushButton *>(QStringLiteral("cancelBtn"))->click();
    QTRY_VERIFY(!alive || !alive->isVisible());
    QVERIFY(team->isVisible());
    team->close();
}

} // namespace

ORV_WALK_STEP(1200, "contacts page", [](e2etest::OffscreenWalk &walk) { walkContactsPage(walk.main); });
ORV_WALK_STEP(2900, "team to project", [](e2etest::OffscreenWalk &) { walkTeamToProject(); });
