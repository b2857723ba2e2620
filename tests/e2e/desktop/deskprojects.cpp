// The projects page at the desktop: a project opened from the tree, its
// first-use guide clicked through, and the next click (a tab) acting.
#include "deskwalk.h"

#include <app/mainwindow/cmainwindow.h>
#include <app/mainwindow/cnavigatebarwidget.h>
#include <app/mainwindow/cnavwidgetitem.h>
#include <app/mainwindow/guide/cbubguidwidget.h>
#include <projects/currentproject.h>
#include <projects/home/cgsinfoitem.h>
#include <projects/home/cprojecthome.h>
#include <projects/home/cprojectpagewidget.h>
#include <projects/home/cxmswidget.h>
#include <projects/home/cxmtreewidget.h>
#include <widgets/cpushbutton.h>

#include <QPointer>
#include <QtTest>

namespace {

using namespace e2etest;

// 智能网关 V3.0 研发 from the tree (its company unfolded first), then its
// page's guide and documents tab.
void walkProjectPage(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    CMainWindow *main = walk.main;
    constexpr qint64 kProject = 4000001;
    QVERIFY2(d.click(main->navigateBar()->item(NavigateParam::kProjects)), d.why());
    CProjectHome *home = nullptr;
    QVERIFY(d.waitFor([&] {
        home = qobject_cast<CProjectHome *>(main->shownPage());
        return home && home->isVisible() && home->projectList()->tree()->topLevelItemCount() >= 3;
    }));
    CXmTreeWidget *tree = home->projectList()->tree();
    const auto projectRow = [&] {
        return findItem(tree, [](QTreeWidgetItem *item) { return CXmTreeWidget::rowId(item) == kProject; });
    };
    QTreeWidgetItem *project = nullptr;
    QVERIFY(d.waitFor([&] { return (project = projectRow()); }));
    // Its company unfolded by a press on the company's row.
    if (QTreeWidgetItem *company = project->parent(); company && !company->isExpanded()) {
        QVERIFY(scrollIntoView(d, tree, company));
        auto *row = qobject_cast<CGsInfoItem *>(tree->itemWidget(company, 0));
        QVERIFY(row);
        QVERIFY2(d.click(row->findChild<QWidget *>(QStringLiteral("widget_zxm_bak"))), d.why());
        QVERIFY(d.waitFor([company] { return company->isExpanded(); }));
    }
    QVERIFY(scrollIntoView(d, tree, project));
    QVERIFY(
        d.waitFor([&] { return tree->itemWidget(project, 0) && tree->itemWidget(project, 0)->isVisible(); }));
    QVERIFY2(d.click(tree->itemWidget(project, 0)->findChild<QWidget *>(QStringLiteral("widget_zxm_bak"))),
        d.why());
    CProjectPageWidget *page = home->projectPage();
    QVERIFY(d.waitFor(
        [&] { return currentProjectId() == kProject && page->currentPage() == 1 && !page->guidePending(); }));
    if (QPointer<CBubGuidWidget> guide = page->guide()) {
        QVERIFY(desk::shoot(d, QStringLiteral("project_guide")));
        QVERIFY(clickThroughGuide(d, main));
        DESK_VERIFY(guideGone(main));
        QVERIFY(d.waitFor([&] { return !guide; }));
    }
    QVERIFY(desk::shoot(d, QStringLiteral("project_page")));
    // The click after the guide is the documents tab's own.
    QVERIFY2(d.click(page->tabButton(CProjectPageWidget::DocTab)), d.why());
    QVERIFY(d.waitFor([page] { return page->currentTab() == CProjectPageWidget::DocTab; }));
    QVERIFY(desk::shoot(d, QStringLiteral("project_documents")));
}

} // namespace

ORV_DESK_STEP(2500, "project page", walkProjectPage);
