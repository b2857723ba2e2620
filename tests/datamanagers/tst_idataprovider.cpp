// The item-map interface is reachable from each manager that the pickers are
// handed, by cast and by name.
#include <data/cprojectmanager.h>
#include <data/cteammanager.h>
#include <data/cusermanager.h>
#include <support/testregistry.h>

#include <QtTest>

class TestDataProvider : public QObject
{
    Q_OBJECT

private slots:
    void reachableByCastAndName_data();
    void reachableByCastAndName();
};

// Each row pairs a manager, seen as a QObject, with the address its IDataProvider base should
// have. The inner static_cast has to come before the one to void *: it applies the base class
// offset, which a direct cast to void * would drop.
void TestDataProvider::reachableByCastAndName_data()
{
    QTest::addColumn<QObject *>("manager");
    QTest::addColumn<void *>("provider");
    QTest::newRow("users") << static_cast<QObject *>(CUserManager::instance())
                           << static_cast<void *>(static_cast<IDataProvider *>(CUserManager::instance()));
    QTest::newRow("companies") << static_cast<QObject *>(CTeamManager::instance())
                               << static_cast<void *>(static_cast<IDataProvider *>(CTeamManager::instance()));
    QTest::newRow("projects") << static_cast<QObject *>(CProjectManager::instance())
                              << static_cast<void *>(
                                     static_cast<IDataProvider *>(CProjectManager::instance()));
}

void TestDataProvider::reachableByCastAndName()
{
    QFETCH(QObject *, manager);
    QFETCH(void *, provider);
    // QCOMPARE sees plain addresses here, so a cast that returned null or the wrong subobject
    // fails the row.
    QCOMPARE(static_cast<void *>(qobject_cast<IDataProvider *>(manager)), provider);
    // A lookup by class name must give the same address as the cast above.
    QCOMPARE(manager->qt_metacast("IDataProvider"), provider);
    // A null object must cast to a null interface rather than crash.
    QCOMPARE(qobject_cast<IDataProvider *>(static_cast<QObject *>(nullptr)),
        static_cast<IDataProvider *>(nullptr));
}

ORV_TEST_CLASS(TestDataProvider);
#include "tst_idataprovider.moc"
