// The customer table of the customer profiles page with 10,000 customers (ORV_BENCH_ROWS)
// against a plain QListView over the same names: time to shown, one scroll
// through, how many row widgets exist, and a rebuild that keeps every row.
#include <core/records/customerrecords.h>
#include <crm/profiles/ckhzltablewidget.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/lists/lazyrowwidgets.h>

#include "benchsupport.h"

#include <QApplication>

namespace {

const int kCustomers = orvbench::rows();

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

    CKhzlTableWidget table;
    table.resize(1100, 700);
    table.show();
    orvbench::settle();
    const orvbench::ListTiming plain
        = orvbench::showBeside(QStringLiteral("customer table"), names, QSize(1100, 700), [&] {
              table.syncRows(customers);
              return table.listWidget();
          });
    std::printf("customer table: %d row widgets after scrolling\n", table.rowWidgets()->madeCount());

    // New data for the same customers: rows are kept, nothing is rebuilt.
    QElapsedTimer timer;
    timer.start();
    table.syncRows(customers);
    orvbench::settle();
    orvbench::report(
        "customer table: the same data again", kCustomers, orvbench::elapsedMs(timer), plain.shownMs);
    return 0;
}
