/*
 * Checks the row of boxes that chooses a period: a kind box, a year box and a month box. The kind
 * decides which of the other two are shown and which parts period() fills in, and a change of a
 * box is passed on as one signal. Most cases give the filter a fixed day so that box contents are
 * known; one leaves the day out and compares with the current day at UTC+8 under several machine
 * time zones.
 */
#include <support/machinezone.h>
#include <support/testregistry.h>
#include <widgets/filters/cperiodfilter.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

class TestPeriodFilter : public QObject
{
    Q_OBJECT
private slots:
    void boxesAreFilledFromToday();
    void todayIsTheServicesDay_data();
    void todayIsTheServicesDay();
    void kindChoosesBoxesAndPeriod_data();
    void kindChoosesBoxesAndPeriod();
    void everyChangeSignalsOnce();
    void pageBoxStandsBeforeTheYear();
};

namespace {

// The place in the list is the kind: 0 for all time, 1 for a year, 2 for a month.
const QStringList kTexts {QStringLiteral("全部数据"), QStringLiteral("年度数据"), QStringLiteral("月度数据")};

} // namespace

void TestPeriodFilter::boxesAreFilledFromToday()
{
    CPeriodFilter filter(kTexts, CPeriodFilter::Together, nullptr, QDate(2026, 4, 9));
    QCOMPARE(filter.kindBox()->count(), 3);
    QCOMPARE(filter.kindBox()->itemText(2), QStringLiteral("月度数据"));
    QCOMPARE(filter.kindBox()->itemData(2).toInt(), 2);
    // The years run from today's back to 2010, newest first: 17 entries, with 2026 at index 0 and
    // 2010 at index 16.
    QCOMPARE(filter.yearBox()->count(), 2026 - 2010 + 1);
    QCOMPARE(filter.yearBox()->itemText(0), QStringLiteral("2026年"));
    QCOMPARE(filter.yearBox()->itemData(filter.yearBox()->count() - 1).toInt(), 2010);
    QCOMPARE(filter.monthBox()->count(), 12);
    QCOMPARE(filter.monthBox()->currentText(), QStringLiteral("4月"));
    QCOMPARE(filter.kind(), 0);
    QVERIFY(filter.yearBox()->isHidden());
    QVERIFY(filter.monthBox()->isHidden());
    // All time is the same as a period that was never filled in.
    QCOMPARE(filter.period(), CPeriodFilter::Period());
}

void TestPeriodFilter::todayIsTheServicesDay_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("a day behind") << QByteArray(orvtest::kDayBehindZone);
    QTest::newRow("New York") << QByteArray("America/New_York");
    // In this POSIX form the sign is turned round: minus 14 is fourteen hours ahead of UTC.
    QTest::newRow("UTC+14") << QByteArray("XXX-14");
    QTest::newRow("Shanghai") << QByteArray("Asia/Shanghai");
}

// Without a day given, the boxes open on the service's year and month: on a
// month's first day at UTC+8 a machine behind it is still in the month before.
void TestPeriodFilter::todayIsTheServicesDay()
{
    QFETCH(QByteArray, zone);
    const orvtest::MachineZone machine(zone);
    const QDate today = orvtest::dayAtUtc8Now();
    CPeriodFilter filter(kTexts, CPeriodFilter::Together);
    // The day is read before and after the filter is built. If midnight fell between the two, the
    // filter may have seen either day and nothing can be compared.
    if (orvtest::dayAtUtc8Now() != today)
        QSKIP("the service's day changed during the case");
    QCOMPARE(filter.yearBox()->itemData(0).toInt(), today.year());
    QCOMPARE(filter.monthBox()->currentData().toInt(), today.month());
}

void TestPeriodFilter::kindChoosesBoxesAndPeriod_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("yearShown");
    QTest::addColumn<bool>("monthShown");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    // A year or month of 0 says that the period does not have that part.
    QTest::newRow("all time") << 0 << false << false << 0 << 0;
    QTest::newRow("a year") << 1 << true << false << 2025 << 0;
    QTest::newRow("a month") << 2 << true << true << 2025 << 7;
}

void TestPeriodFilter::kindChoosesBoxesAndPeriod()
{
    QFETCH(int, kind);
    QFETCH(bool, yearShown);
    QFETCH(bool, monthShown);
    QFETCH(int, year);
    QFETCH(int, month);
    CPeriodFilter filter(kTexts, CPeriodFilter::KindApart, nullptr, QDate(2026, 4, 9));
    // Index 1 is 2025, as 2026 comes first, and index 6 is July. The boxes keep these choices
    // while they are hidden, and period() leaves out the parts its kind does not use.
    filter.yearBox()->setCurrentIndex(1);
    filter.monthBox()->setCurrentIndex(6);
    // From a month back to the kind asked, so that every kind also hides.
    filter.kindBox()->setCurrentIndex(2);
    filter.kindBox()->setCurrentIndex(kind);
    // The filter is never shown, so isVisible() would be false for every box; isHidden() tells
    // what the filter itself has set.
    QCOMPARE(filter.yearBox()->isHidden(), !yearShown);
    QCOMPARE(filter.monthBox()->isHidden(), !monthShown);
    QCOMPARE(filter.period().year, year);
    QCOMPARE(filter.period().month, month);
}

void TestPeriodFilter::everyChangeSignalsOnce()
{
    // April chosen, so that choosing January is a change in every month.
    CPeriodFilter filter(kTexts, CPeriodFilter::Together, nullptr, QDate(2026, 4, 9));
    QSignalSpy changed(&filter, &CPeriodFilter::signal_periodChanged);
    // Filled while the signal is being sent, so it shows the state a listener meets and not the
    // one after all is done.
    QVector<bool> yearShownAtSignal;
    connect(&filter, &CPeriodFilter::signal_periodChanged, this,
        [&] { yearShownAtSignal << !filter.yearBox()->isHidden(); });
    filter.kindBox()->setCurrentIndex(1);
    QCOMPARE(changed.count(), 1);
    // The boxes already follow the kind when the page hears of it.
    QCOMPARE(yearShownAtSignal, QVector<bool> {true});
    filter.yearBox()->setCurrentIndex(3);
    filter.monthBox()->setCurrentIndex(0);
    QCOMPARE(changed.count(), 3);
    // A combo box does not report the index it already has.
    filter.kindBox()->setCurrentIndex(1);
    QCOMPARE(changed.count(), 3);
}

void TestPeriodFilter::pageBoxStandsBeforeTheYear()
{
    CPeriodFilter filter(kTexts, CPeriodFilter::KindApart);
    auto *own = new QLabel(QStringLiteral("部门"));
    filter.insertBeforeYear(own);
    auto *row = qobject_cast<QHBoxLayout *>(filter.layout());
    QVERIFY(row);
    QCOMPARE(row->indexOf(own) + 1, row->indexOf(filter.yearBox()));
    // With the kind apart, at least one more layout item stands between the kind box and the
    // page's own widget.
    QVERIFY(row->indexOf(own) > row->indexOf(filter.kindBox()) + 1);
    // The label was made without a parent; inserting it makes it a child of the filter, which then
    // deletes it.
    QCOMPARE(own->parentWidget(), &filter);
}

ORV_TEST_CLASS(TestPeriodFilter);
#include "tst_cperiodfilter.moc"
