// The project overview's account totals tab with 10,000 entries of one
// project against a plain QListView over the same rows: the list answer
// taken into the manager's cache and the tab's rows built and shown, then
// scrolled through; a second answer replacing every row.
#include <company/accounts/czmtjwidget.h>
#include <core/serviceurls.h>
#include <data/cexpensemanager.h>
#include <support/loopbackserver.h>
#include <widgets/clistwidget.h>

#include "benchviews.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <cstdio>

namespace {

constexpr int kEntries = 10000;
constexpr qint64 kProject = 4000001;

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

int rowWidgets(const CZMTJWidget &tab)
{
    int made = 0;
    for (int i = 0; i < tab.list()->count(); ++i)
        made += tab.rowWidget(i) ? 1 : 0;
    return made;
}

} // namespace

int main(int argc, char **argv)
{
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
    QSignalSpy listed(CExpenseManager::instance(), &CExpenseManager::signal_accountlist);
    tab.setProjectId(kProject);
    if (!listed.wait(30000))
        return 1;
    QElapsedTimer timer;
    timer.start();
    while (tab.rebuildPending())
        QCoreApplication::processEvents();
    const qint64 shownMs = timer.elapsed();
    const int madeShown = rowWidgets(tab);
    timer.restart();
    orvbench::scrollThrough(tab.list());
    const qint64 scrollMs = timer.elapsed();
    const int madeScrolled = rowWidgets(tab);

    CExpenseManager::instance()->requestListAccountRecordOutline(kProject);
    if (!listed.wait(30000))
        return 1;
    timer.restart();
    while (tab.rebuildPending())
        QCoreApplication::processEvents();
    const qint64 replacedMs = timer.elapsed();

    QStringList texts;
    for (const QVariant &row : rows)
        texts << row.toMap().value("createName").toString();
    const orvbench::PlainTiming plain = orvbench::plainListTiming(texts, QSize(660, 560));
    std::printf("%d entries: account totals tab built and shown %lld ms (%d row widgets), scrolled through "
                "%lld ms (%d row widgets after), replaced by a second answer %lld ms; "
                "QListView shown %lld ms, scrolled %lld ms\n",
        kEntries, shownMs, madeShown, scrollMs, madeScrolled, replacedMs, plain.shownMs, plain.scrolledMs);
    return tab.list()->count() == kEntries ? 0 : 1;
}
