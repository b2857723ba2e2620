// The bookkeeping tab's entry table with 10,000 entries (ORV_BENCH_ROWS) of
// one project against a plain QListView over the same rows: the list answer
// taken into the manager's cache and the table rebuilt and shown, then
// scrolled through; a second answer with every entry changed, rebuilt in
// place.
#include <core/serviceurls.h>
#include <data/business/cexpensemanager.h>
#include <finance/bookkeeping/czmtablewidget.h>
#include <support/loopbackserver.h>
#include <widgets/lists/clistwidget.h>

#include "benchsupport.h"

#include <QApplication>
#include <QDateTime>
#include <QSignalSpy>

#include <cstdio>

namespace {

const int kEntries = orvbench::rows();
constexpr qint64 kProject = 4000041;

QVariantList entries(double factor)
{
    const char *codes[] = {"T00003", "T00004", "T00005"};
    QVariantList list;
    const QDateTime first(QDate(2026, 1, 1), QTime(0, 0));
    for (int i = 0; i < kEntries; ++i) {
        const QDateTime day = first.addDays(i % 330);
        list << QVariantMap {{"id", 9000000 + i}, {"taskId", kProject}, {"recordType", codes[i % 3]},
            {"accountMoney", (i % 97 + 1) * 12.5 * factor}, {"accountDate", day.toMSecsSinceEpoch()},
            {"createDate", day.addSecs(i % 3600).toMSecsSinceEpoch()},
            {"consumptionName", i % 3 == 2 ? QString() : QStringLiteral("交通")},
            {"createName", QStringLiteral("成员%1").arg(i % 40)},
            {"participantNameList", QStringList {QStringLiteral("李娜"), QStringLiteral("王强")}}};
    }
    return list;
}

int rowWidgets(const CZmTableWidget &table)
{
    return table.listWidget()
        ->viewport()
        ->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)
        .size();
}

// The table's own rebuild after the manager's report, as the client does it
// (one rebuild, queued while the table is shown), and what the event loop
// does after it. A function of its own so that an instruction count can be
// taken of it alone (callgrind's --toggle-collect=*rebuildAfterReport*).
Q_NEVER_INLINE bool rebuildAfterReport(CZmTableWidget &table)
{
    const int before = table.rebuildCount();
    if (!orvbench::waitUntil([&table] { return !table.rebuildPending(); }, 30000))
        return false;
    orvbench::settle();
    return table.rebuildCount() == before + 1;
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
    const QString path = QStringLiteral("/tc/taskAccountService/listAccountRecord");
    server.route("POST", path, orvtest::Answer::envelope(200, QVariantMap {{"list", entries(1)}}));

    CExpenseManager *manager = CExpenseManager::instance();
    // The table takes each answer in its slot of the manager's signal: each
    // figure starts at that signal, before the table's slot.
    orvbench::StartAtSignal answer(manager, &CExpenseManager::signal_getxmzmlist);
    CZmTableWidget table;
    table.setProjectId(kProject);
    table.resize(1100, 700);
    table.show();
    QSignalSpy listed(manager, &CExpenseManager::signal_getxmzmlist);
    answer.arm("bookkeeping entries: shown");
    manager->requestListAccountRecord(kProject, 0, 0, QDate(), QDate());
    if (!listed.wait(30000))
        return 1;
    orvbench::StartedFigure shown = answer.take();
    QStringList texts;
    for (const QVariant &entry : entries(1))
        texts << entry.toMap().value("createName").toString();
    const orvbench::ListTiming plain = orvbench::showBeside(
        QStringLiteral("bookkeeping entries"), texts, QSize(1100, 700),
        [&table] {
            rebuildAfterReport(table);
            return table.listWidget();
        },
        std::move(shown));
    std::printf("bookkeeping entries: %d widgets in the view\n", rowWidgets(table));

    server.route("POST", path, orvtest::Answer::envelope(200, QVariantMap {{"list", entries(2)}}));
    answer.arm("bookkeeping entries: every entry changed, rebuilt in place");
    manager->requestListAccountRecord(kProject, 0, 0, QDate(), QDate());
    if (!listed.wait(30000))
        return 1;
    orvbench::StartedFigure rebuilt = answer.take();
    if (!rebuildAfterReport(table))
        return 1;
    rebuilt.counted->finish();
    orvbench::report("bookkeeping entries: every entry changed, rebuilt in place", kEntries,
        orvbench::elapsedMs(rebuilt.clock), plain.shownMs);
    return table.listWidget()->count() == kEntries ? 0 : 1;
}
