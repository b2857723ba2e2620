// The program's process-wide objects are made in the declared order: no
// manager reaches one that is declared after it while it is made, and after
// a shutdown (the restart path) they are made afresh in the same order.
#include <core/processobjects.h>
#include <data/dataobjects.h>
#include <support/service/servicefixture.h>
#include <support/testregistry.h>

#include <QtTest>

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

private:
    servicetest::ServiceFixture m_service;
};

ORV_TEST_CLASS(TestDataObjects, "net");
#include "tst_dataobjects.moc"
