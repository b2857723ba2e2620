// The program's process-wide objects are made in the declared order: no
// manager reaches one that is declared after it while it is made, and after
// a shutdown (the restart path) they are made afresh in the same order. A
// shutdown ends every thread the objects started, so nothing of theirs runs
// while Qt's own objects go away at quit.
#include <core/processobjects.h>
#include <data/dataobjects.h>
#include <support/service/servicefixture.h>
#include <support/testregistry.h>

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

// The names of the process's threads as the system sees them (Qt names each
// thread after its object name, or its class when it has none).
QStringList threadNames()
{
    QStringList names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly))
            names << QString::fromUtf8(comm.readAll()).trimmed();
    }
    return names;
}

// The threads the process-wide objects start for themselves.
const QStringList kObjectThreads {QStringLiteral("WebService"), QStringLiteral("DocumentCenter"),
    QStringLiteral("ShareCenter"), QStringLiteral("Downloader"), QStringLiteral("CCompresser")};

QStringList objectThreadsRunning()
{
    QStringList running;
    for (const QString &name : threadNames()) {
        if (kObjectThreads.contains(name))
            running << name;
    }
    return running;
}

} // namespace

class TestDataObjects : public QObject
{
    Q_OBJECT
private slots:
    void init() { QVERIFY(m_service.start()); }

    void madeInTheDeclaredOrderAgainAfterShutdown()
    {
        for (int round = 0; round < 2; ++round) {
            processobjects::shutdown();
            QVERIFY(processobjects::names().isEmpty());
            dataobjects::createAll();
            QCOMPARE(processobjects::names().join(" "), dataobjects::declaredOrder().join(" "));
        }
        // Everything made is back in its first state in one call.
        processobjects::resetAll();
        QCOMPARE(processobjects::names(), dataobjects::declaredOrder());
    }

    void shutdownLeavesNoThreadOfTheirsRunning()
    {
        dataobjects::createAll();
        // Each thread takes its name once it runs.
        const auto sorted = [](QStringList names) {
            names.sort();
            return names;
        };
        QTRY_COMPARE(sorted(objectThreadsRunning()), sorted(kObjectThreads));

        processobjects::shutdown();
        QVERIFY(processobjects::names().isEmpty());
        // A waited-for thread has finished its work; the system may take a
        // moment more to drop its entry.
        QTRY_COMPARE(objectThreadsRunning(), QStringList());
        dataobjects::createAll();
    }

private:
    servicetest::ServiceFixture m_service;
};

ORV_TEST_CLASS(TestDataObjects, "net");
#include "tst_dataobjects.moc"
