// The projects page: the tree, a project's page, its members, activity and chat
// tabs, and its settings.
#include "walk.h"

#include <app/createdialogs/ccreateprojectwidget.h>
#include <app/guide/cbubguidwidget.h>
#include <app/imhost/callback/login/login_manager.h>
#include <app/imhost/imframe/util/windows_manager.h>
#include <app/imhost/imsdk/session_window_helper.h>
#include <app/mainwindow/cmainwindow.h>
#include <app/mainwindow/cnavigatebarwidget.h>
#include <app/mainwindow/cnavwidgetitem.h>
#include <data/projects/cprojectmanager.h>
#include <documents/projectdocs/cprojectdocpage.h>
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
#include <projects/currentproject.h>
#include <projects/home/cgsinfoitem.h>
#include <projects/home/cprojecthome.h>
#include <projects/home/cprojectpagewidget.h>
#include <projects/home/cxmswidget.h>
#include <projects/home/cxmtreewidget.h>
#include <projects/members/ccypjwidget.h>
#include <projects/members/cgzkkwidget.h>
#include <projects/members/cmemberitem.h>
#include <projects/members/cprjchatpage.h>
#include <projects/members/cprojectdynamicpage.h>
#include <projects/members/cpromemberswidget.h>
#include <projects/members/cxmcyglwidget.h>
#include <projects/members/cxmitemselectwidget.h>
#include <projects/settings/cfzxmwidget.h>
#include <projects/settings/cgrtdprowidget.h>
#include <projects/settings/cprojectinfoitem.h>
#include <projects/settings/cprojectsettingwidget.h>
#include <projects/settings/cxmsettingwidget.h>
#include <projects/settings/cxmtoxmmbwidget.h>
#include <projects/settings/czxmlistwidget.h>
#include <support/screenshots.h>
#include <widgets/containers/ctabwidget.h>
#include <widgets/controls/cpushbutton.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/inputs/climitlineedit.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace {

using namespace e2etest;

// The projects page: the tree of the seeded companies and personal projects,
// a project opened from the tree on its tasks and documents tabs, and a new
// project made through the dialog that then stands in the tree.
void walkProjectsPage(CMainWindow *main)
{
    // The shots are taken of the top-level window, which may be another widget than the main
    // window object itself.
    QWidget *window = main->window();
    QTest::mousePress(main->navigateBar()->item(NavigateParam::kProjects), Qt::LeftButton);
    QTRY_COMPARE(main->currentNavId(), NavigateParam::kProjects);
    // Read only after the navigation id has changed, as before that the shown page can still be
    // the previous one.
    auto *home = qobject_cast<CProjectHome *>(main->shownPage());
    QVERIFY(home);
    CXmTreeWidget *tree = home->projectList()->tree();
    // The tree is filled after the page is shown, so the search for the company has to wait for
    // its top-level rows.
    QTRY_VERIFY(tree->topLevelItemCount() >= 3);
    // The company of 25 projects shows 20 and a load-more row.
    QTreeWidgetItem *company = nullptr;
    // The company is found by its row id and not by its position, so the order of the groups in
    // the tree does not matter.
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (CXmTreeWidget::rowId(tree->topLevelItem(i)) == 3000101)
            company = tree->topLevelItem(i);
    }
    QVERIFY(company);
    QTRY_COMPARE(company->childCount(), 21);
    auto *companyRow = qobject_cast<CGsInfoItem *>(tree->itemWidget(company, 0));
    // The company row is a widget laid over the tree item, so the press goes to a part of that
    // widget and not to the tree.
    QTest::mousePress(companyRow->findChild<QWidget *>(QStringLiteral("widget_zxm_bak")), Qt::LeftButton);
    // Items and their row widgets are separate: the children were counted above as items, and the
    // shot needs at least one row that has been given its widget.
    QTRY_VERIFY(tree->boundRowCount() > 0);
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_08_projects_tree")));

    // No project open yet: the project cards beside the tree; a press on a
    // card opens its project.
    auto *cardPanel = home->projectPage()->findChild<CGRTDProWidget *>();
    QVERIFY(cardPanel);
    QTRY_VERIFY(cardPanel->isVisible());
    // The cards arrive after the panel is visible. The project pressed below has to be among them,
    // or there would be no card to take the body from.
    QTRY_VERIFY(cardPanel->cardIds().size() >= 3);
    QVERIFY(cardPanel->cardIds().contains(4000001));
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_08_projects_cards")));
    QTest::mousePress(cardPanel->card(4000001)->body(), Qt::LeftButton);
    // Page 1 is the project page. The page and the current project id are polled separately
    // because they need not change at the same moment.
    QTRY_COMPARE(home->projectPage()->currentPage(), 1);
    QTRY_COMPARE(currentProjectId(), qint64(4000001));

    // A click on a project: the entry check, then the project page.
    emit tree->signal_projectClicked(4000001);
    QTRY_COMPARE(currentProjectId(), qint64(4000001));
    CProjectPageWidget *page = home->projectPage();
    QTRY_COMPARE(page->currentPage(), 1);
    QTRY_VERIFY(!page->project().summaryBean.title.isEmpty());
    // The page's first-use guide, clicked through.
    QTRY_VERIFY(!page->guidePending());
    // The guide exists only on first use, so null is a normal result here. The QPointer turns null
    // when the guide is deleted, which ends the loop early if fewer than three steps are needed
    // and lets the last check wait for the deletion.
    if (QPointer<CBubGuidWidget> guide = page->guide()) {
        QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_08_project_guide")));
        for (int step = 0; step < 3 && guide; ++step)
            guide->next();
        QTRY_VERIFY(!guide);
    }
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_08_project_tasks")));
    page->tabButton(CProjectPageWidget::DocTab)->click();
    auto *documents = qobject_cast<CProjectDocPage *>(page->docPage());
    QVERIFY(documents);
    // The documents page counts as ready when it has left state 0; the shot before that would not
    // show its result.
    QTRY_VERIFY(documents->shownState() != 0);
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_08_project_documents")));

    // A new personal project through the dialog, then in the tree.
    home->findChild<QPushButton *>(QStringLiteral("xjxmBtn"))->click();
    auto *dialog = qobject_cast<CCreateProjectWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(dialog);
    dialog->nameEdit()->setText(QStringLiteral("端到端新建项目"));
    QVERIFY(orvtest::saveWindowShot(dialog, QStringLiteral("e2e_08_new_project")));
    // The dialog may delete itself when it closes, so it is watched through a QPointer. Both a
    // deleted and a merely hidden dialog count as closed, and the plain pointer is not used after
    // this.
    QPointer<CCreateProjectWidget> guard(dialog);
    QVERIFY(dialog->createProject());
    QTRY_VERIFY(guard.isNull() || !guard->isVisible());
    // The personal projects hang under the row with id 1. The item is looked up once and kept
    // through the waits below, so it has to stay in the tree while the new project is added under
    // it.
    QTreeWidgetItem *personal = nullptr;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (CXmTreeWidget::rowId(tree->topLevelItem(i)) == 1)
            personal = tree->topLevelItem(i);
    }
    QVERIFY(personal);
    // A tree item carries just the id, so the title is taken from the project manager's record.
    // This also works for rows that have no widget yet; an id without a record is passed over.
    auto titleInTree = [&] {
        for (int i = 0; i < personal->childCount(); ++i) {
            TaskBo record;
            if (CProjectManager::instance()->projectById(
                    record, CXmTreeWidget::rowId(personal->child(i)), false)
                && record.summaryBean.title == QStringLiteral("端到端新建项目"))
                return true;
        }
        return false;
    };
    QTRY_VERIFY(titleInTree());
    // The order matters: only an expanded and scrolled group has its children in view, and
    // bindRowsInView gives widgets to the rows in view.
    personal->setExpanded(true);
    tree->scrollToItem(personal, QAbstractItemView::PositionAtTop);
    tree->bindRowsInView();
    // The row widget is null until the row is bound, and its title can be filled in later still,
    // so both are polled. This looks at the first child, which need not be the new project.
    QTRY_VERIFY(tree->rowWidget(personal->child(0))
        && !tree->rowWidget(personal->child(0))
                ->findChild<QLabel *>(QStringLiteral("label_title"))
                ->text()
                .isEmpty());
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_08_projects_after_new")));
}

// The seeded project of twelve members (one listed twice): its activity,
// members, the member dialogs the cards open, member management with the
// link and the administrators, and the project's team chat in the chat tab.
void walkProjectMembers(CMainWindow *main)
{
    QWidget *window = main->window();
    // The walk does not navigate: it needs the projects page to be the one shown, and stops here
    // if another page is.
    auto *home = qobject_cast<CProjectHome *>(main->shownPage());
    QVERIFY(home);
    emit home->projectList()->tree()->signal_projectClicked(4960001);
    QTRY_COMPARE(currentProjectId(), qint64(4960001));
    CProjectPageWidget *page = home->projectPage();
    // The exact title is awaited, because the page can still hold the record of the project opened
    // before, whose title is not empty either.
    QTRY_VERIFY(page->project().summaryBean.title == QStringLiteral("城南仓储中心改造"));

    // Activity: 60 records over ten days, 26 in the first pass.
    page->tabButton(CProjectPageWidget::StatusTab)->click();
    auto *activity = qobject_cast<CProjectDynamicPage *>(page->tabPage(CProjectPageWidget::StatusTab));
    QVERIFY(activity);
    // An exact count shows that the list stops after its first pass and does not load all 60
    // records at once.
    QTRY_COMPARE_WITH_TIMEOUT(activity->recordRowCount(), 26, 10000);
    QTRY_COMPARE(activity->filter()->count(), 13);
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_09_project_activity")));

    page->tabButton(CProjectPageWidget::MembersTab)->click();
    auto *members = qobject_cast<CProMembersWidget *>(page->tabPage(CProjectPageWidget::MembersTab));
    QVERIFY(members);
    QTRY_COMPARE_WITH_TIMEOUT(members->memberCount(), 12, 10000);
    // The cards are used directly below, so the one for this member has to exist first; card() is
    // tested here for null.
    QTRY_VERIFY(members->managersButton()->isVisible() && members->card(1000003));
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_09_project_members")));

    // 王建国 has three tasks, one done, and an evaluation of 45 and 40.
    members->card(1000003)->onBtnGzgkClicked();
    auto *overview = qobject_cast<CGzkkWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(overview);
    QTRY_COMPARE(overview->totalText(), QStringLiteral("3"));
    // Three tasks less the one done leaves two. Once the total has arrived, this figure has to be
    // there too, so it is compared without waiting.
    QCOMPARE(overview->unfinishedText(), QStringLiteral("2"));
    QVERIFY(orvtest::saveWindowShot(overview, QStringLiteral("e2e_09_member_work_overview")));
    overview->close();
    members->card(1000003)->onBtnCypjClicked();
    auto *evaluation = qobject_cast<CCypjWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(evaluation);
    QVERIFY(evaluation->isEditable());
    // The total is the sum of the two parts, 45 + 40 = 85, followed by the unit for points.
    QTRY_COMPARE(evaluation->totalText(), QStringLiteral("85分"));
    QVERIFY(orvtest::saveWindowShot(evaluation, QStringLiteral("e2e_09_member_evaluation")));
    evaluation->close();

    // "成员管理": the twelve members picked; the link made 90 minutes ago.
    members->membersButton()->click();
    // The same dialog class serves member management and the administrators; the button that
    // opened it decides which people are picked, twelve here and two further down.
    auto *manage = qobject_cast<CXmCyglWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(manage);
    QTRY_COMPARE_WITH_TIMEOUT(manage->picker()->selectedIds().size(), 12, 10000);
    QVERIFY(orvtest::saveWindowShot(manage, QStringLiteral("e2e_09_member_management")));
    // The argument true picks the tab with the link. The link's text comes after the switch, and
    // the remaining time is read only once it is there.
    manage->tabButton(true)->click();
    QTRY_VERIFY(!manage->linkText().isEmpty());
    // Only the whole hours are compared, so the rest of the label may change with the time the run
    // takes. A link that lives 48 hours and is 90 minutes old has 46 and a half left, which gives
    // 46.
    QVERIFY(manage->leftTimeLabelText().startsWith(QStringLiteral("还剩46小时")));
    QVERIFY(manage->canCopy());
    QVERIFY(orvtest::saveWindowShot(manage, QStringLiteral("e2e_09_member_link")));
    manage->close();
    members->managersButton()->click();
    auto *admins = qobject_cast<CXmCyglWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(admins);
    QTRY_COMPARE(admins->picker()->selectedIds().size(), 2);
    QVERIFY(orvtest::saveWindowShot(admins, QStringLiteral("e2e_09_member_administrators")));
    admins->close();

    // The header's members button, shown to the administrator, opens the same
    // member management.
    auto *headerMembers = qobject_cast<QPushButton *>(page->headerWidget(QStringLiteral("btnCygl")));
    QVERIFY(headerMembers);
    // The click is a real mouse event on the button, so it waits until the button is visible.
    QTRY_VERIFY(headerMembers->isVisible());
    QTest::mouseClick(headerMembers, Qt::LeftButton);
    auto *fromHeader = qobject_cast<CXmCyglWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(fromHeader);
    QTRY_COMPARE_WITH_TIMEOUT(fromHeader->picker()->selectedIds().size(), 12, 10000);
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_09_project_header_members")));
    fromHeader->close();

    // The chat tab shows the project's team chat over its area.
    page->tabButton(CProjectPageWidget::ChatTab)->click();
    auto *chat = qobject_cast<CPrjChatPage *>(page->tabPage(CProjectPageWidget::ChatTab));
    QVERIFY(chat);
    // Opening the tab may already have brought up the chat; the project is set by hand only if it
    // has not.
    if (!chat->hasChat())
        chat->setProjectId(4960001);
    QTRY_VERIFY(chat->hasChat());
    dvz_comp::ISessionBox *box = dvz_comp::CSessionWindowHelper::CurrentSessionBox();
    QVERIFY(box);
    // The helper gives whichever session is current, so the id is checked to make sure that it is
    // this project's team chat and not one left from elsewhere.
    QCOMPARE(box->GetSessionId(), std::string("6000401"));
    QTRY_VERIFY(box->GetWidget()->isVisible());
    // At the tab's corner and width; a chat window keeps its own minimum height.
    QTRY_COMPARE(box->GetWidget()->geometry().topLeft(), chat->sessionWindowRect().topLeft());
    QCOMPARE(box->GetWidget()->width(), chat->sessionWindowRect().width());
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_09_project_chat")));
    page->tabButton(CProjectPageWidget::TaskTab)->click();
    // Leaving the tab hides the chat but must not destroy it, as the box is still asked for its
    // widget here.
    QTRY_VERIFY(!box->GetWidget()->isVisible());
}

// The settings button of the project page: the panel for the person in
// charge, each of its dialogs, and the sub-project popup.
void walkProjectSettings(CMainWindow *main)
{
    auto *home = qobject_cast<CProjectHome *>(main->shownPage());
    QVERIFY(home);
    CProjectPageWidget *page = home->projectPage();
    // This walk opens no project itself. It needs the projects page with project 4960001 already
    // open, as the members walk leaves it.
    QTRY_COMPARE(currentProjectId(), qint64(4960001));
    auto *settingButton = qobject_cast<QPushButton *>(page->headerWidget(QStringLiteral("btnSetting")));
    QVERIFY(settingButton && settingButton->isVisible());
    settingButton->click();
    CXmSettingWidget *panel = nullptr;
    // The panel can be a child of the main window or a top-level window of its own, so each try
    // looks in both places. The cast of nullptr gives both returns of the lambda the same type,
    // which its deduced return type needs.
    QTRY_VERIFY((panel = main->findChild<CXmSettingWidget *>()) || (panel = [] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *p = qobject_cast<CXmSettingWidget *>(w))
                return p;
        }
        return static_cast<CXmSettingWidget *>(nullptr);
    }()));
    QTRY_VERIFY(panel->isVisible());
    // The whole list is compared, so a missing, extra or moved row fails. The outer parentheses
    // keep the macro from splitting the list at its commas.
    QTRY_COMPARE(panel->shownRows(), (QStringList {"项目信息", "复制项目", "生成模板", "更多操作"}));
    QVERIFY(orvtest::saveWindowShot(panel, QStringLiteral("e2e_09_project_settings_panel")));
    // Each pair holds the object name of a row and the ending of its screenshot's name.
    const QList<QPair<QString, QString>> rows {{QStringLiteral("xmxxWidget"), QStringLiteral("information")},
        {QStringLiteral("fzxmWidget"), QStringLiteral("copy")},
        {QStringLiteral("scmbWidget"), QStringLiteral("template")},
        {QStringLiteral("gdczWidget"), QStringLiteral("more_operations")}};
    for (const auto &row : rows) {
        panel->runRow(row.first);
        // Taken straight after runRow, so the row has to open its dialog before it returns.
        // Closing the dialog at the end of each round keeps it from being taken for the next one.
        QWidget *dialog = CWidgetManager::instance()->currentPopup();
        QVERIFY(dialog);
        // The cast that succeeds tells which dialog is open and so which content has to arrive
        // before the shot: the project's name, the company buttons or the template categories. A
        // dialog that matches none of the three is shot at once.
        if (auto *information = qobject_cast<CProjectSettingWidget *>(dialog))
            QTRY_COMPARE(information->nameEdit()->text(), QStringLiteral("城南仓储中心改造"));
        if (auto *copy = qobject_cast<CFzxmWidget *>(dialog))
            QTRY_VERIFY(!copy->companyButtons().isEmpty());
        if (auto *toTemplate = qobject_cast<CXmToXmmbWidget *>(dialog))
            QTRY_VERIFY(toTemplate->categories()->count() > 0);
        QVERIFY(orvtest::saveWindowShot(dialog, QStringLiteral("e2e_09_project_") + row.second));
        dialog->close();
    }
    // The panel is put away before the sub-project popup is opened from the header.
    panel->hide();

    auto *subProjects = qobject_cast<QPushButton *>(page->headerWidget(QStringLiteral("btnXmqh")));
    QVERIFY(subProjects && subProjects->isVisible());
    subProjects->click();
    auto *popup = qobject_cast<CZXMListWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(popup);
    QTRY_VERIFY(popup->isVisible());
    QVERIFY(orvtest::saveWindowShot(popup, QStringLiteral("e2e_09_project_subprojects")));
    popup->close();
}

} // namespace

// This walk reaches the projects page through the navigation bar; the two after it start from the
// page that is already shown.
ORV_WALK_STEP(500, "projects page", [](e2etest::OffscreenWalk &walk) { walkProjectsPage(walk.main); });
ORV_WALK_STEP(900, "project members", [](e2etest::OffscreenWalk &walk) { walkProjectMembers(walk.main); });
ORV_WALK_STEP(1000, "project settings", [](e2etest::OffscreenWalk &walk) { walkProjectSettings(walk.main); });
