/*
 * Holds calendar::monthGrid() to its fixed shape: 42 days in a row, starting on a Monday, each
 * flagged by whether it lies in the month asked for. A data row gives the first cell and the
 * month's length; grid() derives the leading days from these and checks each cell. Month numbers 0
 * and 13 must give an empty list.
 */
#include <support/testregistry.h>
#include <widgets/calendar/calendarhelpers.h>

#include <QtTest>

// The month grid both calendars fill their 42 cells from.
class TestMonthGrid : public QObject
{
    Q_OBJECT
private slots:
    void grid_data();
    void grid();
    void noSuchMonth();
};

void TestMonthGrid::grid_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<QDate>("firstCell");
    QTest::addColumn<int>("length");
    // Leading days come from the month before (its last days), trailing days
    // from the month after (from its 1st), across the year's ends too.
    QTest::newRow("starts Monday: no leading day") << 2019 << 4 << QDate(2019, 4, 1) << 30;
    QTest::newRow("starts Sunday: six leading days") << 2019 << 9 << QDate(2019, 8, 26) << 30;
    QTest::newRow("starts Wednesday") << 2019 << 5 << QDate(2019, 4, 29) << 31;
    QTest::newRow("leap February") << 2020 << 2 << QDate(2020, 1, 27) << 29;
    // No leading days and 28 of its own leave 14 trailing cells: the grid keeps six weeks even
    // where four would do.
    QTest::newRow("common February on a Monday") << 2021 << 2 << QDate(2021, 2, 1) << 28;
    QTest::newRow("March after a leap February") << 2024 << 3 << QDate(2024, 2, 26) << 31;
    QTest::newRow("1900 February (not leap)") << 1900 << 2 << QDate(1900, 1, 29) << 28;
    QTest::newRow("2000 February (leap)") << 2000 << 2 << QDate(2000, 1, 31) << 29;
    QTest::newRow("January: December before") << 2022 << 1 << QDate(2021, 12, 27) << 31;
    QTest::newRow("December: January after") << 2024 << 12 << QDate(2024, 11, 25) << 31;
}

void TestMonthGrid::grid()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QDate, firstCell);
    QFETCH(int, length);
    const QVector<calendar::GridDay> days = calendar::monthGrid(year, month);
    // A failed QCOMPARE returns from the test, so first() below is not reached with an empty list.
    QCOMPARE(days.size(), 42);
    QCOMPARE(days.first().date, firstCell);
    QCOMPARE(days.first().date.dayOfWeek(), 1);
    // For September 2019 the first cell is 26 August, so leading is 6: cells 6 to 35 are the
    // month's and 36 to 41 are 1 to 6 October.
    const int leading = int(firstCell.daysTo(QDate(year, month, 1)));
    int inMonth = 0;
    for (int k = 0; k < 42; ++k) {
        const calendar::GridDay &day = days.at(k);
        QCOMPARE(day.date, firstCell.addDays(k));
        const bool own = k >= leading && k < leading + length;
        QCOMPARE(day.inMonth, own);
        inMonth += day.inMonth ? 1 : 0;
    }
    QCOMPARE(inMonth, length);
    QCOMPARE(days.at(leading).date, QDate(year, month, 1));
    QCOMPARE(days.at(leading + length - 1).date, QDate(year, month, length));
    if (leading > 0)
        QCOMPARE(days.at(leading - 1).date, QDate(year, month, 1).addDays(-1));
    // This needs no check like the one above: at most 6 leading days and 31 own days make 37, so a
    // trailing cell exists in every month.
    QCOMPARE(days.at(leading + length).date, QDate(year, month, 1).addMonths(1));
}

void TestMonthGrid::noSuchMonth()
{
    QVERIFY(calendar::monthGrid(2024, 13).isEmpty());
    QVERIFY(calendar::monthGrid(2024, 0).isEmpty());
}

ORV_TEST_CLASS(TestMonthGrid);
#include "tst_monthgrid.moc"
