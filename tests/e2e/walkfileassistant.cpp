// The tray's navigator and balloon, downloads and the file assistant, share links.
#include "walk.h"

#include <app/mainwindow/cmainwindow.h>
#include <app/tray/cmsgballoonwidget.h>
#include <app/tray/csysnaviwidget.h>
#include <app/tray/ctraypos.h>
#include <core/records/messagerecords.h>
#include <data/documents/cdownloader.h>
#include <data/im/cmessagemanager.h>
#include <data/im/imhostrecords.h>
#include <documents/assistant/cdownloadwidget.h>
#include <documents/assistant/cfileassistantwindow.h>
#include <documents/assistant/csharelinkexplorerwidget.h>
#include <documents/assistant/csharelinkwidget.h>
#include <support/screenshots.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/showwidgetbyname.h>

#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

using namespace e2etest;

// The tray's navigator with two chat messages and a friend request, shown as a hover over the tray icon
// would; the balloon of a pushed task activity; two seeded documents downloaded; the file assistant from the
// title bar's button with both tabs; and the share-link dialog (there is no cloud-drive page yet to open it
// from "分享").
void walkFileAssistant(OffscreenWalk &walk)
{
    CMainWindow *main = walk.main;
    CSysNaviWidget *navigator = main->navigator();
    QVERIFY(navigator);
    // Chat messages as the IM side hands them to the client, besides the
    // answers of the simulated peers earlier in the walk.
    for (const auto &chat : {qMakePair(std::string("1000002"), std::string("评审材料已经发你邮箱了")),
             qMakePair(std::string("1000003"), std::string("下午三点的会改到四点"))}) {
        HostChatMessage message;
        message.sessionType = 0;
        message.senderId = chat.first;
        message.sessionId = "1000001";
        message.content = chat.second;
        CMessageManager::instance()->onNewMessage(message);
    }
    PushMessageRecord request;
    request.type = 1;
    request.accId = 1000020;
    request.unreadNum = 1;
    request.desc = QStringLiteral("唐雪梅请求添加你为好友");
    CMessageManager::instance()->handlePushMessage(request);
    QTRY_VERIFY_WITH_TIMEOUT(navigator->entryWidget(0, 1000002) && navigator->entryWidget(0, 1000003)
            && navigator->entryWidget(2, 1000020),
        10000);
    main->onTrayMessage(1, CMsgTrayPos::kTrayMessage, CMsgTrayPos::kMouseHover);
    QTRY_VERIFY(navigator->isVisible());
    QVERIFY(orvtest::saveWindowShot(navigator, QStringLiteral("e2e_40_tray_navigator")));
    navigator->hide();

    BehSummaryBean activity;
    activity.descript = QStringLiteral("王建国将任务「接口联调」标记为已完成");
    activity.behType = 102100001;
    activity.itemId = 4100001;
    emit CMessageManager::instance()->signal_comingrwdtmessage(activity);
    CMsgBalloonWidget *balloon = CMsgBalloonWidget::instance();
    QTRY_VERIFY(balloon->isVisible());
    QVERIFY(orvtest::saveWindowShot(balloon, QStringLiteral("e2e_41_message_balloon")));
    balloon->onBtnCloseAllClicked();

    // Two seeded documents of the drive, one after the other.
    for (const auto &document : {qMakePair(qint64(8200006), QStringLiteral("产品需求说明书.docx")),
             qMakePair(qint64(8200008), QStringLiteral("年度预算表.xlsx"))}) {
        FileDownload request;
        request.arcIds = {document.first};
        request.path = walk.workFile(document.second);
        request.fileType = 2;
        CDownLoader::instance()->downloadFile(request);
    }
    QTRY_VERIFY_WITH_TIMEOUT(CDownLoader::instance()->pendingCount() == 0
            && QFileInfo::exists(walk.workFile(QStringLiteral("产品需求说明书.docx")))
            && QFileInfo::exists(walk.workFile(QStringLiteral("年度预算表.xlsx"))),
        15000);

    CMainWindow::setFileAssistantOpener(&CFileAssistantWindow::openWindow);
    main->findChild<QPushButton *>(QStringLiteral("btnWjzs"))->click();
    auto *assistant = qobject_cast<CFileAssistantWindow *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(assistant);
    QTRY_VERIFY(assistant->downloadList()->keys(1).size() >= 2);
    QTRY_VERIFY(assistant->downloadList()->rowWidgetCount() >= 2); // made at the next turn of the loop
    QVERIFY(orvtest::saveWindowShot(assistant, QStringLiteral("e2e_42_file_assistant_downloads")));
    assistant->findChild<QPushButton *>(QStringLiteral("shareButton"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(!assistant->shareLinkList()->shownIds().isEmpty(), 10000);
    QVERIFY(orvtest::saveWindowShot(assistant, QStringLiteral("e2e_43_file_assistant_share_links")));
    assistant->close();
    QTRY_VERIFY(!CWidgetManager::instance()->currentPopup());

    auto *share = qobject_cast<CShareLinkWidget *>(
        ShowWidgetByName<CShareLinkWidget>(QStringLiteral("CShareLinkWidget"), QStringLiteral("链接分享")));
    QVERIFY(share);
    share->setDocumentIds({8200006});
    share->setProjectId(0);
    share->findChild<QRadioButton *>(QStringLiteral("radioButtonPrivate"))->setChecked(true);
    share->findChild<QPushButton *>(QStringLiteral("btnCreateLink"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(share->currentPage(), int(CShareLinkWidget::ResultPage), 10000);
    QVERIFY(orvtest::saveWindowShot(share, QStringLiteral("e2e_44_share_link_dialog")));
    share->close();
}

} // namespace

ORV_WALK_STEP(2200, "file assistant", [](e2etest::OffscreenWalk &walk) { walkFileAssistant(walk); });
