// Sorting a document list by a column: folders stay ahead in the title
// column, numbers (the number column, dates, sizes) sort by value.
#include <data/documents/documentsort.h>
#include <support/testregistry.h>

#include <QDateTime>
#include <QListWidget>
#include <QtTest>

namespace {

// Fills a list widget with rows, sorts it by a column and compares the order of the titles. fill
// stores each value under its own role, sortListWidgetItems orders the items, and titles reads the
// result back. The keys behind the order are also checked directly, without a widget. Row's
// defaults let a test give only the titles when the other values do not matter.
struct Row
{
    Row(const char *title, int type = 2, qint64 number = 0, QDateTime date = {}, qint64 size = 0,
        const char *text = "")
        : title(QString::fromUtf8(title))
        , type(type)
        , number(number)
        , date(std::move(date))
        , size(size)
        , text(QString::fromUtf8(text))
    {
    }

    QString title;
    int type;
    qint64 number;
    QDateTime date;
    qint64 size;
    QString text;
};

void fill(QListWidget &list, const QList<Row> &rows)
{
    list.clear();
    for (const Row &row : rows) {
        // Creating the item with the list as parent appends it and hands it over, so the list
        // deletes it on clear() or in its destructor.
        auto *item = new QListWidgetItem(&list);
        item->setData(documentsort::TitleRole, row.title);
        item->setData(documentsort::TypeRole, row.type);
        item->setData(documentsort::NumberRole, row.number);
        item->setData(documentsort::DateRole, row.date);
        item->setData(documentsort::SizeRole, row.size);
        item->setData(documentsort::TextRole, row.text);
    }
}

QStringList titles(const QListWidget &list)
{
    QStringList result;
    // Reads the title role and not the item's text, since sorting leaves something other than the
    // title there: otherColumnsGiveEmptyKeys finds it empty.
    for (int i = 0; i < list.count(); ++i)
        result.append(list.item(i)->data(documentsort::TitleRole).toString());
    return result;
}

QDateTime at(qint64 ms)
{
    // UTC keeps the dates the same in whatever time zone the test runs.
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

} // namespace

class TestDocumentSort : public QObject
{
    Q_OBJECT

private slots:
    void sortsByColumn_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("title ascending, folders first") << 0 << true << QStringList {"b", "c", "a"};
        // The rows b and c have type 0 and a has type 2. Reversing the order swaps b and c, but a
        // stays last.
        QTest::newRow("title descending, folders first") << 0 << false << QStringList {"c", "b", "a"};
        // The numbers are b 10, a 9 and c -5, so a negative value has to come first as well.
        QTest::newRow("number: 9 before 10") << 1 << true << QStringList {"c", "a", "b"};
        QTest::newRow("number descending") << 1 << false << QStringList {"b", "a", "c"};
        QTest::newRow("date: by time, not by text") << 2 << true << QStringList {"a", "c", "b"};
        QTest::newRow("size: 9 before 10 before 20 GB") << 3 << true << QStringList {"a", "b", "c"};
        QTest::newRow("size descending") << 3 << false << QStringList {"c", "b", "a"};
        QTest::newRow("text") << 4 << true << QStringList {"c", "b", "a"};
    }

    void sortsByColumn()
    {
        QFETCH(int, column);
        QFETCH(bool, ascending);
        QFETCH(QStringList, expected);
        QListWidget list;
        // Dates 9 ms, 1e12 ms (2001) and 99 ms after 1970: as unpadded text 99 would follow 1000000000000.
        fill(list,
            {{"b", 0, 10, at(1000000000000), 10, "y"}, {"a", 2, 9, at(9), 9, "z"},
                {"c", 0, -5, at(99), Q_INT64_C(20000000000), "x"}});
        sortListWidgetItems(&list, column, ascending);
        QCOMPARE(titles(list), expected);
    }

    void otherColumnsGiveEmptyKeys()
    {
        QListWidget list;
        // Columns 0 to 4 have a key, 5 does not. The rows need only titles, as none of their
        // values may reach the key.
        fill(list, {{"b"}, {"a"}});
        sortListWidgetItems(&list, 5, true);
        for (int i = 0; i < list.count(); ++i)
            QVERIFY(list.item(i)->text().isEmpty());
        QListWidget empty;
        sortListWidgetItems(&empty, 0, true);
        QCOMPARE(empty.count(), 0);
    }

    void keysHaveTheirForm()
    {
        // Plays the part of an item: it answers for type and title and returns an invalid variant
        // for any other role.
        const auto data = [](int role) -> QVariant {
            if (role == documentsort::TypeRole)
                return 0;
            if (role == documentsort::TitleRole)
                return QStringLiteral("报告");
            return QVariant();
        };
        // The digit in front is the folder's rank, padded to six characters. It is 0 when
        // ascending and 1 when descending, because the reversed order puts the larger key first
        // and the folder must lead both times.
        QCOMPARE(documentsort::sortKey(data, 0, true), QStringLiteral("     0-报告"));
        QCOMPARE(documentsort::sortKey(data, 0, false), QStringLiteral("     1-报告"));
        QVERIFY(documentsort::numberKey(-1) < documentsort::numberKey(0));
        QVERIFY(documentsort::numberKey(9) < documentsort::numberKey(10));
        // The two largest values differ only in their last digit, so a key that overflowed or lost
        // precision would fail here.
        QVERIFY(documentsort::numberKey(std::numeric_limits<qint64>::max() - 1)
            < documentsort::numberKey(std::numeric_limits<qint64>::max()));
    }
};

ORV_TEST_CLASS(TestDocumentSort);
#include "tst_documentsort.moc"
