// The projects page's tree with one company of ORV_BENCH_ROWS projects
// (default 10,000), against a plain QListView over the same titles: time from
// the company's projects in the cache to the tree built and shown with the
// company open, one scroll through it, the tree rebuilt from the next
// announcement (the rows known; the frame gathers announcements for 100 ms
// once it shows a tree) and how many row widgets exist at the end.
#include <tests/projects/home/projectworld.h>

#include <projects/home/cxmswidget.h>
#include <projects/home/cxmtreewidget.h>

#include <data/projects/cprojectmanager.h>

#include "benchsupport.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTreeWidget>

using namespace projecthometest;

namespace {

constexpr qint64 kFirstId = 5000000;

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int projects = orvbench::rows();

    ProjectWorld world;
    world.addCompany(kCompany, QStringLiteral("远景建设集团"));
    world.addProjects(kFirstId, projects, kCompany, QStringLiteral("城市更新项目"));
    servicetest::ServiceFixture service;
    if (!world.start(service) || !loadAll())
        return 1;
    // The first block holds a page; the rest comes as the load-more pages
    // would bring it, here in one answer.
    QSignalSpy rest(CProjectManager::instance(), &CProjectManager::signal_response_getgsxms);
    CProjectManager::instance()->GetZdGsXms(kCompany, 0, 1, 20, projects);
    if (!rest.wait(60000))
        return 1;

    QStringList titles;
    for (int i = 0; i < projects; ++i)
        titles << QStringLiteral("城市更新项目 %1").arg(i);
    bool built = true;
    // The frame built from the announcement and shown with the company open.
    const auto build = [&](CXmsWidget &frame) -> QWidget * {
        frame.resize(320, 800);
        frame.setCompanyId(kCompany);
        frame.show();
        QSignalSpy rebuilt(&frame, &CXmsWidget::signal_rebuilt);
        emit CProjectManager::instance()->signal_response_getprojects();
        QTreeWidget *tree = frame.tree();
        if (!rebuilt.wait(60000) || tree->topLevelItemCount() == 0
            || tree->topLevelItem(0)->childCount() < projects) {
            built = false;
            return nullptr;
        }
        tree->topLevelItem(0)->setExpanded(true);
        return tree;
    };
    CXmsWidget frame;
    const orvbench::ListTiming plain = orvbench::showBeside(
        QStringLiteral("projects page tree"), titles, QSize(320, 800), [&] { return build(frame); });
    std::printf("projects page tree: %d project rows with widgets\n", frame.tree()->boundRowCount());

    // The shown frame rebuilds again on the next announcement: the rows are
    // known then and updated in place.
    QElapsedTimer again;
    again.start();
    {
        QSignalSpy rebuilt(&frame, &CXmsWidget::signal_rebuilt);
        emit CProjectManager::instance()->signal_response_getprojects();
        built = rebuilt.wait(60000) && built;
        frame.window()->repaint();
        orvbench::settle();
    }
    orvbench::report("projects page tree: the same projects again, 100 ms gathered", projects,
        orvbench::elapsedMs(again), plain.shownMs);
    return built ? 0 : 2;
}
