// The machine's zone read once: with TZ unset the start names the zone file
// in TZ, and local times convert as before; a TZ given by the user stays.
#include <core/localzone.h>
#include <support/testregistry.h>

#include <QDateTime>
#include <QTimeZone>
#include <QtTest>

// TZ belongs to the whole process, so it is saved before and restored after each test.
class TestLocalZone : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void unsetZoneNamesTheZoneFileAndKeepsTheOffsets();
    void givenZoneStays();

private:
    QByteArray m_zone;
    // Kept apart from the value because qgetenv() gives an empty array both for an unset TZ and
    // for an empty one.
    bool m_zoneSet = false;
};

void TestLocalZone::init()
{
    m_zoneSet = qEnvironmentVariableIsSet("TZ");
    m_zone = qgetenv("TZ");
}

void TestLocalZone::cleanup()
{
    if (m_zoneSet)
        qputenv("TZ", m_zone);
    else
        qunsetenv("TZ");
    // The C library keeps its own copy of the zone until tzset() reads TZ again.
    tzset();
}

void TestLocalZone::unsetZoneNamesTheZoneFileAndKeepsTheOffsets()
{
    if (!QFileInfo::exists(QStringLiteral("/etc/localtime")))
        QSKIP("no /etc/localtime on this machine");
    qunsetenv("TZ");
    tzset();
    // Winter, summer and an older year, so that a lost daylight saving rule shows up.
    const QList<QDateTime> moments {QDateTime(QDate(2026, 1, 15), QTime(9, 30)),
        QDateTime(QDate(2026, 7, 15), QTime(23, 59, 59)), QDateTime(QDate(1999, 12, 31), QTime(0, 0))};
    QList<qint64> before;
    for (const QDateTime &moment : moments)
        before << moment.toMSecsSinceEpoch();
    const QByteArray zoneBefore = QTimeZone::systemTimeZoneId();

    readLocalZoneOnce();
    QCOMPARE(qgetenv("TZ"), QByteArray(":/etc/localtime"));
    // New objects are built so that the conversion runs again under the new TZ.
    for (int i = 0; i < moments.size(); ++i)
        QCOMPARE(QDateTime(moments.at(i).date(), moments.at(i).time()).toMSecsSinceEpoch(), before.at(i));
    QCOMPARE(QTimeZone::systemTimeZoneId(), zoneBefore);
}

void TestLocalZone::givenZoneStays()
{
    qputenv("TZ", "America/New_York");
    tzset();
    readLocalZoneOnce();
    QCOMPARE(qgetenv("TZ"), QByteArray("America/New_York"));
    // New York is on standard time in January: -5 * 3600 = -18000 seconds.
    QCOMPARE(QDateTime(QDate(2026, 1, 15), QTime(12, 0)).offsetFromUtc(), -5 * 3600);
}

ORV_TEST_CLASS(TestLocalZone);

#include "tst_localzone.moc"
