// The local service's days and times of day are those of its people, at
// UTC+8, whatever zone this machine is in: the seed's "today at 08:52" is
// 08:52 there, a claim falls in the filter of the day it was made there, a
// text without an offset is a wall time there, and today's clock-in record
// is that of the service's day. Run under UTC, Asia/Shanghai and New York.
#include "devservicefixture.h"

#include <core/formathelpers.h>
#include <devservice/server/devseed.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/handlerutil.h>
#include <support/testregistry.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace devtest;

namespace {

const QTimeZone kServiceZone(8 * 3600);
const QString kCompany = QStringLiteral("3000001");
const qint64 kClaimProject = 4000041; // a project of the company the seeded user claims in
const qint64 kSeededClaim = 9570001; // made 13 days before the seed's day, at 14:30
const qint64 kTodaysClockIn = 4191001; // clocked in today at 08:52

qint64 at(const QString &isoWithOffset)
{
    const QDateTime time = QDateTime::fromString(isoWithOffset, Qt::ISODate);
    Q_ASSERT(time.isValid());
    return time.toMSecsSinceEpoch();
}

qint64 serviceMs(const QDate &day, const QTime &time)
{
    return QDateTime(day, time, kServiceZone).toMSecsSinceEpoch();
}

// The claim ids of the user's own claims list filtered to one day.
QList<qint64> claimsOfDay(ServiceFixture &fixture, const QString &token, const QDate &day)
{
    const QString filterDay = day.toString(Qt::ISODate) + QStringLiteral("T00:00:00.000+0800");
    const HttpResult reply = fixture.post(QStringLiteral("/tc/taskAccountService/listMyLaunchTrialRecord"),
        {{QStringLiteral("proxyUserToken"), token}, {QStringLiteral("taskId"), kCompany},
            {QStringLiteral("tstate"), QStringLiteral("0")}, {QStringLiteral("startDate"), filterDay},
            {QStringLiteral("endDate"), filterDay}});
    QList<qint64> ids;
    for (const QVariant &claim :
        reply.envelope.value(QStringLiteral("data")).toMap().value(QStringLiteral("list")).toList())
        ids << claim.toMap().value(QStringLiteral("approvalId")).toLongLong();
    return ids;
}

} // namespace

class TestDevServiceDays : public QObject
{
    Q_OBJECT

private:
    ServiceFixture fixture;
    QString token;

private slots:
    void initTestCase()
    {
        QVERIFY(fixture.start(true));
        token = fixture.login();
        QVERIFY(!token.isEmpty());
    }

    // A seed loaded at an instant near either end of a day, at whichever
    // zone, counts its relative days from the service's day of that instant
    // and holds its wall times at UTC+8.
    void seededRelativeTimesAreWallTimesOfTheServicesDay_data()
    {
        QTest::addColumn<QString>("loadedAt");
        QTest::addColumn<QDate>("serviceDay");
        QTest::newRow("evening at UTC, the next morning at UTC+8")
            << "2026-12-20T17:00:00Z" << QDate(2026, 12, 21);
        QTest::newRow("last half hour of the day at UTC+8")
            << "2026-12-20T23:30:00+08:00" << QDate(2026, 12, 20);
        QTest::newRow("first half hour of the day at UTC+8")
            << "2026-12-21T00:30:00+08:00" << QDate(2026, 12, 21);
        QTest::newRow("New York's evening") << "2026-12-20T22:00:00-05:00" << QDate(2026, 12, 21);
        QTest::newRow("New York's morning") << "2026-12-20T09:00:00-05:00" << QDate(2026, 12, 20);
        QTest::newRow("year's end at UTC+8") << "2026-12-31T23:59:00+08:00" << QDate(2026, 12, 31);
        QTest::newRow("new year at UTC+8, old year at UTC") << "2026-12-31T16:01:00Z" << QDate(2027, 1, 1);
    }

    void seededRelativeTimesAreWallTimesOfTheServicesDay()
    {
        QFETCH(QString, loadedAt);
        QFETCH(QDate, serviceDay);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("seed")));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("files")));
        QFile seed(dir.filePath(QStringLiteral("seed/rows.json")));
        QVERIFY(seed.open(QIODevice::WriteOnly));
        seed.write(R"({"row": [{"id": 1, "_relative": {"clockIn": [0, 8, 52], "due": [0, 18, 0],
            "day": [0, 0], "before": [-3, 8, 52], "after": [2, 23, 59]}}]})");
        seed.close();
        DevStore store;
        QVERIFY(store.open(dir.filePath(QStringLiteral("store.sqlite"))));
        QString error;
        QVERIFY2(devseed::load(store, dir.filePath(QStringLiteral("seed")),
                     dir.filePath(QStringLiteral("files")), at(loadedAt), &error),
            qPrintable(error));
        const QVariantMap row = store.row(QStringLiteral("row"), 1);
        const struct
        {
            const char *field;
            QDate day;
            QTime time;
        } expected[] = {{"clockIn", serviceDay, QTime(8, 52)}, {"due", serviceDay, QTime(18, 0)},
            {"day", serviceDay, QTime(0, 0)}, {"before", serviceDay.addDays(-3), QTime(8, 52)},
            {"after", serviceDay.addDays(2), QTime(23, 59)}};
        for (const auto &field : expected) {
            const QString stored = row.value(QString::fromLatin1(field.field)).toString();
            QCOMPARE(QDateTime::fromMSecsSinceEpoch(stored.toLongLong(), kServiceZone),
                QDateTime(field.day, field.time, kServiceZone));
        }
        QVERIFY(!row.contains(QStringLiteral("_relative")));
    }

    // The project seed itself, loaded with the service's clock: today's
    // clock-in is at 08:52 of today at UTC+8 and the service finds it as
    // today's record at either end of that day; a seeded claim stays in the
    // filter of its day.
    void theSeedsTodayIsTheServicesToday_data()
    {
        QTest::addColumn<QTime>("askedAt"); // at UTC+8, on the service's today
        QTest::newRow("first minutes") << QTime(0, 5);
        QTest::newRow("morning") << QTime(9, 0);
        QTest::newRow("last minutes") << QTime(23, 55);
    }

    void theSeedsTodayIsTheServicesToday()
    {
        QFETCH(QTime, askedAt);
        const QDate today = serviceToday();
        const QVariantMap clockIn
            = fixture.service().store().row(QStringLiteral("attendance"), kTodaysClockIn);
        QCOMPARE(clockIn.value(QStringLiteral("workShift")).toLongLong(), serviceMs(today, QTime(8, 52)));
        QCOMPARE(clockIn.value(QStringLiteral("day")).toLongLong(), serviceMs(today, QTime(0, 0)));

        auto restoreClock = qScopeGuard(
            [this] { fixture.service().setClock([] { return QDateTime::currentMSecsSinceEpoch(); }); });
        fixture.service().setClock([now = serviceMs(today, askedAt)] { return now; });
        const HttpResult reply
            = fixture.post(QStringLiteral("/tc/taskMemberService/findTaskMembershipAttendanceBean"),
                {{QStringLiteral("proxyUserToken"), token}, {QStringLiteral("taskId"), kCompany}});
        const QVariantMap data = reply.envelope.value(QStringLiteral("data")).toMap();
        QCOMPARE(data.value(QStringLiteral("id")).toLongLong(), kTodaysClockIn);
        QCOMPARE(data.value(QStringLiteral("workShift")).toLongLong(), serviceMs(today, QTime(8, 52)));

        const QDate claimDay = today.addDays(-13);
        QCOMPARE(fixture.service()
                     .store()
                     .row(QStringLiteral("claim"), kSeededClaim)
                     .value(QStringLiteral("createDate"))
                     .toLongLong(),
            serviceMs(claimDay, QTime(14, 30)));
        QVERIFY(claimsOfDay(fixture, token, claimDay).contains(kSeededClaim));
        QVERIFY(!claimsOfDay(fixture, token, claimDay.addDays(1)).contains(kSeededClaim));
        QVERIFY(!claimsOfDay(fixture, token, claimDay.addDays(-1)).contains(kSeededClaim));
    }

    // A claim is in the day filter of the day it was made at UTC+8: the
    // claim lists' one-day filters, made at either end of a day.
    void aClaimIsInTheFilterOfItsDayAtTheServicesZone_data()
    {
        QTest::addColumn<QString>("madeAt");
        QTest::addColumn<QDate>("day");
        QTest::newRow("23:30 at UTC+8") << "2026-11-20T23:30:00+08:00" << QDate(2026, 11, 20);
        QTest::newRow("00:30 at UTC+8") << "2026-11-21T00:30:00+08:00" << QDate(2026, 11, 21);
        QTest::newRow("noon at UTC+8") << "2026-11-21T12:00:00+08:00" << QDate(2026, 11, 21);
    }

    void aClaimIsInTheFilterOfItsDayAtTheServicesZone()
    {
        QFETCH(QString, madeAt);
        QFETCH(QDate, day);
        DevStore &store = fixture.service().store();
        const qint64 claimId = store.newId();
        QVERIFY(store.putRow(QStringLiteral("claim"),
            {{QStringLiteral("id"), claimId}, {QStringLiteral("taskId"), kClaimProject},
                {QStringLiteral("title"), QStringLiteral("报销")}, {QStringLiteral("creatorId"), 1000001},
                {QStringLiteral("accountMoney"), 10}, {QStringLiteral("tstate"), 1},
                {QStringLiteral("createDate"), QString::number(at(madeAt))}}));
        auto removeClaim = qScopeGuard([&] { store.removeRow(QStringLiteral("claim"), claimId); });
        QVERIFY(claimsOfDay(fixture, token, day).contains(claimId));
        QVERIFY(!claimsOfDay(fixture, token, day.addDays(-1)).contains(claimId));
        QVERIFY(!claimsOfDay(fixture, token, day.addDays(1)).contains(claimId));
    }

    // An entry's day sent without an offset is that wall time at UTC+8, as
    // one with the service's own offset is.
    void anEntrysDayWithoutAnOffsetIsAtTheServicesZone_data()
    {
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QDateTime>("kept"); // invalid: the text is refused
        QTest::newRow("no offset") << "2026-12-03T00:00:00.000"
                                   << QDateTime(QDate(2026, 12, 3), QTime(0, 0), kServiceZone);
        QTest::newRow("the service's offset")
            << "2026-12-03T00:00:00.000+0800" << QDateTime(QDate(2026, 12, 3), QTime(0, 0), kServiceZone);
        QTest::newRow("another offset")
            << "2026-12-03T00:00:00.000Z" << QDateTime(QDate(2026, 12, 3), QTime(8, 0), kServiceZone);
        QTest::newRow("New York's spring gap, no offset")
            << "2026-03-08T02:30:00.000" << QDateTime(QDate(2026, 3, 8), QTime(2, 30), kServiceZone);
        QTest::newRow("no time") << "2026-12-03" << QDateTime(QDate(2026, 12, 3), QTime(0, 0), kServiceZone);
        QTest::newRow("not a date") << "明天" << QDateTime();
        QTest::newRow("a day with no such hour") << "2026-12-03T25:00:00.000" << QDateTime();
        QTest::newRow("no such day") << "2026-02-30T08:00:00.000" << QDateTime();
    }

    void anEntrysDayWithoutAnOffsetIsAtTheServicesZone()
    {
        QFETCH(QString, sent);
        QFETCH(QDateTime, kept);
        const QDateTime read = handlerutil::serviceTimeFromText(sent);
        QCOMPARE(read.isValid(), kept.isValid());
        if (kept.isValid())
            QCOMPARE(read.toMSecsSinceEpoch(), kept.toMSecsSinceEpoch());
    }
};

ORV_TEST_CLASS(TestDevServiceDays, "net,data");
#include "tst_devservicedays.moc"
