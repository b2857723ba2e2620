// The customer table of the customer profiles page with 10,000 customers
// against a plain QListView over the same names: time to shown, one scroll
// through, how many row widgets exist, and a rebuild that keeps every row.
#include "benchviews.h"

#include <core/records/customerrecords.h>
#include <crm/profiles/ckhzltablewidget.h>
#include <widgets/clistwidget.h>
#include <widgets/lazyrowwidgets.h>

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

constexpr int kCustomers = 10000;

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QList<TaskCustomerBean> customers;
    QStringList names;
    for (int i = 0; i < kCustomers; ++i) {
        TaskCustomerBean c;
        c.id = 9580001 + i;
        c.taskId = 3000001;
        c.enterpriseName = QStringLiteral("苏州恒通机电有限公司%1").arg(i);
        c.industryId = 9570001 + i % 6;
        c.industryName = QStringLiteral("制造业客户");
        c.pname = QStringLiteral("陈思远");
        CustomerPartyBean contact;
        contact.name = QStringLiteral("林雨桐");
        contact.tex1 = QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0'));
        c.contactsList << contact;
        customers << c;
        names << c.enterpriseName;
    }

    QElapsedTimer timer;
    timer.start();
    CKhzlTableWidget table;
    table.resize(1100, 700);
    table.show();
    table.syncRows(customers);
    QCoreApplication::processEvents();
    const qint64 shownMs = timer.elapsed();
    const int made = table.rowWidgets()->madeCount();
    timer.restart();
    orvbench::scrollThrough(table.listWidget());
    const qint64 scrollMs = timer.elapsed();
    const int madeAfterScroll = table.rowWidgets()->madeCount();

    // New data for the same customers: rows are kept, nothing is rebuilt.
    timer.restart();
    table.syncRows(customers);
    QCoreApplication::processEvents();
    const qint64 refreshMs = timer.elapsed();

    const orvbench::PlainTiming plain = orvbench::plainListTiming(names, QSize(1100, 700));
    std::printf(
        "customer table, %d customers: shown %lld ms (QListView %lld ms), scroll %lld ms (QListView %lld "
        "ms), row widgets %d after showing, %d after scrolling; same data again %lld ms\n",
        kCustomers, static_cast<long long>(shownMs), static_cast<long long>(plain.shownMs),
        static_cast<long long>(scrollMs), static_cast<long long>(plain.scrolledMs), made, madeAfterScroll,
        static_cast<long long>(refreshMs));
    return shownMs < 1000 ? 0 : 1;
}
