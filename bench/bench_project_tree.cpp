// The projects page's tree with one company of 10,000 projects, against a
// plain QListView over the same titles: time from the company's projects in
// the cache to the tree built and shown with the company open, one scroll
// through it, and how many row widgets exist at the end.
#include <tests/projects/home/projectworld.h>

#include <projects/home/cxmswidget.h>
#include <projects/home/cxmtreewidget.h>

#include <data/cprojectmanager.h>

#include "benchviews.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTreeWidget>

#include <cstdio>

using namespace projecthometest;

namespace {

constexpr int kProjects = 10000;
constexpr qint64 kFirstId = 5000000;

int rowWidgets(QTreeWidget *tree)
{
    int count = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (tree->itemWidget(*it, 0))
            ++count;
    }
    return count;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    ProjectWorld world;
    world.addCompany(kCompany, QStringLiteral("远景建设集团"));
    world.addProjects(kFirstId, kProjects, kCompany, QStringLiteral("城市更新项目"));
    servicetest::ServiceFixture service;
    if (!world.start(service) || !loadAll())
        return 1;
    // The first block holds a page; the rest comes as the load-more pages
    // would bring it, here in one answer.
    QSignalSpy rest(CProjectManager::instance(), &CProjectManager::signal_response_getgsxms);
    CProjectManager::instance()->GetZdGsXms(kCompany, 0, 1, 20, kProjects);
    if (!rest.wait(60000))
        return 1;

    QElapsedTimer timer;
    timer.start();
    CXmsWidget frame;
    frame.resize(320, 800);
    frame.setCompanyId(kCompany);
    frame.show();
    QSignalSpy rebuilt(&frame, &CXmsWidget::signal_rebuilt);
    emit CProjectManager::instance()->signal_response_getprojects();
    if (!rebuilt.wait(60000))
        return 1;
    QTreeWidget *tree = frame.tree();
    QTreeWidgetItem *company = tree->topLevelItemCount() > 0 ? tree->topLevelItem(0) : nullptr;
    if (!company || company->childCount() < kProjects)
        return 2;
    company->setExpanded(true);
    QCoreApplication::processEvents();
    const qint64 shownMs = timer.elapsed();
    timer.restart();
    orvbench::scrollThrough(tree);
    const qint64 scrolledMs = timer.elapsed();
    const int widgets = rowWidgets(tree);

    QStringList titles;
    for (int i = 0; i < kProjects; ++i)
        titles << QStringLiteral("城市更新项目 %1").arg(i);
    const orvbench::PlainTiming plain = orvbench::plainListTiming(titles, QSize(320, 800));

    std::printf("%d projects: tree built and shown %lld ms, scrolled %lld ms, %d row widgets; "
                "QListView shown %lld ms, scrolled %lld ms\n",
        kProjects, shownMs, scrolledMs, widgets, plain.shownMs, plain.scrolledMs);
    return 0;
}
