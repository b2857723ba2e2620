/*
 * Checks the navigation history kept by CNavigateManager, newest entry first. A push replaces the
 * front entry when the kinds match and otherwise goes in front of it. The table test works on a
 * manager of its own, while clearAndEdit uses the shared instance and changes its history through
 * the reference that history() returns.
 */
#include <core/cnavigatemanager.h>
#include <support/testregistry.h>

#include <QtTest>

class TestNavigateManager : public QObject
{
    Q_OBJECT
private slots:
    void push_data();
    void push();
    void clearAndEdit();
};

void TestNavigateManager::push_data()
{
    // Each pushed entry is written "kind:id"; the history likewise, front first.
    QTest::addColumn<QStringList>("pushes");
    QTest::addColumn<QStringList>("history");
    QTest::newRow("same kind replaces the front") << QStringList({"1:10", "1:20"}) << QStringList({"1:20"});
    QTest::newRow("other kind stacks") << QStringList({"2:5", "1:20"}) << QStringList({"1:20", "2:5"});
    // After two pushes the history is 1:20, 2:5. Then 1:30 meets a front of kind 1 and replaces
    // it, leaving 2:5 untouched.
    QTest::newRow("only the front is compared")
        << QStringList({"2:5", "1:20", "1:30"}) << QStringList({"1:30", "2:5"});
    QTest::newRow("a kind further back stacks again")
        << QStringList({"1:1", "2:2", "1:3"}) << QStringList({"1:3", "2:2", "1:1"});
}

void TestNavigateManager::push()
{
    QFETCH(QStringList, pushes);
    QFETCH(QStringList, history);
    // A fresh manager per row starts with an empty history, so rows cannot affect one another.
    CNavigateManager manager;
    for (const QString &text : pushes) {
        NavigateEntry entry;
        entry.kind = text.section(QLatin1Char(':'), 0, 0).toInt();
        entry.id = text.section(QLatin1Char(':'), 1).toLongLong();
        manager.push(entry);
    }
    QStringList seen;
    for (const NavigateEntry &entry : manager.history())
        seen << QStringLiteral("%1:%2").arg(entry.kind).arg(entry.id);
    QCOMPARE(seen, history);
}

void TestNavigateManager::clearAndEdit()
{
    CNavigateManager *manager = CNavigateManager::instance();
    QCOMPARE(manager, CNavigateManager::instance());
    // The instance outlives this test, so entries left by earlier code have to go first.
    manager->clear();
    manager->clear(); // on an empty history: nothing happens
    QVERIFY(manager->history().isEmpty());
    // The id is 2^53 + 1, which would come back changed if it passed through a double.
    manager->push({NavigateKind_CompanyProjects, 9007199254740993LL, {{"k", 1}}});
    QCOMPARE(manager->history().first().id, 9007199254740993LL);
    QCOMPARE(manager->history().first().params.value("k").toInt(), 1);
    // The back button takes the front and empties the rest through the reference.
    manager->history().removeFirst();
    QVERIFY(manager->history().isEmpty());
}

ORV_TEST_CLASS(TestNavigateManager);
#include "tst_cnavigatemanager.moc"
