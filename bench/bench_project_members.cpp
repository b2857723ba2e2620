// The project page's member lists at ORV_BENCH_ROWS rows (default 10,000),
// each against a plain
// QListView over the same names: the members tab's cards, the activity feed
// (its first pass and every further pass to the end), and the member
// picker's two panes in members mode. Time to shown, one scroll through, and
// how many row widgets exist at the end.
#include <tests/projects/members/membersfixture.h>

#include <projects/members/cprojectdynamicpage.h>
#include <projects/members/cpromemberswidget.h>
#include <projects/members/cxmcyglwidget.h>
#include <projects/members/cxmitemselectwidget.h>

#include <projects/currentproject.h>
#include <widgets/datawidgets/pickers/cselectlistwidget.h>
#include <widgets/datawidgets/pickers/cselecttreewidget.h>
#include <widgets/lists/clistwidget.h>

#include "benchsupport.h"

#include <QApplication>
#include <QListWidget>
#include <QScrollArea>
#include <QTreeWidget>

#include <cstdio>

using namespace memberstest;

namespace {

constexpr qint64 kProject = 7001;
constexpr qint64 kFirstPerson = 300000;

// The project's own user comes first and the loop starts at 1, so the total matches `rows`: 10,000
// gives that user plus ids 300001 to 309999. A count below 1 still yields the one user.
QList<Member> manyMembers(int rows)
{
    QList<Member> members {{servicetest::kUserId, QStringLiteral("周建国"), 1}};
    for (int i = 1; i < rows; ++i)
        members << Member {kFirstPerson + i, QStringLiteral("成员%1").arg(i)};
    return members;
}

// Keeps the members' order, so the plain list shows the same texts row for row.
QStringList names(const QList<Member> &members)
{
    QStringList out;
    for (const Member &m : members)
        out << m.name;
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = orvbench::rows();
    servicetest::ServiceFixture service;
    if (!service.start(servicetest::Unscripted::FailedEnvelope))
        return 1;
    const QList<Member> members = manyMembers(rows);
    // The project with all its members goes into the cache before any widget exists; the parts
    // below rely on it, so a failure ends the run here.
    if (!cacheProject(service, projectMap(kProject, servicetest::kUserId, {}, members)))
        return 1;
    setCurrentProjectId(kProject);
    const QStringList texts = names(members);

    // The members tab.
    {
        // Each part has a block of its own: its widgets are destroyed at the closing brace and do
        // not weigh on the next part's figures.
        CProMembersWidget tab;
        tab.setProjectId(kProject);
        tab.resize(900, 700);
        orvbench::showBeside(QStringLiteral("project members tab"), texts, QSize(900, 700), [&tab, rows] {
            tab.show();
            // Calls the handler for the project's details directly, since the project is already
            // cached.
            tab.onResponseGetProjectDetial(kProject);
            // Knowing all members is not enough, as the cards may come later; the loop also waits
            // for the first card, but not for one per member.
            while (tab.memberCount() < rows || tab.cardCount() == 0)
                QCoreApplication::processEvents();
            return tab.area();
        });
        std::printf("project members tab: %d cards\n", tab.cardCount());
    }

    // The activity feed: 10,000 records in the cache.
    {
        QVariantList list;
        // Records run from newest to oldest, ten minutes apart, and 50 people take turns. Record i
        // = 61 gets id 62, person 300011 and a time 36,600 s before 18:00, which is 07:50:00. The
        // qint64 factor keeps the seconds from overflowing an int at very large row counts.
        for (int i = 0; i < rows; ++i)
            list << QVariantMap {{"id", i + 1}, {"belongToResId", kFirstPerson + i % 50},
                {"personName", QStringLiteral("成员%1").arg(i % 50)},
                {"descript", QStringLiteral("完成了任务「巡检 %1」").arg(i)},
                {"createTime",
                    QDateTime(QDate(2026, 12, 17), QTime(18, 0))
                        .addSecs(-qint64(i) * 600)
                        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}};
        service.answer(kProcessPath,
            servicetest::ServiceFixture::json(
                QVariantMap {{"behSummaryBeanList", QVariantMap {{"count", rows}, {"list", list}}}}));
        CProjectDynamicPage tab;
        tab.resize(900, 700);
        tab.show();
        tab.setProjectId(kProject);
        QSignalSpy process(CProjectManager::instance(), &CProjectManager::signal_response_getprojectprocess);
        // The scripted reply is a fixed body with all `rows` records, whatever range the arguments
        // here ask for.
        CProjectManager::instance()->GetProjectProcess(kProject, 0, 999);
        if (!process.wait(60000))
            return 1;
        const orvbench::ListTiming plain
            = orvbench::showBeside(QStringLiteral("project activity feed"), texts, QSize(900, 700), [&tab] {
                  // Waits for the first pass only, while the plain list beside it holds every
                  // name.
                  while (tab.recordRowCount() < CProjectDynamicPage::kRowsPerPass)
                      QCoreApplication::processEvents();
                  return tab.list();
              });
        QElapsedTimer timer;
        timer.start();
        // Ten more passes, as ten reaches of the bottom would bring them.
        for (int pass = 2; pass <= 11; ++pass) {
            tab.onReachedBottom();
            while (tab.recordRowCount() < pass * CProjectDynamicPage::kRowsPerPass)
                QCoreApplication::processEvents();
        }
        orvbench::report(
            "project activity feed: ten more passes", rows, orvbench::elapsedMs(timer), plain.shownMs);
    }

    // The member picker in members mode: the project's members picked, the
    // same people as candidates.
    {
        // Made from the same members, so every picked person also appears among the candidates
        // under the same id.
        QVariantList people;
        for (const Member &m : members)
            people << QVariantMap {{"id", m.id}, {"name", m.name}};
        service.answer(kPickerPath,
            servicetest::ServiceFixture::json(QVariantMap {{"companys",
                QVariantList {QVariantMap {
                    {"id", 3001}, {"name", QStringLiteral("远景建设集团")}, {"memlist", people}}}}}));
        CXmCyglWidget dialog;
        // Must be listening before setProject, which sets off the loading that the wait below
        // depends on.
        QSignalSpy picker(CProjectManager::instance(), &CProjectManager::signal_response_getxmablemembers);
        dialog.setProject(kProject, false);
        if (!picker.wait(60000))
            return 1;
        orvbench::showBeside(
            QStringLiteral("project member picker, picked pane"), texts, QSize(900, 700), [&] {
                dialog.show();
                // The picked pane counts as filled only when every member's id is selected.
                while (dialog.picker()->selectedIds().size() < rows)
                    QCoreApplication::processEvents();
                return dialog.picker()->pickedList();
            });
        CSelectTreeWidget *tree = dialog.picker()->sourceTree();
        // Every group opened, laid out and painted, then scrolled through.
        QElapsedTimer opened;
        // The dialog is already on show by now, so this time covers opening the groups and not
        // building the picker.
        opened.start();
        orvbench::CountedPart counted("project member picker, candidates: every group opened");
        tree->expandAll();
        // repaint() paints at once instead of queueing an update, which puts the painting inside
        // the measured stretch.
        tree->repaint();
        orvbench::settle();
        counted.finish();
        const double openMs = orvbench::elapsedMs(opened);
        const orvbench::ScrollTiming treeScroll = orvbench::scrollThrough(tree);
        // The tree is timed by hand rather than through showBeside, so its baseline is measured
        // separately here; it serves both the opening time and the worst scroll step.
        const orvbench::ListTiming plain = orvbench::plainList(texts, QSize(900, 700));
        orvbench::report(
            "project member picker, candidates: every group opened", rows, openMs, plain.shownMs);
        orvbench::report("project member picker, candidates: worst scroll step", rows, treeScroll.worstStepMs,
            plain.scroll.worstStepMs);
        CSelectListWidget *list = dialog.picker()->pickedList();
        // Read after the tree has been scrolled through, so row widgets made on the way and still
        // alive are counted too.
        std::printf("project member picker: %d row widgets in both panes\n",
            tree->memberWidgetCount() + list->rowWidgetCount());
    }
    return 0;
}
