// Rows sorted by collation keys come in the order QListWidget::sortItems
// gives plain rows of the same texts, in both directions, alone or among
// plain rows; a row given a new sort text moves with it.
#include <support/testregistry.h>
#include <widgets/lists/sortkeyitem.h>

#include <QListWidget>
#include <QtTest>

namespace {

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
        if (keyed && (!mixed || i % 2 == 0))
            list.addItem(new SortKeyItem(texts.at(i)));
        else
            list.addItem(new QListWidgetItem(texts.at(i)));
    }
}

} // namespace

class TestSortKeyItem : public QObject
{
    Q_OBJECT
private slots:
    void keyedRowsSortAsPlainRows_data();
    void keyedRowsSortAsPlainRows();
    void aNewSortTextMovesTheRow();
};

void TestSortKeyItem::keyedRowsSortAsPlainRows_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("names") << QStringList {QStringLiteral("王磊"), QStringLiteral("李娜"),
        QStringLiteral("张伟"), QStringLiteral("陈思远"), QStringLiteral("林雨桐"), QStringLiteral("Anna"),
        QStringLiteral("bob")};
    QTest::newRow("groups and names") << QStringList {QStringLiteral("     0_王磊"),
        QStringLiteral("     1_"), QStringLiteral("     0_李娜"), QStringLiteral("     0_"),
        QStringLiteral("     0_张伟"), QStringLiteral("     0_李娜")};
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
    moved->setSortText(QStringLiteral("e"));
    list.sortItems();
    QCOMPARE(list.row(moved), 2);
    QCOMPARE(moved->text(), QStringLiteral("e"));
}

ORV_TEST_CLASS(TestSortKeyItem);
#include "tst_sortkeyitem.moc"
