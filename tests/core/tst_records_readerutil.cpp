/*
 * Checks the MapReader helpers that records use to pull typed values out of a decoded JSON object.
 * initTestCase() parses one fixture into m_map, and the tests then read it by key through a
 * MapReader of their own. Between them they cover narrowing to 32 bits, dates sent as text or as
 * milliseconds, and what missing or unsuitable values turn into. The list helpers are tested for
 * adding to a list instead of replacing it.
 */
#include <core/cjsonhelper.h>
#include <core/formathelpers.h>
#include <core/records/readerutil.h>
#include <support/testregistry.h>

#include <QFile>

#include <QtTest>

using readerutil::MapReader;

class TestRecordReaderUtil : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void numbers_data();
    void numbers();
    void dates();
    void lists();

private:
    // Filled once in initTestCase() and only read afterwards, so the tests do not depend on each
    // other's order.
    QVariantMap m_map;
};

// Qt Test runs this first and, if a check here fails, skips the other tests.
void TestRecordReaderUtil::initTestCase()
{
    QFile file(orvtest::dataPath(QStringLiteral("records/readerutil.json")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(CJsonHelper::parseJson(m_map, file.readAll()));
}

void TestRecordReaderUtil::numbers_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<qint64>("int64");
    QTest::addColumn<int>("int32");
    QTest::addColumn<int>("narrowed");
    // The variant's own int conversion reads a text as 64-bit and keeps the low
    // half too, so plain 32-bit fields and narrowed ones agree.
    QTest::newRow("above 2^53") << QByteArray("bigId") << Q_INT64_C(9007199254740993) << 1 << 1;
    QTest::newRow("small number") << QByteArray("smallId") << Q_INT64_C(42) << 42 << 42;
    // 1234567890123 is 287 * 2^32 + 1912276171. That remainder still fits an int, so the low half
    // of the negative number is -1912276171.
    QTest::newRow("negative long") << QByteArray("negId") << Q_INT64_C(-1234567890123) << -1912276171
                                   << -1912276171;
    QTest::newRow("not a number") << QByteArray("notNumber") << Q_INT64_C(0) << 0 << 0;
    QTest::newRow("2^32 + 1") << QByteArray("wide") << Q_INT64_C(4294967297) << 1 << 1;
    // 8589934591 is 2^33 - 1, so all low 32 bits are set and an int reads them as -1.
    QTest::newRow("low half above 2^31") << QByteArray("wideNeg") << Q_INT64_C(8589934591) << -1 << -1;
    QTest::newRow("digits as text") << QByteArray("intText") << Q_INT64_C(77) << 77 << 77;
    QTest::newRow("missing") << QByteArray("absent") << Q_INT64_C(0) << 0 << 0;
}

void TestRecordReaderUtil::numbers()
{
    QFETCH(QByteArray, key);
    QFETCH(qint64, int64);
    QFETCH(int, int32);
    QFETCH(int, narrowed);
    const MapReader r(m_map);
    QCOMPARE(r.int64(key.constData()), int64);
    QCOMPARE(r.int32(key.constData()), int32);
    QCOMPARE(r.narrowed(key.constData()), narrowed);
}

void TestRecordReaderUtil::dates()
{
    const MapReader r(m_map);
    // A text without a zone is the service's wall time (UTC+8), in any zone.
    const QDateTime atService(QDate(2019, 5, 10), QTime(8, 30), Qt::OffsetFromUTC, 8 * 3600);
    QCOMPARE(r.dateTime("iso"), atService);
    QCOMPARE(r.dateTime("isoBlank"), atService);
    QCOMPARE(serviceTimeText(r.dateTime("isoBlank"), QStringLiteral("yyyy-MM-dd hh:mm")),
        QStringLiteral("2019-05-10 08:30"));
    // The Z makes this 08:30 UTC, which is eight hours later than atService although the clock
    // reading is the same.
    QCOMPARE(readerutil::toDateTime(QStringLiteral("2019-05-10T08:30:00Z")).toMSecsSinceEpoch(),
        Q_INT64_C(1557477000000));
    QCOMPARE(r.date("isoDate"), QDate(2019, 5, 10));
    QCOMPARE(r.dateTime("millis").toMSecsSinceEpoch(), Q_INT64_C(1557477000000));
    // 1557477000000 is 2019-05-10 08:30 UTC, 16:30 in the service's zone.
    QCOMPARE(r.date("millis"), QDate(2019, 5, 10));
    // Midnight of 2026-12-02 at UTC+8: the evening before in UTC.
    QCOMPARE(r.date("dayStart"), QDate(2026, 12, 2));
    // None of these may turn into a real date such as 1970-01-01; callers can test for null.
    QVERIFY(r.dateTime("zeroTime").isNull());
    QVERIFY(r.dateTime("nullTime").isNull());
    QVERIFY(r.dateTime("notNumber").isNull());
    QVERIFY(r.date("absent").isNull());
    QCOMPARE(r.text("absent"), QString());
    QCOMPARE(r.flag("flagTrue"), true);
    QCOMPARE(r.flag("absent"), false);
}

// The smallest record appendRecords() can fill here: it has a default value and a fromMap().
struct Counted
{
    int n = 0;
    void fromMap(const QVariantMap &map) { n = MapReader(map).int32("n"); }
};

void TestRecordReaderUtil::lists()
{
    const MapReader r(m_map);
    // The list starts with an element of its own, which must still be in front after the ids are
    // appended.
    QList<qint64> ids {7};
    r.appendIds("ids", ids);
    // The zero is kept as an element. The extra parentheses stop the macro from splitting the
    // braces at their commas.
    QCOMPARE(ids, (QList<qint64> {7, Q_INT64_C(9007199254740993), 2, 3, 0}));
    // This key holds an object, not a list, so nothing is added and the five ids stay.
    r.appendIds("obj", ids);
    QCOMPARE(ids.size(), 5);

    QList<Counted> records;
    r.appendRecords("mixed", records);
    QCOMPARE(records.size(), 2);
    QCOMPARE(records.at(0).n, 1);
    QCOMPARE(records.at(1).n, 2);
    // Neither an object nor a missing key adds a record, and the two already there are kept.
    r.appendRecords("obj", records);
    r.appendRecords("absent", records);
    QCOMPARE(records.size(), 2);

    QCOMPARE(r.object("obj").value(QStringLiteral("n")).toInt(), 3);
    // Asking for an object where the reply has a list gives an empty map.
    QVERIFY(r.object("arr").isEmpty());
    QVERIFY(r.object("absent").isEmpty());
}

ORV_TEST_CLASS(TestRecordReaderUtil);
#include "tst_records_readerutil.moc"
