// The title bar's search box and the search page.
#include "walk.h"

#include <app/imhost/callback/login/login_manager.h>
#include <app/imhost/imframe/util/windows_manager.h>
#include <app/imhost/imsdk/session_window_helper.h>
#include <app/mainwindow/cmainwindow.h>
#include <app/mainwindow/cnavwidgetitem.h>
#include <apps/search/csearchcontrollerpanle.h>
#include <apps/search/csearchpagewidget.h>
#include <apps/search/csearchrespage.h>
#include <apps/search/csearchresultpanel.h>
#include <apps/search/csearchrwitem.h>
#include <apps/search/csearchtippanel.h>
#include <apps/search/csearchtxlitem.h>
#include <apps/search/csearchwjitem.h>
#include <apps/search/csearchxmtditem.h>
#include <company/workspace/cteampagewidget.h>
#include <im/callback/audio/audio_manager.h>
#include <im/capture/capture_launcher.h>
#include <im/capture/capture_window.h>
#include <im/capture/image_preview_manager.h>
#include <im/gui/broad/broad_form.h>
#include <im/gui/image_view/image_view_form.h>
#include <im/gui/main/link_form.h>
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
#include <projects/task/ctaskinfowidget.h>
#include <support/screenshots.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/inputs/csearchlineedit.h>

#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

namespace {

using namespace e2etest;

// The global search: "项目" typed into the title-bar box, its quick results,
// Return and every tab of the search page, then one hit of each kind opened
// (each navigation closes the page; the box opens it again).
void walkSearch(CMainWindow *main)
{
    CSearchControllerPanle *box = CSearchControllerPanle::activeBox();
    QVERIFY(box && main->isAncestorOf(box));
    // A click into the search box brings the main window to the front; the
    // walk's button clicks do not, and the search closes when the window
    // comes to the front later (the whiteboard of the walk before is still
    // the active window here).
    main->activateWindow();
    QTRY_VERIFY(main->isActiveWindow());
    const QString word = QStringLiteral("项目");
    auto openPage = [&](int tab) -> CSearchPageWidget * {
        box->searchButton()->click();
        box->lineEdit()->insert(word);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        CSearchPageWidget *page = CSearchPageWidget::exists() ? CSearchPageWidget::instance() : nullptr;
        if (page)
            page->tabButton(tab)->click();
        return page;
    };

    box->searchButton()->click();
    box->lineEdit()->insert(word);
    CSearchTipPanel *tip = CSearchTipPanel::existing();
    QVERIFY(tip && tip->isVisible());
    QTRY_COMPARE(tip->panels().at(1)->rows().size(), 3);
    for (CSearchResultPanel *panel : tip->panels())
        QTRY_VERIFY(!panel->rows().isEmpty());
    QVERIFY(!tip->panels().at(1)->moreButton()->isHidden());
    QVERIFY(orvtest::saveWindowShot(main, QStringLiteral("e2e_17_search_quick")));
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QVERIFY(!box->isOpen());
    QVERIFY(CSearchPageWidget::exists());
    CSearchPageWidget *page = CSearchPageWidget::instance();
    QTRY_COMPARE(page->tabButton(1)->text(), QStringLiteral("任务（32）"));
    const QStringList names {"projects", "tasks", "files", "contacts"};
    for (int tab = 0; tab < 4; ++tab) {
        page->tabButton(tab)->click();
        QTRY_VERIFY(!page->resultPage(tab)->rows().isEmpty());
        QVERIFY(orvtest::saveWindowShot(main, QStringLiteral("e2e_18_search_") + names.at(tab)));
    }
    QCOMPARE(page->resultPage(1)->listWidget()->count(), 30);

    // The word names projects and companies alike; a project opens the
    // projects page, a company the company page.
    page->tabButton(0)->click();
    auto ownerRow = [](CSearchPageWidget *results, bool company) -> CSearchXmtdItem * {
        for (QWidget *row : results->resultPage(0)->rows()) {
            auto *owner = static_cast<CSearchXmtdItem *>(row);
            if ((owner->project().tcategory == 5) == company)
                return owner;
        }
        return nullptr;
    };
    CSearchXmtdItem *projectRow = ownerRow(page, false);
    QVERIFY(projectRow && ownerRow(page, true));
    QTest::mouseClick(projectRow->rowWidget(), Qt::LeftButton);
    QTRY_VERIFY(!CSearchPageWidget::exists());
    QTRY_COMPARE(main->currentNavId(), NavigateParam::kProjects);

    page = openPage(0);
    QVERIFY(page);
    QTRY_VERIFY(!page->resultPage(0)->rows().isEmpty());
    QTest::mouseClick(ownerRow(page, true)->rowWidget(), Qt::LeftButton);
    QTRY_COMPARE(main->currentNavId(), NavigateParam::kCompany);
    QTRY_VERIFY(!CSearchPageWidget::exists());

    // A company file: the company page of its company.
    page = openPage(2);
    QVERIFY(page);
    QTRY_VERIFY(!page->resultPage(2)->rows().isEmpty());
    CSearchWjItem *companyFile = nullptr;
    for (QWidget *row : page->resultPage(2)->rows()) {
        auto *fileRow = static_cast<CSearchWjItem *>(row);
        if (fileRow->document().dateType == 3)
            companyFile = fileRow;
    }
    QVERIFY(companyFile);
    QTest::mouseClick(companyFile->rowWidget(), Qt::LeftButton);
    QTRY_COMPARE(main->currentNavId(), NavigateParam::kCompany);
    QVERIFY(qobject_cast<CTeamPageWidget *>(main->shownPage()));
    QTRY_VERIFY(!CSearchPageWidget::exists());

    // A task the user may open: its information over the results.
    page = openPage(1);
    QVERIFY(page);
    QTRY_VERIFY(!page->resultPage(1)->rows().isEmpty());
    auto *taskRow = static_cast<CSearchRwItem *>(page->resultPage(1)->rows().first());
    const qint64 taskId = taskRow->hit().itemBean.id;
    QTest::mouseClick(taskRow->titleEdit()->viewport(), Qt::LeftButton);
    QTRY_VERIFY(qobject_cast<CTaskInfoWidget *>(CWidgetManager::instance()->currentPopup()));
    auto *taskInfo = qobject_cast<CTaskInfoWidget *>(CWidgetManager::instance()->currentPopup());
    QCOMPARE(taskInfo->taskId(), taskId);
    QVERIFY(orvtest::saveWindowShot(taskInfo, QStringLiteral("e2e_18_search_task_info")));
    taskInfo->close();
    CSearchPageWidget::closePage();

    // A contact's chat: the contacts page.
    page = openPage(3);
    QVERIFY(page);
    QTRY_VERIFY(!page->resultPage(3)->rows().isEmpty());
    auto *contactRow = static_cast<CSearchTxlItem *>(page->resultPage(3)->rows().first());
    // The person the row shows as it is clicked: the row is refilled with another person when
    // a later answer reorders the results.
    const qint64 contactPerson = contactRow->contact().personId;
    contactRow->chatButton()->click();
    QTRY_COMPARE(main->currentNavId(), NavigateParam::kChat);
    QVERIFY(main->shownPage() && main->shownPage()->isVisible());
    QVERIFY(!CSearchPageWidget::exists());
    // Until the contacts page holds chats, the chat opens as its own window through the bridge.
    // An earlier chat's box may still be the current one for a moment: wait for this contact's.
    const auto contactChatId = dvz_comp::CSessionWindowHelper::ImAccountOf(contactPerson);
    const auto currentChatId = [] {
        dvz_comp::ISessionBox *box = dvz_comp::CSessionWindowHelper::CurrentSessionBox();
        return box ? box->GetSessionId() : decltype(box->GetSessionId())();
    };
    QTRY_COMPARE(currentChatId(), contactChatId);
    dvz_comp::ISessionBox *contactChat = dvz_comp::CSessionWindowHelper::CurrentSessionBox();
    QTRY_VERIFY(contactChat->GetWidget()->isVisible());
    dvz_comp::CSessionWindowHelper::HideSessionWindow();
}

} // namespace

ORV_WALK_STEP(2600, "search", [](e2etest::OffscreenWalk &walk) { walkSearch(walk.main); });
