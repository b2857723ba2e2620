// The store's records a notification list does not show yet, in key order,
// whether the page brought older or newer records, one among those shown,
// or the store began again.
#include <contacts/unshownrecords.h>
#include <support/testregistry.h>

#include <QtTest>

namespace {

// Builds a store or a shown list from bare keys. QMap sorts by key and keeps one entry per key, so
// the order in a row does not matter and a key given twice counts once. The value is only the key
// narrowed to int, filler that no expected result names.
QMap<qint64, int> mapOf(const QList<qint64> &keys)
{
    QMap<qint64, int> map;
    for (qint64 key : keys)
        map.insert(key, int(key));
    return map;
}

} // namespace

class TestUnshownRecords : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs this with the slot of the same name without the _data suffix, so renaming one
    // means renaming the other.
    void everyRecordNotShownIsFound_data();
    void everyRecordNotShownIsFound();
};

void TestUnshownRecords::everyRecordNotShownIsFound_data()
{
    QTest::addColumn<QList<qint64>>("shown");
    QTest::addColumn<QList<qint64>>("records");
    QTest::addColumn<QList<qint64>>("unshown");
    QTest::newRow("nothing shown") << QList<qint64>() << QList<qint64> {5, 7} << QList<qint64> {5, 7};
    // Keys on both sides give an empty list, not a repeat of what is shown.
    QTest::newRow("nothing new") << QList<qint64> {5, 7} << QList<qint64> {5, 7} << QList<qint64>();
    QTest::newRow("an older page") << QList<qint64> {10, 11, 12} << QList<qint64> {1, 2, 10, 11, 12}
                                   << QList<qint64> {1, 2};
    QTest::newRow("newer notices") << QList<qint64> {10, 11, 12} << QList<qint64> {10, 11, 12, 20}
                                   << QList<qint64> {20};
    QTest::newRow("older and newer") << QList<qint64> {10, 12} << QList<qint64> {3, 10, 12, 13}
                                     << QList<qint64> {3, 13};
    // Key 10 has left the store and 30 has come. Only 30 is expected, since a shown key that the
    // store lost is not an unshown record.
    QTest::newRow("the store began again")
        << QList<qint64> {10, 11, 12} << QList<qint64> {11, 12, 30} << QList<qint64> {30};
    // Key 11 lies between the shown 10 and 12, so looking only below the lowest and above the
    // highest shown key would miss it.
    QTest::newRow("a record among those shown")
        << QList<qint64> {10, 12} << QList<qint64> {10, 11, 12} << QList<qint64> {11};
    // Both sides hold three keys, so equal counts do not mean that nothing is new: 11 went and 14
    // came.
    QTest::newRow("the store began again without a record shown")
        << QList<qint64> {10, 11, 13} << QList<qint64> {10, 13, 14} << QList<qint64> {14};
    // Count and highest key are the same on both sides, three keys ending at 13, yet 9 has taken
    // the place of 10 and must be found.
    QTest::newRow("the lowest shown dropped for a lower one")
        << QList<qint64> {10, 11, 13} << QList<qint64> {9, 11, 13} << QList<qint64> {9};
    // With no records the result is empty, whatever is still shown.
    QTest::newRow("the store emptied") << QList<qint64> {10, 11} << QList<qint64>() << QList<qint64>();
}

void TestUnshownRecords::everyRecordNotShownIsFound()
{
    QFETCH(QList<qint64>, shown);
    QFETCH(QList<qint64>, records);
    QFETCH(QList<qint64>, unshown);
    // The store's records go first and the shown ones second. Both maps have the same type, so the
    // compiler would accept them swapped, and "an older page" would then no longer yield 1 and 2.
    // QCOMPARE on lists also checks the order, which holds the result to ascending keys.
    QCOMPARE(unshownRecords(mapOf(records), mapOf(shown)), unshown);
}

ORV_TEST_CLASS(TestUnshownRecords);
#include "tst_unshownrecords.moc"
