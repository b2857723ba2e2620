// The big lists of sales management against a plain QListView over the same
// rows (10,000, or ORV_BENCH_ROWS): a customer list page holding that many
// customers, the work statistics table (its 18-column row, the widest), the
// import check dialog with that many duplicate rows and the assignment tree
// with that many members in ten departments. Times from filling to shown,
// and one scroll.
#include <core/records/salepagerecords.h>
#include <crm/sales/ckhsjcfwidget.h>
#include <crm/sales/csalesmembertree.h>
#include <crm/sales/khfpwidget.h>
#include <crm/sales/lists/cxsgltables.h>
#include <crm/sales/statistics/cstatisticstables.h>
#include <widgets/lists/clistwidget.h>

#include "benchsupport.h"

#include <QApplication>
#include <QListWidget>
#include <QTableView>

namespace {

const int kCustomers = orvbench::rows();
const int kDuplicates = kCustomers;
const int kMembers = orvbench::rows();
constexpr int kDepartments = 10;

QVariantMap customerMap(int i)
{
    return {{"id", 100000 + i}, {"name", QStringLiteral("苏州恒通机电有限公司%1").arg(i)},
        {"phone", QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0'))},
        {"channel", QStringLiteral("展会")}, {"provinceName", QStringLiteral("江苏省")},
        {"ersonLiable", QStringLiteral("林雨桐")},
        {"address", QStringLiteral("苏州市工业园区星湖街%1号").arg(i)}, {"createDate", "1752969600000"}};
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QList<SaleCustomerBean> customers;
    QStringList names;
    QVariantList rows;
    for (int i = 0; i < kCustomers; ++i) {
        SaleCustomerBean customer;
        customer.fromMap(customerMap(i));
        customers << customer;
        names << customer.name;
        if (i < kDuplicates)
            rows << customerMap(i);
    }

    // A sales table with every customer on one page: rows for the view only.
    CXsglWcjkhlbTable table;
    table.resize(1100, 700);
    table.show();
    orvbench::settle();
    const orvbench::ListTiming plain
        = orvbench::showBeside(QStringLiteral("sales table"), names, QSize(900, 700), [&] {
              SaleCustomerPage all;
              all.count = kCustomers;
              all.list = customers;
              table.showCustomers(all);
              return table.list();
          });
    std::printf("sales table: %d row widgets\n", table.rowWidgetCount());

    // Paging: the next 30 customers replace the shown 30.
    SaleCustomerPage first;
    first.count = kCustomers;
    first.list = customers.mid(0, 30);
    SaleCustomerPage second = first;
    second.list = customers.mid(30, 30);
    table.showCustomers(first);
    orvbench::settle();
    QElapsedTimer timer;
    timer.start();
    table.showCustomers(second);
    orvbench::settle();
    orvbench::report(
        "sales table: the next page of 30", kCustomers, orvbench::elapsedMs(timer), plain.shownMs);

    // The work statistics: 10,000 rows of 18 columns, widgets for the view.
    QList<ChannelStatBean> statistics;
    QStringList people;
    for (int i = 0; i < kCustomers; ++i) {
        ChannelStatBean row;
        row.ersonLiable = QStringLiteral("销售员%1").arg(i, 5, 10, QLatin1Char('0'));
        row.channelName = QStringLiteral("展会");
        row.departmentName = QStringLiteral("销售一部");
        row.memberId = 9000000 + i;
        row.effectiveNum = i % 7;
        row.invalidNum = i % 3;
        row.totalNum = i % 11;
        statistics << row;
        people << row.ersonLiable;
    }
    CXsglGztjlbTable work;
    work.resize(1100, 700);
    work.show();
    orvbench::settle();
    orvbench::showBeside(QStringLiteral("sales work statistics, 18 columns"), people, QSize(900, 700), [&] {
        work.showRecords(statistics, kCustomers);
        while (!work.isSettled())
            QCoreApplication::processEvents();
        return work.list();
    });
    std::printf("sales work statistics: %d widgets in the view\n",
        int(work.list()->viewport()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size()));

    // The import check dialog with its duplicate rows.
    CKhsjcfWidget check;
    orvbench::showBeside(
        QStringLiteral("sales import check"), names.mid(0, kDuplicates), QSize(900, 700), [&] {
            check.setData(1, {{"code", 411}, {"data", rows}});
            check.show();
            return check.list();
        });

    // The assignment tree: ten departments of a thousand members each.
    QList<SaleDepartmentBean> departments;
    QStringList members;
    for (int d = 0; d < kDepartments; ++d) {
        SaleDepartmentBean department;
        department.departmentId = 800 + d;
        department.departmentName = QStringLiteral("销售%1部").arg(d + 1);
        department.memberId = 9000000 + d * kMembers;
        for (int m = 0; m < kMembers / kDepartments; ++m) {
            PersonBean person;
            person.id = 1000000 + d * kMembers + m;
            person.pname = QStringLiteral("销售员%1").arg(person.id);
            person.spareVal = QString::number(9000000 + d * kMembers + m);
            department.personList << person;
            members << person.pname;
        }
        departments << department;
    }
    khfpWidget assign;
    orvbench::showBeside(QStringLiteral("sales assignment tree"), members, QSize(900, 700), [&] {
        assign.tree()->setItems(khfpWidget::treeItems(departments));
        assign.tree()->expandAll();
        assign.show();
        return assign.tree();
    });
    return 0;
}
