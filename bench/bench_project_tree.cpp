// The projects page's tree with one company of ORV_BENCH_ROWS projects
// (default 10,000), against a plain QListView over the same titles: time from
// the company's projects in the cache to the tree built and shown with the
// company open, one scroll through it, and how many row widgets exist at the
// end.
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
    CXmsWidget frame;
    bool built = true;
    orvbench::showBeside(QStringLiteral("projects page tree"), titles, QSize(320, 800), [&]() -> QWidget * {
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
    });
    std::printf("projects page tree: %d row widgets\n", rowWidgets(frame.tree()));
    return built ? 0 : 2;
}
