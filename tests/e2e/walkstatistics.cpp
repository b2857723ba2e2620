// The workbench's HR analysis and project statistics.
#include "walk.h"

#include <company/chart/cwebchartwidget.h>
#include <company/hr/cexportexcelwidget.h>
#include <company/hr/cgstjwidget.h>
#include <company/hr/cgzdtwidget.h>
#include <company/hr/cteamrlfxpage.h>
#include <company/statistics/ccyxmdtwidget.h>
#include <company/statistics/ckqtablewidget.h>
#include <company/statistics/cprojecthourspage.h>
#include <company/statistics/crwwclpage.h>
#include <company/statistics/cteamgstjpage.h>
#include <company/statistics/cteamkqtjpage.h>
#include <company/statistics/cteamsjtjpage.h>
#include <company/statistics/cteamxmlbpage.h>
#include <company/statistics/cteamxmtjpage.h>
#include <company/statistics/cxmgkwidget.h>
#include <company/statistics/cxmgspage.h>
#include <company/statistics/cxmjditemwidget.h>
#include <company/workspace/cteamworktablepage.h>
#include <core/cwebservice.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <finance/accounts/czmtjwidget.h>
#include <projects/gantt/ctgantt.h>
#include <support/screenshots.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/showwidgetbyname.h>

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QWebEngineView>
#include <QtTest>

namespace {

using namespace e2etest;

// The HR analysis page of the company: each tab as the user's role shows
// it, then the dialogs its rows open, with screenshots.
void walkHrPages(CTeamWorkTablePage *bench, QWidget *window, const QString &name)
{
    // Closes the open popup, if there is one. The null receiver makes pending deferred deletes of
    // every object run now instead of at the next return to the event loop, so a closed dialog is
    // gone before the next one opens.
    auto closePopup = [] {
        if (QWidget *popup = CWidgetManager::instance()->currentPopup())
            popup->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // The page must be chosen first, as the HR page is looked up under whatever the bench's stack
    // shows at that moment.
    bench->selectWorkType(11, 0);
    auto *hr = bench->pageStack()->currentWidget()->findChild<CTeamRLFXPage *>();
    QVERIFY(hr);
    const qint64 companyId = CTeamWorkTablePage::workTeamId;
    // The role serves as a plain yes or no here and decides which half of the walk runs after the
    // tabs.
    const bool administrator = CTeamManager::instance()->myTeamRole(companyId);
    for (int tab = 0; tab < 4; ++tab) {
        QAbstractButton *button = hr->tabButton(tab);
        // Tabs hidden from this user are passed over, not failed. The shot keeps the tab's own
        // index, so with tab 1 hidden the files are hr_tab0, hr_tab2 and so on.
        if (!button->isVisible())
            continue;
        button->click();
        // The type of the page now shown selects the wait below. A page that matches none of them
        // is shot at once, and a wait that times out returns from this function, ending the walk.
        QWidget *shown = hr->stack()->currentWidget();
        // Each tab shows once its rows are in (a tab may have none).
        if (auto *ranking = qobject_cast<CTeamGSTJPage *>(shown))
            QTRY_VERIFY_WITH_TIMEOUT(ranking->list()->count() > 0, 30000);
        if (auto *attendance = qobject_cast<CTeamKqtjPage *>(shown))
            QTRY_VERIFY_WITH_TIMEOUT(attendance->table()->list()->count() > 0, 30000);
        // This page is found as a descendant, so it can exist while hidden. Without the visibility
        // test the walk would wait for rows on a page that is not on show.
        if (auto *dynamics = shown->findChild<CTeamGZDTPage *>(); dynamics && dynamics->isVisible())
            QTRY_VERIFY_WITH_TIMEOUT(dynamics->list()->count() > 0, 30000);
        QVERIFY(orvtest::saveWindowShot(window, name + QStringLiteral("hr_tab%1").arg(tab)));
    }
    if (!administrator) {
        // A plain member's work dynamics: a row's details open the
        // member's project dynamics.
        hr->tabButton(0)->click();
        auto *dynamics = hr->findChild<CTeamGZDTPage *>();
        QVERIFY(dynamics);
        QTRY_VERIFY_WITH_TIMEOUT(dynamics->rowWidget(0), 30000);
        auto *row = qobject_cast<CXmjdItemWidget *>(dynamics->rowWidget(0));
        QVERIFY(row);
        row->detailsButton()->click();
        // Read straight after the click with no wait, so the details button has to open its dialog
        // synchronously.
        auto *projectDynamics = qobject_cast<CCyXmdtWidget *>(CWidgetManager::instance()->currentPopup());
        QVERIFY(projectDynamics);
        QTRY_VERIFY_WITH_TIMEOUT(projectDynamics->projectRow(), 30000);
        QVERIFY(orvtest::saveWindowShot(projectDynamics, name + QStringLiteral("hr_project_dynamics")));
        closePopup();
        return;
    }
    // From here on only administrators are walked, since the branch above returns. Each dialog is
    // opened by class name, given the company and the current user, shot, and closed before the
    // next.
    const qint64 me = CUserManager::instance()->currentUserId();
    auto *hours = qobject_cast<CGstjWidget *>(ShowWidgetByName<CGstjWidget>(QStringLiteral("CGstjWidget")));
    QVERIFY(hours);
    hours->setMember(companyId, me);
    QVERIFY(orvtest::saveWindowShot(hours, name + QStringLiteral("hr_member_hours")));
    closePopup();
    auto *work = qobject_cast<CGzdtWidget *>(ShowWidgetByName<CGzdtWidget>(QStringLiteral("CGzdtWidget")));
    QVERIFY(work);
    work->showMember(companyId, me);
    QVERIFY(orvtest::saveWindowShot(work, name + QStringLiteral("hr_member_work")));
    closePopup();
    // 项目工时统计, then its 导出Excel: the export dialog opens.
    hr->tabButton(2)->click();
    QVERIFY(hr->exportButton()->isVisible());
    // The export button is used only after tab 2 is chosen and the button is seen to be visible.
    // The dialog is then expected as the current popup without any wait.
    hr->exportButton()->click();
    auto *exporter = qobject_cast<CExportExcelWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY2(exporter && exporter->isVisible(), "项目工时统计 → 导出Excel opened no export dialog");
    QVERIFY(orvtest::saveWindowShot(exporter, name + QStringLiteral("hr_export")));
    closePopup();
    // The overview of the company's first project (the project progress
    // tab that opens it comes with the project statistics page).
    QSignalSpy projects(CWebService::instance(), &CWebService::signal_response_gettdxmgklist);
    // The spy is already listening when the request goes out, so even a quick reply is counted.
    CDepartmentManager::instance()->FindTeamTaskGeneralize(companyId, 0, 0);
    QVERIFY(projects.wait(kReplyWaitMs));
    // The reply map is the signal's second argument, and first() is valid because the wait
    // succeeded. A reply of {data: {list: [{taskId: 5}]}} yields one row and project 5 below. A
    // missing key turns into an empty map or list, which looks the same as a company without
    // projects.
    const QVariantList list = projects.first()
                                  .at(1)
                                  .toMap()
                                  .value(QStringLiteral("data"))
                                  .toMap()
                                  .value(QStringLiteral("list"))
                                  .toList();
    // A company without projects has no overview to open, so the walk ends here without a failure.
    if (list.isEmpty())
        return;
    auto *overview
        = qobject_cast<CXmgkWidget *>(ShowWidgetByName<CXmgkWidget>(QStringLiteral("CXmgkWidget")));
    QVERIFY(overview);
    // The id has to be set before the waits below, since the pages are checked for this project's
    // content.
    overview->setProjectId(list.first().toMap().value(QStringLiteral("taskId")).toLongLong());
    QTRY_VERIFY_WITH_TIMEOUT(overview->hoursPage()->list()->count() > 0, 30000);
    QVERIFY(orvtest::saveWindowShot(overview, name + QStringLiteral("hr_overview")));
    overview->tabButton(1)->click();
    QTRY_VERIFY_WITH_TIMEOUT(overview->completionPage()->card(), 30000);
    QVERIFY(orvtest::saveWindowShot(overview, name + QStringLiteral("hr_overview_completion")));
    overview->tabButton(2)->click();
    auto *accounts = qobject_cast<CZMTJWidget *>(overview->accountsPage());
    QVERIFY(accounts);
    // Any text other than the "--" placeholder counts as the figure having arrived, a zero amount
    // included.
    QTRY_VERIFY_WITH_TIMEOUT(accounts->contractLabel()->text() != QStringLiteral("--"), 30000);
    QVERIFY(orvtest::saveWindowShot(overview, name + QStringLiteral("hr_overview_accounts")));
    closePopup();
}

// "数据统计": the week's figures; for administrators the projects by hours
// (a row's details open the project overview) and the Gantt tab.
void walkProjectStatistics(CTeamWorkTablePage *bench, QWidget *window, const QString &name)
{
    // As in the HR walk, the work type is selected before the page is searched for in the bench's
    // current stack widget.
    bench->selectWorkType(12, 0);
    auto *statistics = bench->pageStack()->currentWidget()->findChild<CTeamXMTJPage *>();
    QVERIFY(statistics);
    auto *figures = qobject_cast<CTeamSJTJPage *>(statistics->stack()->widget(0));
    QVERIFY(figures);
    // A counter still at "0" counts as not loaded, so this walk needs a company whose first figure
    // is above zero.
    QTRY_VERIFY_WITH_TIMEOUT(figures->counter(0)->text() != QStringLiteral("0"), 30000);
    QVERIFY(orvtest::saveWindowShot(window, name + QStringLiteral("statistics")));
    // The chart page over the statistics tab draws the company's week, one
    // group a day.
    QVERIFY(qobject_cast<CWebChartWidget *>(figures->chartView()));
    // The view and its connection state are static, shared by the chart widgets. The script below
    // needs a connected page, hence this wait comes first.
    QTRY_VERIFY_WITH_TIMEOUT(
        CWebChartWidget::pageConnected() && CWebChartWidget::webView()->isVisible(), 30000);
    // Repeats the whole comparison until it holds or 30 seconds pass, as the chart may draw later
    // than the counters. With a counter of "5" the page must answer "5/7": the first total is 5
    // and there are seven day labels.
    QVERIFY(QTest::qWaitFor(
        [figures] {
            // The counters and the chart show the same reply.
            const QString drawn = QStringLiteral("%1/7;").arg(figures->counter(0)->text());
            // Kept by the callback, which may come after a time-out.
            auto shown = std::make_shared<QString>();
            // The script answers asynchronously. The added ";" makes the stored text non-empty
            // even when the script yields nothing, so the inner wait ends on any answer, and a
            // wrong one simply leads to another try.
            CWebChartWidget::webView()->page()->runJavaScript(
                QStringLiteral(
                    "(function(s){return s.totals[0]+'/'+s.labels.length})(JSON.parse(window.chartState()))"),
                [shown](const QVariant &value) { *shown = value.toString() + QLatin1Char(';'); });
            return QTest::qWaitFor([&] { return !shown->isEmpty(); }, 10000) && *shown == drawn;
        },
        30000));
    // The view paints a moment after it shows: wait for the coloured bars.
    QVERIFY(QTest::qWaitFor(
        [window, figures] {
            const QImage shot = window->grab().toImage();
            QWidget *chart = figures->chartView();
            // The chart's rectangle in window coordinates, less its top 60 pixels, so that
            // whatever is drawn in that strip cannot count as bars.
            const QRect area(chart->mapTo(window, QPoint(0, 60)), chart->size() - QSize(0, 60));
            int coloured = 0;
            // Looks at every third pixel both ways, about one in nine: a 300 by 300 area gives 100
            // x 100 = 10,000 samples. Saturation runs from 0 to 255 and is 0 for white and greys,
            // so plain text, grid lines and background add nothing, and over 200 hits means a
            // sizeable coloured area.
            for (int y = area.top(); y < area.bottom(); y += 3)
                for (int x = area.left(); x < area.right(); x += 3)
                    coloured += shot.pixelColor(x, y).saturation() > 120 ? 1 : 0;
            return coloured > 200;
        },
        30000));
    QVERIFY(orvtest::saveWindowShot(window, name + QStringLiteral("statistics_chart")));
    // Without a navigation bar there are no further tabs to walk, and the visit ends with the
    // chart shot.
    if (!statistics->navBar()->isVisible())
        return;
    statistics->tabButton(1)->click();
    auto *progress = qobject_cast<CTeamXMJDPage *>(statistics->stack()->currentWidget());
    QVERIFY(progress);
    QTRY_VERIFY_WITH_TIMEOUT(progress->rowWidget(0), 30000);
    QVERIFY(orvtest::saveWindowShot(window, name + QStringLiteral("statistics_progress")));
    auto *row = qobject_cast<CXmjdItemWidget *>(progress->rowWidget(0));
    QVERIFY(row);
    row->detailsButton()->click();
    auto *overview = qobject_cast<CXmgkWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(overview);
    // The overview is closed and its pending delete run before the next tab is chosen, so no popup
    // is left over the Gantt shot.
    overview->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    statistics->tabButton(2)->click();
    auto *ganttTab = qobject_cast<CTeamXMLBPage *>(statistics->stack()->currentWidget());
    QVERIFY(ganttTab);
    // The Gantt library registered its chart: the company's projects show as bars.
    auto *companyGantt = qobject_cast<CTGantt *>(ganttTab->chart());
    QVERIFY(companyGantt);
    // Counts the rows of the model the chart shows, so the shot waits for loaded projects and not
    // just for the chart widget.
    QTRY_VERIFY_WITH_TIMEOUT(companyGantt->shownModel()->rowCount() > 0, 30000);
    QVERIFY(orvtest::saveWindowShot(window, name + QStringLiteral("statistics_gantt")));
}

} // namespace

// The visit's name is the prefix of each screenshot, so visits with different names keep their
// files apart.
ORV_WORKBENCH_STEP(20, "hr analysis",
    [](e2etest::WorkbenchVisit &visit) { walkHrPages(visit.bench, visit.window, visit.name); });
ORV_WORKBENCH_STEP(30, "project statistics",
    [](e2etest::WorkbenchVisit &visit) { walkProjectStatistics(visit.bench, visit.window, visit.name); });
