// Rows sorted by collation keys come in the order QListWidget::sortItems
// gives plain rows of the same texts, in both directions, alone or among
// plain rows; a row given a new sort text moves with it; rows replacing a
// list's rows come sorted (ties in the order given) or as given, where the
// view was scrolled to.
#include <support/testregistry.h>
#include <widgets/lists/sortkeyitem.h>

#include <QListWidget>
#include <QScrollBar>
#include <QtTest>

#include <algorithm>

namespace {

// Sorting a QListWidget moves its items within the model, so reading item(0) upwards gives the
// texts from top to bottom as they stand after the last sort.
QStringList shownTexts(const QListWidget &list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.item(i)->text();
    return texts;
}

// Every other row keyed (when `mixed`), else every row.
void fill(QListWidget &list, const QStringList &texts, bool keyed, bool mixed)
{
    for (int i = 0; i < texts.size(); ++i) {
        // With `mixed`, rows 0, 2, 4 are keyed and rows 1, 3, 5 plain, so a sort has to compare
        // the two kinds with each other. The list takes ownership of each item added.
        if (keyed && (!mixed || i % 2 == 0))
            list.addItem(new SortKeyItem(texts.at(i)));
        else
            list.addItem(new QListWidgetItem(texts.at(i)));
    }
}

} // namespace

// QtTest runs each private slot as a test, and a slot ending in _data first supplies the rows that
// the test of the same name fetches by column name.
class TestSortKeyItem : public QObject
{
    Q_OBJECT
private slots:
    void keyedRowsSortAsPlainRows_data();
    void keyedRowsSortAsPlainRows();
    void aNewSortTextMovesTheRow();
    void replacedRowsComeInOrderWhereTheViewWas_data();
    void replacedRowsComeInOrderWhereTheViewWas();
};

void TestSortKeyItem::keyedRowsSortAsPlainRows_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("names") << QStringList {QStringLiteral("王磊"), QStringLiteral("李娜"),
        QStringLiteral("张伟"), QStringLiteral("陈思远"), QStringLiteral("林雨桐"), QStringLiteral("Anna"),
        QStringLiteral("bob")};
    // One text comes twice here, and some texts are prefixes of others, as "     0_" is of "
    // 0_李娜".
    QTest::newRow("groups and names") << QStringList {QStringLiteral("     0_王磊"),
        QStringLiteral("     1_"), QStringLiteral("     0_李娜"), QStringLiteral("     0_"),
        QStringLiteral("     0_张伟"), QStringLiteral("     0_李娜")};
    // No expected order is written down, since where 项目10 stands against 项目2 is up to the
    // collation in use. The plain list is the reference.
    QTest::newRow("numbers in names") << QStringList {QStringLiteral("项目10"), QStringLiteral("项目2"),
        QStringLiteral("项目1"), QStringLiteral("项目21"), QStringLiteral("项目2")};
    QTest::newRow("times and day headings")
        << QStringList {QStringLiteral("        2026-12-16 09:30:00"), QStringLiteral("        2026-12-16 3"),
               QStringLiteral("        2026-12-15 23:59:59"), QStringLiteral("        2026-12-16 23:00:01"),
               QStringLiteral("        2026-12-15 3"), QStringLiteral("        ")};
}

void TestSortKeyItem::keyedRowsSortAsPlainRows()
{
    QFETCH(QStringList, texts);
    for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        QListWidget plain;
        fill(plain, texts, false, false);
        plain.sortItems(order);
        // Each set of texts is compared four times: two directions, each with all rows keyed and
        // with every other row keyed.
        for (const bool mixed : {false, true}) {
            QListWidget keyed;
            fill(keyed, texts, true, mixed);
            keyed.sortItems(order);
            QCOMPARE(shownTexts(keyed), shownTexts(plain));
        }
    }
}

void TestSortKeyItem::aNewSortTextMovesTheRow()
{
    QListWidget list;
    auto *moved = new SortKeyItem(QStringLiteral("b"));
    list.addItem(moved);
    list.addItem(new SortKeyItem(QStringLiteral("c")));
    list.addItem(new SortKeyItem(QStringLiteral("d")));
    list.sortItems();
    QCOMPARE(list.row(moved), 0);
    // The text changes while the row sits at 0. After the next sort b, c, d has become c, d, e, so
    // the row is expected at 2.
    moved->setSortText(QStringLiteral("e"));
    list.sortItems();
    QCOMPARE(list.row(moved), 2);
    QCOMPARE(moved->text(), QStringLiteral("e"));
}

void TestSortKeyItem::replacedRowsComeInOrderWhereTheViewWas_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<bool>("asGiven");
    QTest::newRow("ascending") << int(Qt::AscendingOrder) << false;
    QTest::newRow("descending") << int(Qt::DescendingOrder) << false;
    // The order column is not used for this row, as the asGiven branch passes no order on.
    QTest::newRow("in the order given") << int(Qt::AscendingOrder) << true;
}

void TestSortKeyItem::replacedRowsComeInOrderWhereTheViewWas()
{
    QFETCH(int, order);
    QFETCH(bool, asGiven);
    QListWidget list;
    // The view is far too low for 60 rows, which gives the scroll bar a range to stand in the
    // middle of.
    list.resize(200, 300);
    for (int i = 0; i < 60; ++i)
        list.addItem(QString::number(i));
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QScrollBar *bar = list.verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    const int scrolled = bar->value();
    // At position 0 the final check would prove nothing, since a view thrown back to the top would
    // pass it too.
    QVERIFY(scrolled > 0);

    // Texts with ties, each row tagged with its place among those given.
    const QStringList texts {QStringLiteral("乙"), QStringLiteral("b"), QStringLiteral("甲"),
        QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("乙")};
    QVector<SortKeyItem *> rows;
    QVector<int> expected;
    for (int i = 0; i < 60; ++i) {
        // Six texts repeat over 60 rows, so "乙" goes to the rows tagged 0, 5, 6, 11 and so on.
        // Only the tag tells such rows apart.
        auto *row = new SortKeyItem(texts.at(i % texts.size()));
        row->setData(Qt::UserRole, i);
        rows << row;
        expected << i;
    }
    if (asGiven) {
        // A vector of SortKeyItem pointers does not convert to one of QListWidgetItem pointers, so
        // a new vector is built from the range.
        SortKeyItem::replaceRowsInOrder(&list, QVector<QListWidgetItem *>(rows.cbegin(), rows.cend()));
    } else {
        SortKeyItem::replaceRows(&list, rows, Qt::SortOrder(order));
        // The texts in the locale's order (as sortItems compares them),
        // ties as they were given.
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            const int compared = texts.at(a % texts.size()).localeAwareCompare(texts.at(b % texts.size()));
            // Descending turns the comparison round instead of reversing the sorted result, which
            // would also reverse the ties: rows 0 and 5 must stay in that order both ways.
            return order == Qt::AscendingOrder ? compared < 0 : compared > 0;
        });
    }
    // Sixty rows, not 120: the old rows must be gone. The new count equals the old, so the former
    // scroll position still lies within the range.
    QCOMPARE(list.count(), expected.size());
    for (int i = 0; i < list.count(); ++i)
        QCOMPARE(list.item(i)->data(Qt::UserRole).toInt(), expected.at(i));
    QCOMPARE(bar->value(), scrolled);
}

ORV_TEST_CLASS(TestSortKeyItem);
#include "tst_sortkeyitem.moc"
