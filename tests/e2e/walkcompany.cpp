// The company page: the cards, each company's workbench with its work types, the
// switcher and the settings dialogs; the organisation chart; and the workbench
// pages of company projects, company files and "我发起的".
#include "walk.h"

#include <app/guide/cbubguidwidget.h>
#include <app/mainwindow/cmainwindow.h>
#include <app/mainwindow/cnavigatebarwidget.h>
#include <app/mainwindow/cnavwidgetitem.h>
#include <company/organization/cdepartmentiteamwidget.h>
#include <company/organization/cdepartmentsettingwidget.h>
#include <company/organization/cdepartmentwidget.h>
#include <company/organization/cdpmemberitemwidget.h>
#include <company/organization/ctditemselectwidget.h>
#include <company/organization/cteamaddmemberwidget.h>
#include <company/organization/cteammemberswidget.h>
#include <company/organization/cteamzzjgpage.h>
#include <company/projectlist/cteambmxmpage.h>
#include <company/projectlist/cteamprojectwidget.h>
#include <company/projectlist/cteamxmfilterwidget.h>
#include <company/workspace/ccreateteamwidget.h>
#include <company/workspace/ctdsettingselectwidget.h>
#include <company/workspace/cteambaseproxypage.h>
#include <company/workspace/cteamhomepage.h>
#include <company/workspace/cteampagewidget.h>
#include <company/workspace/cteamsettingwidget.h>
#include <company/workspace/cteamswitchwidget.h>
#include <company/workspace/cteamworkitem.h>
#include <company/workspace/cteamworkitemlistwidget.h>
#include <company/workspace/cteamworktablepage.h>
#include <company/workspace/cteamworktableproxypage.h>
#include <data/organisation/cteammanager.h>
#include <documents/companydocs/cteamfileswidget.h>
#include <documents/companydocs/cteamwjpage.h>
#include <documents/mergearea/ccombineexplorerwidget.h>
#include <documents/mergearea/ccombinerecwidget.h>
#include <documents/ownerdocs/cownerdocexplorer.h>
#include <finance/approvals/cgsspage.h>
#include <finance/approvals/cteamwfqdpage.h>
#include <finance/claims/cfqjzpage.h>
#include <projects/gantt/cgantt.h>
#include <projects/gantt/cteamjdpage.h>
#include <projects/gantt/cteamtdgzpage.h>
#include <support/screenshots.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/datawidgets/pickers/cselecttreewidget.h>
#include <widgets/lists/clistwidget.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

namespace {

using namespace e2etest;

// The company page: the cards, then each company's workbench with every work
// type and the pages of its work types, the switcher, the settings and
// new-company dialogs and the menu.
void walkCompanyPage(CMainWindow *main)
{
    QWidget *window = main->window();
    QTest::mousePress(main->navigateBar()->item(NavigateParam::kCompany), Qt::LeftButton);
    // The QTRY macros keep polling while the event loop runs, and a failed check returns from this
    // function at once. The page is read after the wait because shownPage() may still be the
    // former page until the navigation id has changed.
    QTRY_COMPARE(main->currentNavId(), NavigateParam::kCompany);
    auto *page = qobject_cast<CTeamPageWidget *>(main->shownPage());
    QVERIFY(page);
    QListWidget *cards = page->homePage()->listWidget();
    // Five cards are the three companies walked below plus the two consulting ones. The count is
    // waited for since the rows are read by index right after it.
    QTRY_COMPARE(cards->count(), 5);
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_06_company_cards")));

    // Closing may leave a deleteLater() pending, so the deferred deletes are carried out here and
    // the closed dialog is gone before the next one is looked up through currentPopup(). With no
    // popup open, just the pending deletes run.
    auto closePopup = [] {
        if (QWidget *popup = CWidgetManager::instance()->currentPopup())
            popup->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // The order is the order of the visits. Type 18 is missing here on purpose of coverage:
    // walkCompanyTasks reaches it by a click in the work-type list instead of selectWorkType().
    const QList<int> workTypes = {2, 3, 4, 6, 7, 9, 14, 15, 16, 11, 12};
    // The three companies with a full seed (the two consulting companies
    // are there for the search).
    QList<QListWidgetItem *> walked;
    // The item pointers collected here are used through all three rounds below, although the walk
    // leaves the page and comes back between them. This relies on the card list keeping its items
    // during that time.
    for (int row = 0; row < cards->count(); ++row) {
        const qint64 id = cards->item(row)->data(CTeamHomePage::kIdRole).toLongLong();
        if (id != 3000301 && id != 3000302)
            walked << cards->item(row);
    }
    // 5 cards minus the 2 skipped ids gives 3. The check also guards the at(row) calls of the
    // loop, which need three entries.
    QCOMPARE(walked.size(), 3);
    for (int row = 0; row < 3; ++row) {
        QListWidgetItem *card = walked.at(row);
        const qint64 teamId = card->data(CTeamHomePage::kIdRole).toLongLong();
        // The click goes to the viewport because visualItemRect() answers in viewport coordinates.
        // Sent to the list widget itself, it would not reach the item as a user's click does.
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, cards->visualItemRect(card).center());
        // workTeamId is a static of the workbench page, shared by whatever reads the current
        // company. It has to match the clicked card before the bench is used, or the checks below
        // could run against the company of the round before.
        QTRY_COMPARE(CTeamWorkTablePage::workTeamId, teamId);
        CTeamWorkTablePage *bench = page->workPage()->workTablePage();
        QTRY_VERIFY(bench->isVisible());
        // A bench without a guide gives a null pointer and the block is skipped. The QPointer
        // turns null when the guide is destroyed, which is how the wait after the second next()
        // knows that the guide has ended.
        if (QPointer<CBubGuidWidget> guide = bench->guide()) {
            // The workbench guide of a first visit, clicked through.
            QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_07_company_guide")));
            guide->next();
            guide->next();
            QTRY_VERIFY(!guide);
        }
        // The workbench shows its company's data once its record is in.
        TaskBo company;
        // teamById() fills the record passed to it, and the whole condition is evaluated again on
        // every poll until the detailed record has come. The same record supplies the title that
        // the settings dialog is compared with further down.
        QTRY_VERIFY(CTeamManager::instance()->teamById(company, teamId) && company.detailed);
        // Rows count from 0 and names from 1, so the first company's shots begin with
        // "e2e_07_company1_". The prefix keeps the rounds from overwriting one another's pictures.
        const QString name = QStringLiteral("e2e_07_company%1_").arg(row + 1);
        for (int type : workTypes) {
            bench->selectWorkType(type, 0);
            // A work type's number is not its position in the page stack, so the expected index
            // comes from the workbench's own mapping. For the shot's name the type is padded to
            // two digits: 2 gives "worktype02", 14 gives "worktype14".
            QCOMPARE(bench->pageStack()->currentIndex(), CTeamWorkTablePage::stackIndexOfWorkType(type));
            QVERIFY(orvtest::saveWindowShot(
                window, name + QStringLiteral("worktype%1").arg(type, 2, 10, QLatin1Char('0'))));
        }
        // The work types' own pages (sales, statistics, approvals, ...).
        WorkbenchVisit visit;
        // The visit carries what the registered workbench steps need: the bench to drive, the
        // window to shoot, the name prefix and the company id by which some steps decide whether
        // to run. It is filled anew in each round, after the company's record is in.
        visit.bench = bench;
        visit.window = window;
        visit.name = name;
        visit.row = row;
        visit.teamId = teamId;
        Steps<WorkbenchVisit>::run(visit, false);
        // The workbench header's button (pages of the work types have their own).
        auto *settingButton = bench->findChild<QWidget *>(QStringLiteral("navwidget"))
                                  ->findChild<QPushButton *>(QStringLiteral("settingButton"));
        QVERIFY(settingButton);
        settingButton->click();
        // The same button leads to two places. An owner gets the settings dialog at once; for
        // anyone else a menu opens, and its company information entry brings up the same dialog
        // class on page 1.
        if (CTeamManager::instance()->isTeamOwner(teamId)) {
            auto *settings = qobject_cast<CTeamSettingWidget *>(CWidgetManager::instance()->currentPopup());
            QVERIFY(settings);
            // The dialog can be open before its fields are filled, so the shot waits until the
            // name field shows the title of the record loaded above.
            QTRY_COMPARE(settings->findChild<QLineEdit *>(QStringLiteral("nameLineEdit"))->text(),
                company.summaryBean.title);
            QVERIFY(orvtest::saveWindowShot(settings, name + QStringLiteral("settings")));
            closePopup();
        } else {
            // The menu pointer may still be null right after the click. The && tests it first, so
            // polling is possible before the menu exists.
            QTRY_VERIFY(bench->infoMenu() && bench->infoMenu()->isVisible());
            QVERIFY(orvtest::saveWindowShot(bench->infoMenu(), name + QStringLiteral("info_menu")));
            bench->infoMenu()->openCompanyInfo();
            auto *info = qobject_cast<CTeamSettingWidget *>(CWidgetManager::instance()->currentPopup());
            QVERIFY(info);
            QCOMPARE(info->currentPage(), 1);
            QVERIFY(orvtest::saveWindowShot(info, name + QStringLiteral("company_info")));
            closePopup();
        }
        bench->findChild<QPushButton *>(QStringLiteral("switchButton"))->click();
        // The switcher is tested for null before its visibility, as the bench may not have made it
        // until the button is pressed. Its list is expected to hold 4 entries in every round,
        // against the 5 cards of the page.
        QTRY_VERIFY(bench->switchWidget() && bench->switchWidget()->isVisible());
        QCOMPARE(bench->switchWidget()->listWidget()->count(), 4);
        QVERIFY(orvtest::saveWindowShot(bench->switchWidget(), name + QStringLiteral("switcher")));
        // The new-company dialog is opened from the first company alone. Its shot has a fixed name
        // without the company prefix, so further rounds would just write the same picture again.
        if (row == 0) {
            bench->switchWidget()->findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
            auto *create = qobject_cast<CCreateTeamWidget *>(CWidgetManager::instance()->currentPopup());
            QVERIFY(create);
            // A single entry is not taken as a loaded province list; the shot waits for at least
            // two.
            QTRY_VERIFY(create->provinceBox()->count() > 1);
            QVERIFY(orvtest::saveWindowShot(create, QStringLiteral("e2e_08_new_company")));
            closePopup();
        }
        bench->switchWidget()->hide();
        // Back to the cards through the navigation entry.
        QTest::mousePress(main->navigateBar()->item(NavigateParam::kHome), Qt::LeftButton);
        // Going to another page first makes the next press a real change of navigation. On the
        // return the company page must be back at index 0, the cards, and have its five rows
        // before the next round clicks one.
        QTRY_COMPARE(main->currentNavId(), NavigateParam::kHome);
        QTest::mousePress(main->navigateBar()->item(NavigateParam::kCompany), Qt::LeftButton);
        QTRY_COMPARE(page->currentIndex(), 0);
        QTRY_COMPARE(cards->count(), 5);
    }
}

// The organisation chart of the company the user administers: its
// department of 45, the department menu, both ways of inviting and the
// members dialog.
void walkOrganisationChart(CMainWindow *main)
{
    const qint64 companyId = 3000101;
    QWidget *window = main->window();
    // No navigation happens here: the walk expects the company page to be showing already, with
    // its cards in view, as walkCompanyPage leaves it at the end of its last round.
    auto *page = qobject_cast<CTeamPageWidget *>(main->shownPage());
    QVERIFY(page);
    QListWidget *cards = page->homePage()->listWidget();
    QListWidgetItem *card = nullptr;
    for (int row = 0; row < cards->count(); ++row) {
        if (cards->item(row)->data(CTeamHomePage::kIdRole).toLongLong() == companyId)
            card = cards->item(row);
    }
    // The card stays null if the seeded id is not in the list; stopping here avoids passing a null
    // item to visualItemRect().
    QVERIFY(card);
    QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, cards->visualItemRect(card).center());
    QTRY_COMPARE(CTeamWorkTablePage::workTeamId, companyId);
    CTeamWorkTablePage *bench = page->workPage()->workTablePage();
    bench->selectWorkType(4, 0);
    // The stack holds a proxy for this work type, and the chart is the real widget behind it. Both
    // casts are checked, since either gives null if another page is current.
    auto *proxy = qobject_cast<CTeamBaseProxyPage *>(bench->pageStack()->currentWidget());
    QVERIFY(proxy);
    auto *chart = qobject_cast<CTeamZZJGPage *>(proxy->realWidget());
    QVERIFY(chart);
    QTRY_COMPARE(chart->departmentList()->count(), 4);
    // The value is an id, not a size: the department is recognised by its name. The match is on
    // the end of the text, so whatever the item puts before the name does not matter.
    qint64 largest = 0;
    for (int row = 0; row < chart->departmentList()->count(); ++row) {
        QListWidgetItem *item = chart->departmentList()->item(row);
        if (item->text().endsWith(QStringLiteral("内容运营部"))) {
            largest = item->data(CTeamZZJGPage::kIdRole).toLongLong();
            // A press on the row's body, as a person's would land.
            QTest::mousePress(
                chart->departmentList()->itemWidget(item)->findChild<QWidget *>(QStringLiteral("widget")),
                Qt::LeftButton);
        }
    }
    CDepartmentWidget *view = chart->departmentView();
    QTRY_COMPARE(view->departmentId(), largest);
    // The header tells the department's full 45 members while the list holds just its first batch,
    // so the row count is compared with kBatch and not with 45.
    QTRY_COMPARE(view->rowCount(), CDepartmentWidget::kBatch);
    QTRY_COMPARE(view->header()->nameLabel()->text(), QStringLiteral("内容运营部(45)"));
    // The shot once the first row's account is in (its labels elide late).
    const auto firstRow = [view] {
        return view->rowWidget(view->memberList()->item(0)->data(CDepartmentWidget::kIdRole).toLongLong());
    };
    // The row is looked up again on each poll because it may not be made yet. "账号" is the label's
    // placeholder text; any other text means that the account has arrived. The first list item is
    // known to exist from the row count checked above.
    QTRY_VERIFY(firstRow()
        && firstRow()->findChild<QLabel *>(QStringLiteral("labelAccount"))->text() != QStringLiteral("账号"));
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_10_organisation_chart")));

    view->header()->operationButton()->click();
    QTRY_VERIFY(chart->settingMenu() && chart->settingMenu()->isVisible());
    QVERIFY(orvtest::saveWindowShot(chart->settingMenu(), QStringLiteral("e2e_10_organisation_menu")));
    // The menu is hidden rather than used: its command for the members dialog is called on the
    // chart directly at the end of this function.
    chart->settingMenu()->hide();

    auto closePopup = [] {
        if (QWidget *popup = CWidgetManager::instance()->currentPopup())
            popup->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    chart->findChild<QPushButton *>(QStringLiteral("btnAdd"))->click();
    auto *invite = qobject_cast<CTeamAddMemberWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(invite);
    QTRY_VERIFY(invite->picker()->treeWidget()->topLevelItemCount() > 0);
    QVERIFY(orvtest::saveWindowShot(invite, QStringLiteral("e2e_10_invitation_address_book")));
    invite->linkTabButton()->click();
    // The link's id is 0 until the link has been received, and the time label is read after that.
    QTRY_VERIFY(invite->link().id != 0);
    // The seeded link is 30 hours old (by the time the client reads it, a
    // moment older).
    const QString left = invite->leftTimeLabel()->text();
    // A link 30 hours old with 18 hours left lives 48 hours in all. If a minute boundary passes
    // before the client computes the rest, 17 hours 59 minutes are shown, so both texts are
    // accepted.
    QVERIFY2(left == QStringLiteral("还剩18小时0分") || left == QStringLiteral("还剩17小时59分"),
        qPrintable(left));
    QVERIFY(orvtest::saveWindowShot(invite, QStringLiteral("e2e_10_invitation_link")));
    closePopup();

    chart->onSettingClicked(3, largest);
    auto *members = qobject_cast<CTeamMembersWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(members);
    // The full department has 45 members; more than 40 rows are enough to tell that its list has
    // come in, without tying the check to the exact number.
    QTRY_VERIFY(members->listWidget()->count() > 40);
    QVERIFY(orvtest::saveWindowShot(members, QStringLiteral("e2e_10_members_dialog")));
    closePopup();
}

// "公司项目": the departments, the timeline of the company's projects and
// the filter panel.
void walkCompanyProjects(CTeamWorkTablePage *bench, QWidget *window, const QString &name)
{
    // This step runs for each walked company, whose seeds differ, so the checks ask for some
    // departments and rows instead of exact counts.
    bench->selectWorkType(2, 0);
    auto *projects = bench->pageStack()->currentWidget()->findChild<CTeamProjectWidget *>();
    QVERIFY(projects);
    QTRY_VERIFY_WITH_TIMEOUT(projects->departmentList()->count() > 1, 30000);
    CTeamBmXmPage *timeline = projects->departmentPage();
    // List items and the widgets drawn for them are separate: items can exist while no row has
    // been made, and a shot taken then would show an empty timeline. The company label is also
    // waited for until its placeholder "公司名称" is gone.
    QTRY_VERIFY_WITH_TIMEOUT(timeline->list()->count() > 0 && timeline->madeRowCount() > 0, 30000);
    QTRY_VERIFY(!projects->nameLabel()->text().startsWith(QStringLiteral("公司名称")));
    QVERIFY(orvtest::saveWindowShot(window, name + QStringLiteral("projects")));
    timeline->filterButton()->click();
    CTeamXmFilterWidget *filter = projects->filterWidget();
    QTRY_VERIFY(filter->isVisible() && filter->memberList()->count() > 0);
    QVERIFY(orvtest::saveWindowShot(window, name + QStringLiteral("projects_filter")));
    filter->closeButton()->click();
    // Closing the panel takes effect within the click, so this is a plain check without polling.
    QVERIFY(!filter->isVisible());
}

// "公司文档" of the seeded company: the workbench's files page with the
// company's tagged documents under its name.
void walkCompanyFiles(CTeamWorkTablePage *bench, QWidget *window)
{
    bench->selectWorkType(3, 0);
    auto *files = bench->findChild<CTeamFilesWidget *>();
    QVERIFY(files);
    QTRY_VERIFY(files->isVisible());
    // The page can be visible before its documents are in. Ten is a lower bound for the seeded
    // company, with a longer wait than the macros' default of five seconds.
    QTRY_VERIFY_WITH_TIMEOUT(files->documentsPage()->explorer()->documentCount() >= 10, 10000);
    QTRY_COMPARE(files->titleText(), QStringLiteral("星河智造科技有限公司"));
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_31_company_files")));
    // The company's merge area, from the page's "合并区" as on a project's tab.
    files->documentsPage()->toolButton(QStringLiteral("btnCombineRec"))->click();
    // The popup is read straight after the click, without polling, so the merge area has to open
    // within the click itself.
    auto *mergeArea = qobject_cast<CCombineRecWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(mergeArea);
    QTRY_COMPARE_WITH_TIMEOUT(mergeArea->explorer()->documentCount(), 2, 10000);
    QVERIFY(QTest::qWaitForWindowExposed(mergeArea));
    QVERIFY(orvtest::saveWindowShot(mergeArea, QStringLiteral("e2e_31_company_merge_area")));
    mergeArea->findChild<QPushButton *>(QStringLiteral("btnClose"))->click();
    // The popup must be gone before this step ends, because later steps find their own dialogs
    // through the same currentPopup().
    QTRY_VERIFY(!CWidgetManager::instance()->currentPopup());
}

// "我发起的" of the seeded company: the work hours filed this week by day,
// then the claims of yesterday and today.
void walkInitiated(CTeamWorkTablePage *bench, QWidget *window)
{
    bench->selectWorkType(6, 0);
    auto *page = bench->findChild<CTeamWFQDPage *>();
    QVERIFY(page);
    QTRY_VERIFY(page->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!page->workHoursPage()->groups().isEmpty(), 10000);
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_59_initiated_hours")));
    page->tabButton(CTeamWFQDPage::kClaimsTab)->click();
    QTRY_VERIFY_WITH_TIMEOUT(page->claimsPage()->claims()->count() > 0, 10000);
    // The claims are in the list by now; pending layout and paint events are handled once more so
    // that the shot shows them in place.
    QCoreApplication::processEvents();
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_59_initiated_claims")));
}

// "公司任务" of the seeded company, chosen in the work-type list: the
// company team page with its task groups as a Gantt chart.
void walkCompanyTasks(CTeamWorkTablePage *bench, QWidget *window)
{
    CTeamWorkItemListWidget *types = bench->workTypeList();
    // The row is null when the company's list does not offer type 18. A real click on it tests the
    // list's own selection, which selectWorkType() would go round.
    CTeamWorkItem *row = types->workItem(18);
    QVERIFY(row);
    QTest::mouseClick(row, Qt::LeftButton);
    QTRY_COMPARE(types->selectedType(), 18);
    auto *tasks = bench->findChild<CTeamTDGZPage *>();
    QVERIFY(tasks);
    QTRY_VERIFY(tasks->isVisible());
    // The chart draws from its model, so rows in the model are the sign that the task groups have
    // arrived; the visible page alone does not show it.
    QTRY_VERIFY_WITH_TIMEOUT(tasks->progressPage()->chart()->model()->rowCount() > 0, 10000);
    QTRY_VERIFY(tasks->nameLabel()->text().startsWith(QStringLiteral("星河智造")));
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_31_company_tasks")));
}

} // namespace

ORV_WALK_STEP(300, "company page", [](e2etest::OffscreenWalk &walk) { walkCompanyPage(walk.main); });
// Depends on the company page step having run before, since walkOrganisationChart starts from the
// cards that step leaves showing.
ORV_WALK_STEP(
    400, "organisation chart", [](e2etest::OffscreenWalk &walk) { walkOrganisationChart(walk.main); });
// No company is singled out here, so the step takes the visit's name prefix to keep the companies'
// shots apart.
ORV_WORKBENCH_STEP(40, "company projects",
    [](e2etest::WorkbenchVisit &visit) { walkCompanyProjects(visit.bench, visit.window, visit.name); });
ORV_WORKBENCH_STEP(45, "company tasks", [](e2etest::WorkbenchVisit &visit) {
    // The checks inside expect this company's seeded name and tasks, and the shot has a fixed
    // name, so other companies are passed over.
    if (visit.teamId == kSeededCompany)
        walkCompanyTasks(visit.bench, visit.window);
});
ORV_WORKBENCH_STEP(60, "company files", [](e2etest::WorkbenchVisit &visit) {
    if (visit.teamId == kSeededCompany)
        walkCompanyFiles(visit.bench, visit.window);
});
ORV_WORKBENCH_STEP(70, "initiated", [](e2etest::WorkbenchVisit &visit) {
    if (visit.teamId == kSeededCompany)
        walkInitiated(visit.bench, visit.window);
});
