// The company page at the desktop: a company's card opens its workbench,
// whose first-use guide is clicked through; the next click chooses a work
// type. The same for the guide of 客户管理. 数据统计 draws its chart, a web
// page whose engine the client loads when the chart first shows.
#include "deskwalk.h"

#include <app/guide/cbubguidwidget.h>
#include <app/mainwindow/cmainwindow.h>
#include <app/mainwindow/cnavigatebarwidget.h>
#include <app/mainwindow/cnavwidgetitem.h>
#include <company/chart/cwebchartwidget.h>
#include <company/statistics/cteamsjtjpage.h>
#include <company/workspace/cteamhomepage.h>
#include <company/workspace/cteampagewidget.h>
#include <company/workspace/cteamworkitem.h>
#include <company/workspace/cteamworkitemlistwidget.h>
#include <company/workspace/cteamworktablepage.h>
#include <company/workspace/cteamworktableproxypage.h>
#include <crm/sales/cteamkhglpage.h>

#include <QImage>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

namespace {

using namespace e2etest;

void walkCompanyWorkbench(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    CMainWindow *main = walk.main;
    QVERIFY2(d.click(main->navigateBar()->item(NavigateParam::kCompany)), d.why());
    CTeamPageWidget *page = nullptr;
    QVERIFY(d.waitFor([&] {
        page = qobject_cast<CTeamPageWidget *>(main->shownPage());
        return page && page->isVisible() && page->homePage()->listWidget()->count() == 5;
    }));
    // 星河智造, the company the seeded user owns.
    QListWidget *cards = page->homePage()->listWidget();
    QListWidgetItem *card = nullptr;
    for (int row = 0; row < cards->count(); ++row) {
        if (cards->item(row)->data(CTeamHomePage::kIdRole).toLongLong() == 3000001)
            card = cards->item(row);
    }
    QVERIFY(card);
    QVERIFY2(d.click(cards->viewport(), cards->visualItemRect(card).center()), d.why());
    CTeamWorkTablePage *bench = page->workPage()->workTablePage();
    QVERIFY(d.waitFor([&] { return CTeamWorkTablePage::workTeamId == 3000001 && bench->isVisible(); }));
    QVERIFY(desk::shoot(d, QStringLiteral("company_workbench")));
    // The workbench's first-use guide shows (the walk starts without
    // bubGuid.ini); a click on 公司文件 (work type 3) beside its bubble
    // chooses it all the same and ends the guide.
    QVERIFY2(
        d.waitFor([&] { return bench->guide() && guideShown(main); }), "the workbench guide did not show");
    CTeamWorkItem *files = bench->workTypeList()->workItem(3);
    QVERIFY(files);
    QVERIFY2(d.click(files), d.why());
    DESK_VERIFY(guideGone(main));
    QVERIFY(d.waitFor([bench] {
        return bench->pageStack()->currentIndex() == CTeamWorkTablePage::stackIndexOfWorkType(3);
    }));
    QVERIFY(desk::shoot(d, QStringLiteral("company_files")));

    // 客户管理 with its guide of first use; the click after it chooses the
    // tab of open customers.
    CTeamWorkItem *customers = bench->workTypeList()->workItem(14);
    QVERIFY(customers);
    QVERIFY2(d.click(customers), d.why());
    CTeamKHGLPage *sales = nullptr;
    QVERIFY(d.waitFor([&] { return (sales = bench->findChild<CTeamKHGLPage *>()) && sales->isVisible(); }));
    if (QPointer<CBubGuidWidget> guide = sales->guide()) {
        QVERIFY(d.waitFor([&] { return !guide || !guide->hasEnded(); }));
        QVERIFY(desk::shoot(d, QStringLiteral("company_sales_guide")));
        QVERIFY(clickThroughGuide(d, main));
        DESK_VERIFY(guideGone(main));
    }
    QVERIFY2(d.click(sales->findChild<QPushButton *>(QStringLiteral("tabButton1"))), d.why());
    QVERIFY(d.waitFor([sales] { return sales->currentTab() == 1; }));
    QVERIFY(desk::shoot(d, QStringLiteral("company_sales_open")));
}

// 数据统计 (work type 12) on the workbench left open by the step before: its
// chart shows the week's counts as coloured bars on the screen.
void walkStatisticsChart(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    CMainWindow *main = walk.main;
    auto *page = qobject_cast<CTeamPageWidget *>(main->shownPage());
    QVERIFY(page);
    CTeamWorkTablePage *bench = page->workPage()->workTablePage();
    CTeamWorkItem *statistics = bench->workTypeList()->workItem(12);
    QVERIFY(statistics);
    QVERIFY2(d.click(statistics), d.why());
    CTeamSJTJPage *numbers = nullptr;
    QVERIFY(
        d.waitFor([&] { return (numbers = bench->findChild<CTeamSJTJPage *>()) && numbers->isVisible(); }));
    auto *chart = qobject_cast<CWebChartWidget *>(numbers->chartView());
    QVERIFY(chart);
    QVERIFY(d.waitFor([] { return CWebChartWidget::pageConnected(); }, 30000));
    QVERIFY2(chart->errorText().isEmpty(), qPrintable(chart->errorText()));
    QVERIFY(d.waitFor(
        [&] {
            const QImage shot
                = d.x().grab(QRect(chart->mapToGlobal(QPoint(0, 60)), chart->size() - QSize(0, 60)));
            int coloured = 0;
            for (int y = 0; y < shot.height(); y += 3)
                for (int x = 0; x < shot.width(); x += 3)
                    coloured += shot.pixelColor(x, y).saturation() > 120 ? 1 : 0;
            return coloured > 200;
        },
        30000));
    QVERIFY(desk::shoot(d, QStringLiteral("company_statistics_chart")));
}

} // namespace

ORV_DESK_STEP(2600, "company workbench", walkCompanyWorkbench);
ORV_DESK_STEP(2700, "statistics chart", walkStatisticsChart);
