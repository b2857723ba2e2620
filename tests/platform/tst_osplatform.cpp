#include <platform/os/crashhandler.h>
#include <platform/os/endwatchdog.h>
#include <platform/os/singleinstance.h>
#include <support/testregistry.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

QString childProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/orv_oschild");
}

QStringList markerLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString onlyDump(const QString &folder)
{
    const QStringList dumps = QDir(folder).entryList({QStringLiteral("*.dmp")}, QDir::Files);
    return dumps.size() == 1 ? QDir(folder).filePath(dumps.first()) : QString();
}

QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Two crashes within one second share a name; across a second they do not.
bool anyDumpContains(const QString &folder, const QString &text)
{
    const QStringList dumps = QDir(folder).entryList({QStringLiteral("*.dmp")}, QDir::Files);
    for (const QString &dump : dumps) {
        if (readAll(QDir(folder).filePath(dump)).contains(text))
            return true;
    }
    return false;
}

} // namespace

class TestOsPlatform : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Markers of this process only: other test programs run at the same time.
        QVERIFY(m_runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }
    void cleanup() { os::releaseInstanceLocks(); }

    void dumpNameFollowsLocalTime_data();
    void dumpNameFollowsLocalTime();
    void instanceLockIsExclusiveAndReleasable();
    void instanceLockEndsWithItsProcess();
    void crashWritesDumpAndRestartsWithSwitch_data();
    void crashWritesDumpAndRestartsWithSwitch();
    void crashRestartsAreBounded();
    void endWatchdogActsOnlyWhenTheEndIsNotReached();

private:
    QTemporaryDir m_runtime;
};

void TestOsPlatform::dumpNameFollowsLocalTime_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("name");
    QTest::newRow("morning") << QDateTime(QDate(2024, 1, 5), QTime(9, 30, 12)) << "20240105_093012.dmp";
    QTest::newRow("leap day, last second")
        << QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59), Qt::UTC) << "20240229_235959.dmp";
    // The local date, not the UTC one, names the dump.
    QTest::newRow("east of UTC, a day ahead")
        << QDateTime(QDate(2025, 12, 31), QTime(20, 0, 5), Qt::UTC).toOffsetFromUtc(8 * 3600)
        << "20260101_040005.dmp";
    QTest::newRow("before 1970") << QDateTime(QDate(1969, 12, 31), QTime(23, 0, 1), Qt::UTC)
                                 << "19691231_230001.dmp";
}

void TestOsPlatform::dumpNameFollowsLocalTime()
{
    QFETCH(QDateTime, time);
    QFETCH(QString, name);
    QCOMPARE(os::crashDumpFileName(time), name);
    // Cut to the room given, always ended.
    char shortBuffer[9];
    os::writeCrashDumpName(shortBuffer, sizeof shortBuffer, 0);
    QCOMPARE(QByteArray(shortBuffer), QByteArray("19700101"));
}

void TestOsPlatform::instanceLockIsExclusiveAndReleasable()
{
    QVERIFY(os::acquireInstanceLock("tst-exclusive"));
    // This process already holds it: a second take fails, as in another copy.
    QVERIFY(!os::acquireInstanceLock("tst-exclusive"));
    QVERIFY(os::acquireInstanceLock("tst-other"));
    // A key cannot name a path of its own choosing.
    QVERIFY(!os::instanceLockPath("../../x").contains(QStringLiteral("..")));
    os::releaseInstanceLocks();
    QVERIFY(os::acquireInstanceLock("tst-exclusive"));
}

void TestOsPlatform::instanceLockEndsWithItsProcess()
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORV_CHILD_MODE"), QStringLiteral("lock"));
    env.insert(QStringLiteral("ORV_CHILD_KEY"), QStringLiteral("tst-killed"));
    child.setProcessEnvironment(env);
    child.start(childProgram(), QStringList());
    QVERIFY(child.waitForStarted());
    QByteArray output;
    QTRY_VERIFY((output += child.readAllStandardOutput()).contains("locked")
        || child.state() == QProcess::NotRunning);
    QCOMPARE(child.state(), QProcess::Running);
    QVERIFY(!os::acquireInstanceLock("tst-killed"));
    // Killed without any chance to clean up, as in a crash.
    child.kill();
    QVERIFY(child.waitForFinished());
    QVERIFY(os::acquireInstanceLock("tst-killed"));
}

void TestOsPlatform::crashWritesDumpAndRestartsWithSwitch_data()
{
    QTest::addColumn<bool>("onWorker");
    QTest::addColumn<QString>("threadName");
    // The child's time zone, and its offset east of UTC in seconds.
    QTest::addColumn<QString>("zone");
    QTest::addColumn<int>("offset");
    QTest::newRow("main thread, UTC") << false << "orv_oschild"
                                      << "UTC0" << 0;
    QTest::newRow("worker thread, half an hour off") << true << "crash worker"
                                                     << "XST-5:30" << 19800;
    QTest::newRow("main thread, west of UTC") << false << "orv_oschild"
                                              << "XWT7" << -25200;
}

void TestOsPlatform::crashWritesDumpAndRestartsWithSwitch()
{
    QFETCH(bool, onWorker);
    QFETCH(QString, threadName);
    QFETCH(QString, zone);
    QFETCH(int, offset);
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/orv crash XXXXXX")); // a space in the path
    QVERIFY(dir.isValid());
    const QString dumps = dir.filePath(QStringLiteral("Darivaz/DVZ"));
    const QString marker = dir.filePath(QStringLiteral("marker.txt"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORV_CHILD_MODE"), QStringLiteral("crash"));
    env.insert(QStringLiteral("ORV_CHILD_DUMPS"), dumps);
    env.insert(QStringLiteral("ORV_CHILD_MARKER"), marker);
    env.remove(QString::fromLatin1(os::kRestartHistoryVariable));
    env.insert(QStringLiteral("TZ"), zone);
    if (onWorker)
        env.insert(QStringLiteral("ORV_CHILD_THREAD"), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(env);
    const qint64 started = QDateTime::currentSecsSinceEpoch();
    child.start(childProgram(), QStringList());
    QVERIFY(child.waitForFinished());
    const qint64 ended = QDateTime::currentSecsSinceEpoch();
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    // The restarted copy (a grandchild) writes its arguments as its first act.
    QTRY_COMPARE(markerLines(marker).size(), 2);
    const QString dump = onlyDump(dumps);
    QVERIFY(!dump.isEmpty());
    // Named after the child's local time of the crash, a second between the
    // start and the end of the child.
    QStringList names;
    for (qint64 second = started; second <= ended; ++second)
        names << os::crashDumpFileName(QDateTime::fromSecsSinceEpoch(second, Qt::OffsetFromUTC, offset));
    QVERIFY2(names.contains(QFileInfo(dump).fileName()),
        qPrintable(QFileInfo(dump).fileName() + QStringLiteral(" not in ") + names.join(QLatin1Char(' '))));
    QCOMPARE(markerLines(marker).at(1), QStringLiteral("free|/AppCrash|") + dump);
    const QString text = readAll(dump);
    QVERIFY2(text.contains(QStringLiteral("signal: 11 (SIGSEGV)")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("\"%1\"").arg(threadName)), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("backtrace:\n")));
    QVERIFY(text.contains(QStringLiteral("restart: ")));
}

void TestOsPlatform::crashRestartsAreBounded()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString dumps = dir.filePath(QStringLiteral("dumps"));
    const QString marker = dir.filePath(QStringLiteral("marker.txt"));
    // Two restarts already happened within the last minute.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORV_CHILD_MODE"), QStringLiteral("crash"));
    env.insert(QStringLiteral("ORV_CHILD_ALWAYS"), QStringLiteral("1"));
    env.insert(QStringLiteral("ORV_CHILD_DUMPS"), dumps);
    env.insert(QStringLiteral("ORV_CHILD_MARKER"), marker);
    env.insert(QString::fromLatin1(os::kRestartHistoryVariable),
        QStringLiteral("%1,%2,%3").arg(now - 3600).arg(now - 20).arg(now - 10));
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(childProgram(), QStringList());
    QVERIFY(child.waitForFinished());

    // One more restart is allowed (the third within the window); that copy
    // crashes again and stays down, its dump kept and saying why.
    QTRY_VERIFY(anyDumpContains(dumps, QStringLiteral("restart: none (3 restarts within 60 s)")));
    QCOMPARE(markerLines(marker).size(), 2);
    QVERIFY(markerLines(marker).at(1).startsWith(QStringLiteral("free|/AppCrash|")));
}

// The end of the program is bounded: an armed watchdog acts once its bound
// has passed, on a thread of its own (the first thread may be the stuck
// one); a disarm (the end was reached) or a later arm means the earlier one
// never acts. Each case waits for an action that must come, with a bound
// longer than that of the one that must not.
void TestOsPlatform::endWatchdogActsOnlyWhenTheEndIsNotReached()
{
    std::atomic<int> disarmedActed {0};
    std::atomic<int> replacedActed {0};
    std::atomic<int> acted {0};
    std::atomic<bool> onItsOwnThread {false};
    const std::thread::id first = std::this_thread::get_id();

    os::armEndWatchdog(20, [&] { ++disarmedActed; });
    os::disarmEndWatchdog();
    os::armEndWatchdog(20, [&] { ++replacedActed; });
    os::armEndWatchdog(80, [&] {
        onItsOwnThread = std::this_thread::get_id() != first;
        ++acted;
    });
    QVERIFY(QTest::qWaitFor([&] { return acted.load() == 1; }, 5000));
    QVERIFY(onItsOwnThread);
    QCOMPARE(disarmedActed.load(), 0);
    QCOMPARE(replacedActed.load(), 0);
    // It acts once; a disarm after it is no harm.
    os::disarmEndWatchdog();
    QCOMPARE(acted.load(), 1);
}

ORV_TEST_CLASS(TestOsPlatform);
#include "tst_osplatform.moc"
