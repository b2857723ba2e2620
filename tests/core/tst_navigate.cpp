/*
 * Checks the navigation requests that the builders make and the way they are posted. A data table
 * compares each built parameter's ids and payload with expected values, and another test installs
 * a lambda as the target, sends requests and reads back what arrived. The target is shared by the
 * whole process, so it has to be cleared between tests.
 */
#include <core/cnavigatemanager.h>
#include <support/testregistry.h>

#include <QtTest>

Q_DECLARE_METATYPE(NavigateParam)

class TestNavigate : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this after each test function, even a failed one. The last test's target writes
    // to a local list by reference, so it must not outlive that test.
    void cleanup() { navigate::setTarget({}); }
    void buildersFillTheFieldsThePagesRead_data();
    void buildersFillTheFieldsThePagesRead();
    void requestsReachTheTargetWhileThereIsOne();
};

void TestNavigate::buildersFillTheFieldsThePagesRead_data()
{
    QTest::addColumn<NavigateParam>("param");
    QTest::addColumn<int>("navId");
    QTest::addColumn<int>("subId");
    QTest::addColumn<qint64>("objectId");
    // This is 2^53 + 1: an id that passed through a double would come back as 9007199254740992 and
    // fail the comparison.
    const qint64 big = 9007199254740993LL; // beyond a double's exact integers
    QTest::newRow("chat with a person") << navigate::chatWith(big) << NavigateParam::kChat << 0 << big;
    QTest::newRow("open a project") << navigate::openProject(42) << NavigateParam::kProjects << -1
                                    << qint64(42);
    QTest::newRow("a company's workspace")
        << navigate::companyWorkspace(7) << NavigateParam::kCompany << 12 << qint64(7);
}

void TestNavigate::buildersFillTheFieldsThePagesRead()
{
    QFETCH(NavigateParam, param);
    QFETCH(int, navId);
    QFETCH(int, subId);
    QFETCH(qint64, objectId);
    QCOMPARE(param.navId, navId);
    QCOMPARE(param.subId, subId);
    QCOMPARE(param.objectId, objectId);
    // Word 0 asks the page to open the object; every other word stays clear.
    std::array<qint64, 10> payload {};
    payload[0] = 1;
    QVERIFY(param.payload == payload);
}

void TestNavigate::requestsReachTheTargetWhileThereIsOne()
{
    navigate::to(navigate::chatWith(1)); // no target yet: dropped, no crash
    QList<NavigateParam> posted;
    navigate::setTarget([&posted](const NavigateParam &param) { posted << param; });
    navigate::to(navigate::chatWith(5));
    navigate::to(navigate::openProject(6));
    QCOMPARE(posted.size(), 2);
    QVERIFY(posted.at(0) == navigate::chatWith(5));
    QVERIFY(posted.at(1) == navigate::openProject(6));
    // An empty target stops delivery, so the request for 7 is dropped and the count stays at 2.
    navigate::setTarget({});
    navigate::to(navigate::chatWith(7));
    QCOMPARE(posted.size(), 2);
}

ORV_TEST_CLASS(TestNavigate);
#include "tst_navigate.moc"
