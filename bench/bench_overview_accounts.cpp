// The project overview's account totals tab with 10,000 entries
// (ORV_BENCH_ROWS) of one project against a plain QListView over the same rows: the list answer
// taken into the manager's cache and the tab's rows built and shown, then
// scrolled through; a second answer replacing every row.
#include <core/serviceurls.h>
#include <data/business/cexpensemanager.h>
#include <finance/accounts/czmtjwidget.h>
#include <support/loopbackserver.h>
#include <widgets/lists/clistwidget.h>

#include "benchsupport.h"

#include <QApplication>
#include <QSignalSpy>

namespace {

// Read from the environment once, before main runs, so the answer, the report and the exit check
// share one count.
const int kEntries = orvbench::rows();
constexpr qint64 kProject = 4000001;

// Builds the rows from remainders so that a run repeats exactly. For i = 100 the code is T00004
// (100 % 3 = 1), the money (3 + 1) * 12.5 = 50 and the date 2026-11-17. The 28-day cycle keeps
// every day number valid for the month.
QVariantList entries()
{
    const char *codes[] = {"T00003", "T00004", "T00005"};
    QVariantList list;
    for (int i = 0; i < kEntries; ++i)
        list << QVariantMap {{"id", 9100000 + i}, {"taskId", kProject}, {"recordType", codes[i % 3]},
            {"accountMoney", (i % 97 + 1) * 12.5},
            {"accountDate", QStringLiteral("2026-11-%1").arg(i % 28 + 1)},
            {"createName", QStringLiteral("成员%1").arg(i % 40)},
            {"consumptionName", QStringLiteral("差旅")}};
    return list;
}

// Counts direct children of the viewport only; widgets nested inside a row would inflate the
// figure.
int rowWidgets(const CZMTJWidget &tab)
{
    return tab.list()->viewport()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size();
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication, which picks its platform plugin while it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    orvtest::LoopbackServer server;
    const QString base = server.listen();
    if (base.isEmpty())
        return 1;
    ServiceUrls::build(base);
    server.setDefaultAnswer(orvtest::Answer::envelope(200));
    const QVariantList rows = entries();
    server.route("POST", QStringLiteral("/tc/taskStctisticsService/listAccountRecord"),
        orvtest::Answer::envelope(200, QVariantMap {{"list", rows}}));

    CZMTJWidget tab;
    tab.resize(660, 560);
    tab.show();
    // The spy exists before the project is set, so an answer that follows cannot slip past it.
    QSignalSpy listed(CExpenseManager::instance(), &CExpenseManager::signal_accountlist);
    tab.setProjectId(kProject);
    if (!listed.wait(30000))
        return 1;
    QStringList texts;
    for (const QVariant &row : rows)
        texts << row.toMap().value("createName").toString();
    const orvbench::ListTiming plain
        = orvbench::showBeside(QStringLiteral("account totals"), texts, QSize(660, 560), [&tab] {
              while (tab.rebuildPending())
                  QCoreApplication::processEvents();
              return tab.list();
          });
    std::printf("account totals: %d widgets in the view\n", rowWidgets(tab));

    CExpenseManager::instance()->requestListAccountRecordOutline(kProject);
    if (!listed.wait(30000))
        return 1;
    // Started only once the second answer has been announced, which leaves the request and its
    // transport out of the figure.
    QElapsedTimer timer;
    timer.start();
    while (tab.rebuildPending())
        QCoreApplication::processEvents();
    orvbench::settle();
    orvbench::report(
        "account totals: replaced by a second answer", kEntries, orvbench::elapsedMs(timer), plain.shownMs);
    // A list that lost or doubled rows fails the run, whatever its times were.
    return tab.list()->count() == kEntries ? 0 : 1;
}
