// The big lists of sales management against a plain QListView over the same
// rows: a customer list page holding 10,000 customers, the work statistics
// table (its 18-column row, the widest) with 10,000 rows, the import check
// dialog with 1,000 duplicate rows and the assignment tree with 10,000
// members in ten departments. Times from filling to shown, and one scroll.
#include <core/records/salepagerecords.h>
#include <crm/sales/ckhsjcfwidget.h>
#include <crm/sales/csalesmembertree.h>
#include <crm/sales/khfpwidget.h>
#include <crm/sales/lists/cxsgltables.h>
#include <crm/sales/statistics/cstatisticstables.h>
#include <widgets/clistwidget.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QListWidget>
#include <QScrollBar>
#include <QStringListModel>
#include <QTableView>

#include <cstdio>

namespace {

constexpr int kCustomers = 10000;
constexpr int kDuplicates = 1000;
constexpr int kMembers = 10000;
constexpr int kDepartments = 10;

qint64 scrollThrough(QAbstractItemView *view)
{
    QElapsedTimer timer;
    timer.start();
    QScrollBar *bar = view->verticalScrollBar();
    for (int value = 0; value <= bar->maximum(); value += qMax(1, bar->maximum() / 50)) {
        bar->setValue(value);
        QCoreApplication::processEvents();
    }
    return timer.elapsed();
}

QVariantMap customerMap(int i)
{
    return {{"id", 100000 + i}, {"name", QStringLiteral("苏州恒通机电有限公司%1").arg(i)},
        {"phone", QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0'))},
        {"channel", QStringLiteral("展会")}, {"provinceName", QStringLiteral("江苏省")},
        {"ersonLiable", QStringLiteral("林雨桐")},
        {"address", QStringLiteral("苏州市工业园区星湖街%1号").arg(i)}, {"createDate", "1752969600000"}};
}

// Time to show a plain QListView of the same texts, and to scroll it.
void plainList(const QStringList &texts, qint64 &shownMs, qint64 &scrollMs)
{
    QElapsedTimer timer;
    timer.start();
    QStringListModel model(texts);
    QListView plain;
    plain.setModel(&model);
    plain.resize(900, 700);
    plain.show();
    QCoreApplication::processEvents();
    shownMs = timer.elapsed();
    scrollMs = scrollThrough(&plain);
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
    QElapsedTimer timer;
    timer.start();
    CXsglWcjkhlbTable table;
    table.resize(1100, 700);
    SaleCustomerPage all;
    all.count = kCustomers;
    all.list = customers;
    table.show();
    table.showCustomers(all);
    QCoreApplication::processEvents();
    const qint64 pageMs = timer.elapsed();
    const int rowWidgets = table.rowWidgetCount();
    const qint64 pageScrollMs = scrollThrough(table.list());
    qint64 plainMs = 0;
    qint64 plainScrollMs = 0;
    plainList(names, plainMs, plainScrollMs);

    // Paging: the next 30 customers replace the shown 30.
    SaleCustomerPage first;
    first.count = kCustomers;
    first.list = customers.mid(0, 30);
    SaleCustomerPage second = first;
    second.list = customers.mid(30, 30);
    table.showCustomers(first);
    QCoreApplication::processEvents();
    timer.restart();
    table.showCustomers(second);
    QCoreApplication::processEvents();
    const qint64 pagingMs = timer.elapsed();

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
    timer.restart();
    CXsglGztjlbTable work;
    work.resize(1100, 700);
    work.show();
    work.showRecords(statistics, kCustomers);
    while (!work.isSettled())
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const qint64 workMs = timer.elapsed();
    const int workWidgets = work.rowWidgetCount();
    const qint64 workScrollMs = scrollThrough(work.list());
    qint64 plainWorkMs = 0;
    qint64 plainWorkScrollMs = 0;
    plainList(people, plainWorkMs, plainWorkScrollMs);

    // The import check dialog with its duplicate rows.
    timer.restart();
    CKhsjcfWidget check;
    check.setData(1, {{"code", 411}, {"data", rows}});
    check.show();
    QCoreApplication::processEvents();
    const qint64 checkMs = timer.elapsed();
    const qint64 checkScrollMs = scrollThrough(check.list());
    qint64 plainCheckMs = 0;
    qint64 plainCheckScrollMs = 0;
    plainList(names.mid(0, kDuplicates), plainCheckMs, plainCheckScrollMs);

    // The assignment tree: ten departments of a thousand members each.
    QList<SaleDepartmentBean> departments;
    QStringList members;
    for (int d = 0; d < kDepartments; ++d) {
        SaleDepartmentBean department;
        department.departmentId = 800 + d;
        department.departmentName = QStringLiteral("销售%1部").arg(d + 1);
        department.memberId = 9000000 + d * 1000;
        for (int m = 0; m < kMembers / kDepartments; ++m) {
            PersonBean person;
            person.id = 1000000 + d * 1000 + m;
            person.pname = QStringLiteral("销售员%1").arg(person.id);
            person.spareVal = QString::number(9000000 + d * 1000 + m);
            department.personList << person;
            members << person.pname;
        }
        departments << department;
    }
    timer.restart();
    khfpWidget assign;
    assign.tree()->setItems(khfpWidget::treeItems(departments));
    assign.tree()->expandAll();
    assign.show();
    QCoreApplication::processEvents();
    const qint64 treeMs = timer.elapsed();
    const qint64 treeScrollMs = scrollThrough(assign.tree());
    qint64 plainTreeMs = 0;
    qint64 plainTreeScrollMs = 0;
    plainList(members, plainTreeMs, plainTreeScrollMs);

    std::printf("%d customers in a sales table: shown %lld ms (%d row widgets), scrolled %lld ms; "
                "QListView %lld / %lld ms; next page of 30 shown in %lld ms\n",
        kCustomers, pageMs, rowWidgets, pageScrollMs, plainMs, plainScrollMs, pagingMs);
    std::printf(
        "%d rows of 18 columns in the work statistics: shown %lld ms (%d row widgets), scrolled %lld ms; "
        "QListView %lld / %lld ms\n",
        kCustomers, workMs, workWidgets, workScrollMs, plainWorkMs, plainWorkScrollMs);
    std::printf(
        "%d duplicate rows in the check dialog: shown %lld ms, scrolled %lld ms; QListView %lld / %lld ms\n",
        kDuplicates, checkMs, checkScrollMs, plainCheckMs, plainCheckScrollMs);
    std::printf(
        "%d members in the assignment tree: shown %lld ms, scrolled %lld ms; QListView %lld / %lld ms\n",
        kMembers, treeMs, treeScrollMs, plainTreeMs, plainTreeScrollMs);
    return 0;
}
