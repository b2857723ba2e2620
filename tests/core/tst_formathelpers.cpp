/*
 * Tests the free functions that turn dates, day counts, numbers, file sizes and suffixes into the
 * texts and codes the program uses. Nearly all are table-driven: a _data slot lists inputs with
 * expected results, and its namesake fetches one row at a time and calls the function. The
 * service's clock runs at UTC+8, so the date tests vary both the zone a date-time carries and the
 * zone of the machine, and expect the same answer. The rows concentrate on limits, where the
 * wording, the unit or the day changes.
 */
#include <core/formathelpers.h>
#include <support/machinezone.h>
#include <support/testregistry.h>

#include <QtTest>

// Many slots bear the name of the function they test. Inside the class a bare name would find the
// slot, so those calls are written with a leading ::.
class TestFormatHelpers : public QObject
{
    Q_OBJECT
private slots:
    void formatDateTime_data();
    void formatDateTime();
    void remainingDaysText_data();
    void remainingDaysText();
    void toServiceDateTime_data();
    void toServiceDateTime();
    void toServiceDateTimeOfLocalTime();
    void serviceToday_data();
    void serviceToday();
    void serviceDay_data();
    void serviceDay();
    void formatDouble_data();
    void formatDouble();
    void formatFileSize_data();
    void formatFileSize();
    void badgeCountText_data();
    void badgeCountText();
    void isDigits_data();
    void isDigits();
    void intVariantList();
    void fileTypeOfSuffix_data();
    void fileTypeOfSuffix();
};

void TestFormatHelpers::formatDateTime_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<bool>("local");
    QTest::addColumn<QString>("text");
    // Builds a time on the service's own clock, a fixed offset of 28800 seconds, so the expected
    // text shows the same hour and minute.
    const auto atService = [](const QDate &day, const QTime &time) {
        return QDateTime(day, time, Qt::OffsetFromUTC, 8 * 3600);
    };
    QTest::newRow("padded with zeros")
        << QByteArray("UTC") << atService(QDate(2024, 2, 9), QTime(7, 5, 59)) << false << "2024/02/09 07:05";
    // The year takes four places and is filled with a space, not a zero, so 987 gives a leading
    // blank.
    QTest::newRow("year padded with spaces")
        << QByteArray("UTC") << atService(QDate(987, 12, 31), QTime(23, 59)) << false << " 987/12/31 23:59";
    // One moment reads as the service's clock does, whatever the machine's
    // zone and whatever zone the date-time carries (a reader's are local).
    const QDateTime comment(QDate(2026, 12, 28), QTime(16, 21, 47), Qt::UTC);
    // 16:21:47 UTC on the 28th is 00:21:47 on the 29th at UTC+8. The date moves along with the
    // hour, and the seconds are dropped.
    for (const char *zone : {"America/New_York", "Asia/Shanghai", "UTC", orvtest::kDayBehindZone}) {
        QTest::addRow("a UTC instant in %s", zone)
            << QByteArray(zone) << comment << false << "2026/12/29 00:21";
        QTest::addRow("a local instant in %s", zone)
            << QByteArray(zone) << comment << true << "2026/12/29 00:21";
    }
    QTest::newRow("null") << QByteArray("UTC") << QDateTime() << false << QString();
}

void TestFormatHelpers::formatDateTime()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, dateTime);
    QFETCH(bool, local);
    QFETCH(QString, text);
    // This has to come before the next line, which builds a local time from whichever zone is in
    // force. The object lives until the end of the function, so the calls below run in the same
    // zone.
    const orvtest::MachineZone machine(zone);
    // The same moment, expressed in local time. The text must not change, because the moment
    // counts and not the zone it is held in.
    const QDateTime instant = local ? QDateTime::fromMSecsSinceEpoch(dateTime.toMSecsSinceEpoch()) : dateTime;
    QCOMPARE(::formatDateTime(instant), text);
    if (instant.isValid()) {
        // The last 11 characters are the date-time without its year: 2026/12/29 00:21 leaves 12/29
        // 00:21.
        QCOMPARE(serviceTimeText(instant, QStringLiteral("MM/dd hh:mm")), text.right(11));
        QCOMPARE(serviceTime(instant).toMSecsSinceEpoch(), instant.toMSecsSinceEpoch());
        QCOMPARE(serviceTimeOfMs(instant.toMSecsSinceEpoch()), serviceTime(instant));
    } else {
        // A null date-time must give empty text and a null result, not a date made from zero.
        QVERIFY(serviceTimeText(instant, QStringLiteral("hh:mm")).isEmpty());
        QVERIFY(serviceTime(instant).isNull());
    }
}

// State 1 words the count as days remaining or overdue, and state 3 as days elapsed. The overdue
// column is the flag, which depends on the sign of the count in both states.
void TestFormatHelpers::remainingDaysText_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("days");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("overdue");
    QTest::newRow("days left") << 1 << "5"
                               << "剩余5天" << false;
    QTest::newRow("no day left") << 1 << "0"
                                 << "剩余0天" << false;
    QTest::newRow("elapsed") << 3 << "5"
                             << "历时5天" << false;
    QTest::newRow("overdue") << 1 << "-5"
                             << "超期5天" << true;
    QTest::newRow("overdue at the edge") << 1 << "-90"
                                         << "超期90天" << true;
    // In state 1 the limit is 90 days overdue: -90 still shows its number, and -91 changes to a
    // wording without one. The state 3 row further down keeps the number at -91.
    QTest::newRow("seriously overdue") << 1 << "-91"
                                       << "严重超期" << true;
    QTest::newRow("999 left") << 1 << "999"
                              << "剩余999天" << false;
    // 999 is the largest count written out; from 1000 on, the text stays at 999+.
    QTest::newRow("1000 left") << 1 << "1000"
                               << "剩余999+天" << false;
    QTest::newRow("no days") << 1 << ""
                             << "剩余--天" << false;
    QTest::newRow("no days, elapsed") << 3 << ""
                                      << "历时--天" << false;
    QTest::newRow("elapsed overdue") << 3 << "-5"
                                     << "历时5天" << true;
    QTest::newRow("elapsed overdue past 999") << 3 << "-1000"
                                              << "历时999+天" << true;
    QTest::newRow("elapsed overdue past 90") << 3 << "-91"
                                             << "历时91天" << true;
    // Text that is no number is shown as it came, but counts as 0 and so does not raise the flag.
    QTest::newRow("not a number reads as 0") << 1 << "abc"
                                             << "剩余abc天" << false;
    // The value does not fit 32 bits. It must still count as large and positive, so the parsing
    // has to be wider.
    QTest::newRow("beyond 32 bits") << 1 << "99999999999"
                                    << "剩余999+天" << false;
    // The smallest 64-bit number has no positive counterpart, so turning the sign around before
    // the limit is applied would overflow.
    QTest::newRow("most negative") << 3 << "-9223372036854775808"
                                   << "历时999+天" << true;
}

void TestFormatHelpers::remainingDaysText()
{
    QFETCH(int, state);
    QFETCH(QString, days);
    QFETCH(QString, text);
    QFETCH(bool, overdue);
    // Starts as false so that a true afterwards can only come from the call.
    bool flag = false;
    QCOMPARE(::remainingDaysText(state, days, flag), text);
    QCOMPARE(flag, overdue);
    // The helper only ever raises the flag.
    bool raised = true;
    ::remainingDaysText(state, days, raised);
    QVERIFY(raised);
}

void TestFormatHelpers::toServiceDateTime_data()
{
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<QString>("text");
    const QDate date(2024, 2, 9);
    QTest::newRow("null") << QDateTime() << "";
    QTest::newRow("at +08:00") << QDateTime(date, QTime(11, 16, 50, 700), Qt::OffsetFromUTC, 8 * 3600)
                               << "2024-02-09T11:16:50.700+0800";
    // Eight hours are added, 03:16 becoming 11:16, and the 7 milliseconds are written with three
    // digits.
    QTest::newRow("utc") << QDateTime(date, QTime(3, 16, 50, 7), Qt::UTC) << "2024-02-09T11:16:50.007+0800";
    // 20:00 at five hours behind UTC is 01:00 UTC on the 10th, and so 09:00 on the 10th for the
    // service.
    QTest::newRow("other offset, next day")
        << QDateTime(date, QTime(20, 0, 0), Qt::OffsetFromUTC, -5 * 3600) << "2024-02-10T09:00:00.000+0800";
}

void TestFormatHelpers::toServiceDateTime()
{
    QFETCH(QDateTime, dateTime);
    QFETCH(QString, text);
    QCOMPARE(::toServiceDateTime(dateTime), text);
}

void TestFormatHelpers::serviceDay_data()
{
    QTest::addColumn<QDateTime>("instant");
    QTest::addColumn<QDate>("day");
    // At UTC+8 this day runs from 16:00 UTC on 1 December up to, but not including, 16:00 UTC on 2
    // December. The next three rows sit on its first moment, its last millisecond and the first
    // moment after it.
    const QDate day(2026, 12, 2);
    QTest::newRow("null") << QDateTime() << QDate();
    // The start of the day at UTC+8 is the evening before in UTC and in New York.
    QTest::newRow("start of the day") << QDateTime(QDate(2026, 12, 1), QTime(16, 0), Qt::UTC) << day;
    QTest::newRow("last millisecond") << QDateTime(day, QTime(15, 59, 59, 999), Qt::UTC) << day;
    QTest::newRow("next day") << QDateTime(day, QTime(16, 0), Qt::UTC) << QDate(2026, 12, 3);
    QTest::newRow("from another zone")
        << QDateTime(QDate(2026, 12, 1), QTime(11, 0), Qt::OffsetFromUTC, -5 * 3600) << day;
    // 01:00 on the 3rd at UTC+14 is 11:00 UTC and 19:00 at UTC+8, both on the 2nd. The date the
    // value itself shows must not be used.
    QTest::newRow("offset ahead of the service's")
        << QDateTime(QDate(2026, 12, 3), QTime(1, 0), Qt::OffsetFromUTC, 14 * 3600) << day;
    QTest::newRow("local time of the start")
        << QDateTime(QDate(2026, 12, 1), QTime(16, 0), Qt::UTC).toLocalTime() << day;
    QTest::newRow("local time of the last millisecond")
        << QDateTime(day, QTime(15, 59, 59, 999), Qt::UTC).toLocalTime() << day;
    // New York is five hours behind UTC in December, so 11:00 there is 16:00 UTC, the very start
    // of the service's day. The next row, at 11:00 on the 2nd, is likewise the start of the 3rd.
    QTest::newRow("a named zone, evening before")
        << QDateTime(QDate(2026, 12, 1), QTime(11, 0), QTimeZone("America/New_York")) << day;
    QTest::newRow("a named zone, an hour later")
        << QDateTime(QDate(2026, 12, 2), QTime(11, 0), QTimeZone("America/New_York")) << QDate(2026, 12, 3);
    // The epoch is 08:00 on 1 January 1970 at UTC+8. One millisecond earlier is a negative count
    // but still the same day, so the sign alone does not decide the date.
    QTest::newRow("the epoch") << QDateTime::fromMSecsSinceEpoch(0, Qt::UTC) << QDate(1970, 1, 1);
    QTest::newRow("a millisecond before the epoch")
        << QDateTime::fromMSecsSinceEpoch(-1, Qt::UTC) << QDate(1970, 1, 1);
    QTest::newRow("last millisecond before 1970 at UTC+8")
        << QDateTime(QDate(1969, 12, 31), QTime(15, 59, 59, 999), Qt::UTC) << QDate(1969, 12, 31);
    QTest::newRow("start of 1970 at UTC+8")
        << QDateTime(QDate(1969, 12, 31), QTime(16, 0), Qt::UTC) << QDate(1970, 1, 1);
    // 1900 was not a leap year, so the day after 28 February is 1 March. The count is far below
    // zero here, where a day found by division would have to be rounded down.
    QTest::newRow("long before 1970")
        << QDateTime(QDate(1900, 2, 28), QTime(16, 0), Qt::UTC) << QDate(1900, 3, 1);
    QTest::newRow("long before 1970, last millisecond")
        << QDateTime(QDate(1900, 3, 1), QTime(15, 59, 59, 999), Qt::UTC) << QDate(1900, 3, 1);
    QTest::newRow("leap day, its start")
        << QDateTime(QDate(2024, 2, 28), QTime(16, 0), Qt::UTC) << QDate(2024, 2, 29);
    QTest::newRow("leap day, its last millisecond")
        << QDateTime(QDate(2024, 2, 29), QTime(15, 59, 59, 999), Qt::UTC) << QDate(2024, 2, 29);
    QTest::newRow("after the leap day")
        << QDateTime(QDate(2024, 2, 29), QTime(16, 0), Qt::UTC) << QDate(2024, 3, 1);
    QTest::newRow("a date without a time is invalid") << QDateTime(QDate(), QTime(9, 0), Qt::UTC) << QDate();
}

void TestFormatHelpers::serviceDay()
{
    QFETCH(QDateTime, instant);
    QFETCH(QDate, day);
    QCOMPARE(::serviceDay(instant), day);
    // The start of the day is the instant the service keeps for it, and reads
    // back as the same day, also through the machine's own zone.
    if (day.isValid()) {
        const QDateTime start = serviceDayStart(day);
        QCOMPARE(start.toMSecsSinceEpoch(),
            QDateTime(day, QTime(0, 0), Qt::OffsetFromUTC, 8 * 3600).toMSecsSinceEpoch());
        // Goes through local time, so the day must come back the same even when that moment falls
        // on another date on this machine.
        QCOMPARE(::serviceDay(start.toLocalTime()), day);
    } else {
        // An invalid day has no start, so the answer is null and not some default moment.
        QVERIFY(serviceDayStart(day).isNull());
    }
}

void TestFormatHelpers::toServiceDateTimeOfLocalTime()
{
    // Whatever the machine's zone, a local time names the same moment at +0800.
    const QDateTime local(QDate(2024, 7, 1), QTime(11, 16, 50, 700), Qt::LocalTime);
    // The clock time in the text depends on the machine's zone, so the test checks the ending and
    // the moment it stands for, not fixed text.
    const QString text = ::toServiceDateTime(local);
    QVERIFY(text.endsWith(QLatin1String("+0800")));
    // The last five characters, +0800, are exchanged for +08:00 to give the parser the extended
    // ISO form. Milliseconds are kept, so the two moments can be compared exactly.
    const QDateTime back
        = QDateTime::fromString(text.left(text.size() - 5) + QStringLiteral("+08:00"), Qt::ISODateWithMs);
    QVERIFY(back.isValid());
    QCOMPARE(back.toMSecsSinceEpoch(), local.toMSecsSinceEpoch());
}

void TestFormatHelpers::serviceToday_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("a day behind the service") << QByteArray(orvtest::kDayBehindZone);
    QTest::newRow("New York") << QByteArray("America/New_York");
    QTest::newRow("UTC") << QByteArray("UTC");
    QTest::newRow("the service's zone") << QByteArray("Asia/Shanghai");
    // This zone is at UTC+14, six hours ahead of the service, so for part of the day its date is
    // already the next one.
    QTest::newRow("a day ahead near the date line") << QByteArray("Pacific/Kiritimati");
}

void TestFormatHelpers::serviceToday()
{
    QFETCH(QByteArray, zone);
    const orvtest::MachineZone machine(zone);
    // Read around the call, so that a run across midnight at UTC+8 takes
    // either day.
    const QDate before = orvtest::dayAtUtc8Now();
    const QDate today = ::serviceToday();
    const QDate after = orvtest::dayAtUtc8Now();
    QVERIFY2(today == before || today == after, qPrintable(today.toString(Qt::ISODate)));
    // Here the machine's own date is one day behind, so an answer taken from the local date would
    // be wrong at any hour.
    if (zone == orvtest::kDayBehindZone)
        QCOMPARE(QDate::currentDate(), today.addDays(-1));
}

void TestFormatHelpers::formatDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    // Missing decimals are filled with zeros, and the thousands are not separated.
    QTest::newRow("two decimals") << 1234.5 << 2 << "1234.50";
    QTest::newRow("rounded") << 2.675 << 1 << "2.7";
    QTest::newRow("none") << 3.0 << 0 << "3";
    QTest::newRow("negative") << -0.5 << 2 << "-0.50";
}

void TestFormatHelpers::formatDouble()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(::formatDouble(value, decimals), text);
}

void TestFormatHelpers::formatFileSize_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    // Zero has a text of its own without decimals, while a single byte is about 0.001 KB and shows
    // as 0.00KB.
    QTest::newRow("empty") << qint64(0) << "0KB";
    QTest::newRow("one byte") << qint64(1) << "0.00KB";
    QTest::newRow("one KiB") << qint64(1024) << "1.00KB";
    // The unit is chosen from the byte count before rounding. 1048575 is below the limit, so it
    // stays in KB although 1023.999 rounds to 1024.00.
    QTest::newRow("just under 1 MiB") << qint64(1048575) << "1024.00KB";
    QTest::newRow("1 MiB") << qint64(1048576) << "1.00MB";
    QTest::newRow("1.5 MiB") << qint64(1572864) << "1.50MB";
    // The largest signed 32-bit number and the one after it must read alike, so the size may not
    // pass through an int.
    QTest::newRow("just under 2 GiB") << qint64(2147483647) << "2048.00MB";
    QTest::newRow("2 GiB") << qint64(2147483648) << "2048.00MB";
    QTest::newRow("4 GiB and a half") << qint64(4831838208) << "4608.00MB";
    // MB is the largest unit: 5 times 1024 times 1024 gives 5242880. The qint64 at the front makes
    // the whole product 64 bits wide.
    QTest::newRow("5 TiB stays in MB") << qint64(5) * 1024 * 1024 * 1024 * 1024 << "5242880.00MB";
    // A negative size keeps its sign and takes the small unit, as it lies below the MB limit.
    QTest::newRow("negative") << qint64(-2048) << "-2.00KB";
}

void TestFormatHelpers::formatFileSize()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(::formatFileSize(bytes), text);
    // Both functions must give the same text for the same size.
    QCOMPARE(::fileSizeText(bytes), text);
}

void TestFormatHelpers::badgeCountText_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "0";
    QTest::newRow("99") << 99 << "99";
    // 99 is the last count written out; anything higher reads 99+.
    QTest::newRow("100") << 100 << "99+";
    QTest::newRow("many") << 123456 << "99+";
}

void TestFormatHelpers::badgeCountText()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    QCOMPARE(::badgeCountText(count), text);
}

void TestFormatHelpers::isDigits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("digits");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("leading zero") << "0123" << true;
    QTest::newRow("letter") << "12a" << false;
    QTest::newRow("sign") << "-12" << false;
    QTest::newRow("space") << "1 2" << false;
    // QChar::isDigit() would accept this row and the next, since Unicode classes both as digits.
    // Only 0 to 9 may pass here.
    QTest::newRow("full-width digit") << "１２" << false;
    QTest::newRow("arabic-indic digit") << "١" << false;
}

void TestFormatHelpers::isDigits()
{
    QFETCH(QString, text);
    QFETCH(bool, digits);
    QCOMPARE(::isDigits(text), digits);
}

void TestFormatHelpers::intVariantList()
{
    // The variant starts with a value of another type, which the call must replace with a list.
    QVariant ints(42);
    // The smallest int is written as a subtraction because 2147483648 does not fit an int as a
    // literal.
    toIntVariantList({3, -1, 2147483647, -2147483647 - 1}, ints);
    QCOMPARE(ints.type(), QVariant::List);
    QCOMPARE(ints.toList(), (QVariantList {"3", "-1", "2147483647", "-2147483648"}));

    QVariant empty(QStringLiteral("was here"));
    toIntVariantList({}, empty);
    // No input still gives a list, an empty one, and not the old text or an invalid variant.
    QCOMPARE(empty.type(), QVariant::List);
    QVERIFY(empty.toList().isEmpty());
}

void TestFormatHelpers::fileTypeOfSuffix_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("type");
    // No suffix means a folder, code 0, while 1 is the answer for any suffix that is not known.
    QTest::newRow("folder") << "" << 0;
    QTest::newRow("docx") << "docx" << 2;
    QTest::newRow("xls") << "xls" << 3;
    QTest::newRow("pptx") << "pptx" << 4;
    QTest::newRow("pdf") << "pdf" << 5;
    QTest::newRow("txt") << "txt" << 6;
    QTest::newRow("gif") << "gif" << 7;
    QTest::newRow("mp4") << "mp4" << 9;
    QTest::newRow("mp3") << "mp3" << 10;
    QTest::newRow("rar") << "rar" << 11;
    // The lookup takes the suffix exactly as given. A caller has to pass it in lower case and
    // without the dot, or a known type comes back as 1.
    QTest::newRow("capitals are unknown") << "DOC" << 1;
    QTest::newRow("with the dot") << ".doc" << 1;
    QTest::newRow("unknown") << "psd" << 1;
}

void TestFormatHelpers::fileTypeOfSuffix()
{
    QFETCH(QString, suffix);
    QFETCH(int, type);
    QCOMPARE(::fileTypeOfSuffix(suffix), type);
}

ORV_TEST_CLASS(TestFormatHelpers);
#include "tst_formathelpers.moc"
