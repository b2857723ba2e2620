// The owner of the process-wide objects: resets in the order of making, ends
// them in the reverse order, and the web service's thread really stops.
#include <core/cwebservice.h>
#include <core/processobjects.h>
#include <support/testregistry.h>

#include <QPointer>
#include <QThread>
#include <QtTest>

class TestProcessObjects : public QObject
{
    Q_OBJECT
private slots:
    void resetInOrderEndInReverse();
    void resetMayMakeAnotherObject();
    void webServiceThreadStopsAndComesBack();
};

void TestProcessObjects::resetInOrderEndInReverse()
{
    processobjects::shutdown();
    QStringList log;
    processobjects::join(
        "first", [&log] { log << "reset first"; }, [&log] { log << "end first"; });
    processobjects::join("second", nullptr, [&log] { log << "end second"; });
    processobjects::join(
        "third", [&log] { log << "reset third"; }, [&log] { log << "end third"; });
    QCOMPARE(processobjects::names(), (QStringList {"first", "second", "third"}));

    processobjects::resetAll();
    QCOMPARE(log, (QStringList {"reset first", "reset third"}));
    log.clear();
    processobjects::shutdown();
    QCOMPARE(log, (QStringList {"end third", "end second", "end first"}));
    QVERIFY(processobjects::names().isEmpty());
    // Ended objects are forgotten: a second shutdown ends nothing twice.
    log.clear();
    processobjects::shutdown();
    QVERIFY(log.isEmpty());
}

void TestProcessObjects::resetMayMakeAnotherObject()
{
    processobjects::shutdown();
    int lateResets = 0;
    processobjects::join(
        "maker",
        [&lateResets] {
            if (processobjects::names().size() == 1)
                processobjects::join(
                    "late", [&lateResets] { ++lateResets; }, nullptr);
        },
        nullptr);
    processobjects::resetAll();
    QCOMPARE(processobjects::names(), (QStringList {"maker", "late"}));
    QCOMPARE(lateResets, 1);
    processobjects::shutdown();
}

void TestProcessObjects::webServiceThreadStopsAndComesBack()
{
    QPointer<CWebService> service = CWebService::instance();
    QThread *thread = service->thread();
    QVERIFY(thread->isRunning());
    QVERIFY(processobjects::names().contains(QStringLiteral("CWebService")));

    processobjects::shutdown();
    QVERIFY(service.isNull());
    QVERIFY(thread->isFinished());

    CWebService *fresh = CWebService::instance();
    QVERIFY(fresh->thread()->isRunning());
    QVERIFY(fresh->thread() != QThread::currentThread());
}

ORV_TEST_CLASS(TestProcessObjects);
#include "tst_processobjects.moc"
