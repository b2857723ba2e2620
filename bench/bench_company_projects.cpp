// The company project list's department timeline with 10,000 projects (ORV_BENCH_ROWS)
// (every fifth with two sub-projects, a new month every 30 rows), shown and
// scrolled through, then replaced by a second answer, against a plain
// QListView over the same titles.
#include <company/projectlist/cteambmxmpage.h>
#include <core/serviceurls.h>
#include <data/organisation/cdepartmentmanager.h>
#include <support/loopbackserver.h>

#include "benchsupport.h"

#include <QApplication>
#include <QDateTime>
#include <QListWidget>
#include <QSignalSpy>

namespace {

const int kProjects = orvbench::rows();
constexpr qint64 kCompany = 501;

// Builds one answer's projects, newest first. The ids and dates depend only on the index, so two
// calls with different prefixes give the same projects under new titles. The titles are also
// collected when a list is passed; null skips that.
QVariantList projectList(const QString &prefix, QStringList *titles)
{
    QVariantList list;
    const QDateTime start(QDate(2026, 12, 1), QTime(9, 0));
    for (int i = 0; i < kProjects; ++i) {
        const QString title = QStringLiteral("%1%2").arg(prefix).arg(i + 1);
        if (titles)
            *titles << title;
        // The remainders vary the rows: states run 2 to 4, and the days remaining fall from 180 to
        // -119 before repeating, so row 181 has -1. Each row is created one day before the
        // previous one: row 0 on 1 December 2026, row 1 on 30 November.
        QVariantMap project {{"id", QString::number(700000 + i)}, {"title", title}, {"tstate", 2 + i % 3},
            {"important", i % 3}, {"progress", i % 100},
            {"createDate", QString::number(start.addDays(-i).toMSecsSinceEpoch())}, {"endDate", "2027-06-30"},
            {"daysRemaining", QString::number(180 - i % 300)}, {"isGetInto", i % 4 != 0 ? 1 : 0},
            {"managerName", QStringLiteral("负责人%1").arg(i % 50)}};
        if (i % 5 == 0) {
            QVariantList subs;
            // Two ids per index keep sub-projects distinct: project 5 gets 900010 and 900011. They
            // stay clear of the project ids, which start at 700000, for up to 200,000 projects.
            for (int s = 0; s < 2; ++s)
                subs << QVariantMap {{"id", QString::number(900000 + i * 2 + s)},
                    {"title", QStringLiteral("%1 子项目%2").arg(title).arg(s + 1)}, {"isGetInto", 1}};
            project.insert("subProjectList", QVariantMap {{"count", 2}, {"list", subs}});
        }
        list << project;
    }
    return list;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList titles;
    const QVariantList first = projectList(QStringLiteral("项目"), &titles);
    const QVariantList second = projectList(QStringLiteral("新项目"), nullptr);

    orvtest::LoopbackServer server;
    const QString base = server.listen();
    if (base.isEmpty())
        return 1;
    ServiceUrls::build(base);
    server.setDefaultAnswer(orvtest::Answer::envelope(200));
    const QString path = QStringLiteral("/tc/taskService/findProjectBoByDpmId");
    server.route(
        "POST", path, orvtest::Answer::envelope(200, QVariantMap {{"count", kProjects}, {"list", first}}));
    CDepartmentManager *manager = CDepartmentManager::instance();
    // One spy serves both waits below, since each wait succeeds only on a signal that arrives
    // during that wait.
    QSignalSpy answered(manager, &CDepartmentManager::signal_response_getgsxmbmxmlist);

    // The page takes the answer in its slot of the manager's signal: each
    // figure starts at that signal, before the page's slot.
    orvbench::StartAtSignal answer(manager, &CDepartmentManager::signal_response_getgsxmbmxmlist);
    CTeamBmXmPage page;
    page.resize(1100, 800);
    page.show();
    // Armed before the team is set, because that call leads to the request whose answer starts the
    // clock.
    answer.arm("company project timeline: shown");
    page.setTeamId(kCompany);
    if (!answered.wait(60000))
        return 1;
    const orvbench::ListTiming plain = orvbench::showBeside(
        QStringLiteral("company project timeline"), titles, QSize(1100, 800),
        [&page] {
            // Events are pumped until the list holds at least one item per project; with fewer,
            // this loop would not end.
            while (page.list()->count() < kProjects)
                QCoreApplication::processEvents();
            return page.list();
        },
        answer.take());

    // The new answer has to be in place before the page asks again, or the first list would come
    // back.
    server.route(
        "POST", path, orvtest::Answer::envelope(200, QVariantMap {{"count", kProjects}, {"list", second}}));
    answer.arm("company project timeline: replaced");
    page.onResponseSxChanged();
    if (!answered.wait(60000))
        return 1;
    orvbench::StartedFigure replaced = answer.take();
    // The count alone can't tell that the replacement is done, since the old rows already number
    // kProjects; the pending flag covers that case.
    while (page.rebuildPending() || page.list()->count() != kProjects)
        QCoreApplication::processEvents();
    // Settling comes before the counters finish and the clock is read, so its work is part of the
    // figure.
    orvbench::settle();
    replaced.counted->finish();
    // The baseline is the plain view's showing time from the first answer; the plain view is not
    // timed again for the replacement.
    orvbench::report(
        "company project timeline: replaced", kProjects, orvbench::elapsedMs(replaced.clock), plain.shownMs);
    std::printf("company project timeline: %d row widgets\n", page.madeRowCount());
    return 0;
}
