// The local service's handler groups register themselves and are added in the
// order of their keys, whatever order the registrations come in: a group with
// a larger key takes over a path that an earlier group serves too.
#include <devservice/server/devservice.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlertable.h>
#include <support/testregistry.h>

#include <QTest>

namespace {

// The body of the reply is the name of the group, which lets a test see whose handler served a
// path that several groups added.
DevReply answer(const char *who)
{
    return DevReply::bytes(QByteArray(who), "text/plain");
}

// Alpha is the one group with a path of its own besides the shared one. Finding "/alpha" in the
// table therefore shows that this function ran, even where a later group has taken over "/shared".
void addAlpha(HandlerTable &table)
{
    table.add(QStringLiteral("/shared"), [](HandlerContext &) { return answer("alpha"); });
    table.add(QStringLiteral("/alpha"), [](HandlerContext &) { return answer("alpha"); });
}

void addBeta(HandlerTable &table)
{
    table.add(QStringLiteral("/shared"), [](HandlerContext &) { return answer("beta"); });
}

void addGamma(HandlerTable &table)
{
    table.add(QStringLiteral("/shared"), [](HandlerContext &) { return answer("gamma"); });
}

// Turns a name from a test row into the function to register. An unknown name gives null, which
// GroupList::add() refuses, so a misspelt row fails at its registration.
handlers::GroupFunction functionNamed(const QString &name)
{
    if (name == QLatin1String("alpha"))
        return addAlpha;
    if (name == QLatin1String("beta"))
        return addBeta;
    if (name == QLatin1String("gamma"))
        return addGamma;
    return nullptr;
}

// "30 beta" -> {30, "beta"}: a registration of the row.
struct Registration
{
    int order;
    QString name;
};

// Splits at the blank. A minus sign is part of the number, so "-10 beta" becomes {-10, "beta"};
// text without a blank leaves the name empty, which the list refuses.
Registration parse(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(' '));
    return Registration {parts.value(0).toInt(), parts.value(1)};
}

} // namespace

class TestDevServiceHandlerGroups : public QObject
{
    Q_OBJECT

private slots:
    void groupsRunInKeyOrderAndTheLastTakesOverAPath_data()
    {
        // Each row gives the registrations in the order they are made, the names in the order the
        // groups should run, and the group that should hold "/shared" at the end. That is the last
        // name of the order, because all three groups add the path.
        QTest::addColumn<QStringList>("registrations");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QByteArray>("sharedServedBy");

        QTest::newRow("registered in key order")
            << QStringList {"10 alpha", "20 beta", "30 gamma"} << QStringList {"alpha", "beta", "gamma"}
            << QByteArray("gamma");
        QTest::newRow("registered backwards")
            << QStringList {"30 gamma", "20 beta", "10 alpha"} << QStringList {"alpha", "beta", "gamma"}
            << QByteArray("gamma");
        // Sorted by number, 5 gamma comes first, then 20 beta, then 30 alpha. A comparison of the
        // keys as text would put "5" last and leave gamma with the path.
        QTest::newRow("a small key runs first though registered last") << QStringList {"20 beta", "30 alpha",
            "5 gamma"} << QStringList {"gamma", "beta", "alpha"} << QByteArray("alpha");
        QTest::newRow("negative key")
            << QStringList {"0 alpha", "-10 beta"} << QStringList {"beta", "alpha"} << QByteArray("alpha");
        // With three keys of 10 the name decides, so the result does not depend on the order in
        // which the registrations happen to run.
        QTest::newRow("equal keys go by name")
            << QStringList {"10 gamma", "10 alpha", "10 beta"} << QStringList {"alpha", "beta", "gamma"}
            << QByteArray("gamma");
        // The second beta is refused, so beta stays at 10 and alpha at 20 has the path. Had 30
        // replaced the first key, beta would run last and take it.
        QTest::newRow("a name registered twice keeps its first key") << QStringList {"10 beta", "20 alpha",
            "30 beta"} << QStringList {"beta", "alpha"} << QByteArray("alpha");
        QTest::newRow("one group") << QStringList {"10 beta"} << QStringList {"beta"} << QByteArray("beta");
    }
    void groupsRunInKeyOrderAndTheLastTakesOverAPath()
    {
        QFETCH(QStringList, registrations);
        QFETCH(QStringList, order);
        QFETCH(QByteArray, sharedServedBy);

        handlers::GroupList groups;
        QStringList registered;
        for (const QString &text : registrations) {
            const Registration registration = parse(text);
            // Worked out before the name is appended, so it is true for the first registration of
            // a name and false for a repeat, which is the result add() must give.
            const bool fresh = !registered.contains(registration.name);
            QCOMPARE(
                groups.add(registration.order, registration.name, functionNamed(registration.name)), fresh);
            registered << registration.name;
        }
        // The names come back sorted although nothing has been added to a table yet.
        QCOMPARE(groups.names(), order);

        HandlerTable table;
        groups.addTo(table);
        const HandlerTable::Entry *entry = table.find(QStringLiteral("/shared"));
        QVERIFY(entry);
        // A handler can only be called with a context, and a context needs a request and a
        // service. Blank ones will do, as the handlers of this test ignore them.
        DevService service;
        DevRequest request;
        HandlerContext context(request, service, 0);
        QCOMPARE(entry->handler(context).body, sharedServedBy);
        // "/alpha" must be in the table exactly when the row registers alpha: being overridden on
        // the shared path does not cost a group its other paths.
        QCOMPARE(table.find(QStringLiteral("/alpha")) != nullptr, order.contains(QStringLiteral("alpha")));
    }

    void aGroupWithoutNameOrFunctionIsRefused()
    {
        handlers::GroupList groups;
        // Each call lacks just one thing, the name or the function, so each refusal has a single
        // cause.
        QVERIFY(!groups.add(10, QString(), addAlpha));
        QVERIFY(!groups.add(10, QStringLiteral("beta"), nullptr));
        QVERIFY(groups.names().isEmpty());
        // A refused registration leaves nothing behind, so the table filled from the list has no
        // paths.
        HandlerTable table;
        groups.addTo(table);
        QVERIFY(table.paths().isEmpty());
    }

    // The program's own groups are all linked and registered, although
    // nothing names them: the service answers with every one of them.
    void everyGroupFileOfTheServiceIsRegistered()
    {
        // This is the list shared by the whole program, filled by the registrations themselves and
        // not by this test.
        const QStringList names = handlers::registeredGroups().names();
        // A sample of the groups, not the full list. The name is passed on as the failure message,
        // so a missing group can be told from the output.
        for (const char *group : {"addUserService", "addTaskService", "addSaleService", "addTemplateService",
                 "addBackstagePages", "addSharePages", "addMailSettings"}) {
            QVERIFY2(names.contains(QLatin1String(group)), group);
        }
        // The groups that wrap the handlers of others come after them.
        QCOMPARE(names.mid(names.size() - 2),
            QStringList({QStringLiteral("addProjectMembers"), QStringLiteral("addProjectOperations")}));
        QVERIFY(names.indexOf(QStringLiteral("addTaskTeamService"))
            < names.indexOf(QStringLiteral("addProjectMembers")));
    }
};

ORV_TEST_CLASS(TestDevServiceHandlerGroups);
#include "tst_devservicehandlergroups.moc"
