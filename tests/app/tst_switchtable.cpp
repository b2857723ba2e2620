/*
 * Checks how a command line becomes a map of switch names to values, and that the arguments
 * written for a restart read back into the same map. A table of rows feeds single strings to
 * parseCommandLine(). Two further tests use parseArguments(), which takes a list already split, so
 * quoting plays no part there. Each test builds its own input and shares no state with the others.
 */
#include <app/startup/switchtable.h>
#include <support/testregistry.h>

#include <QtTest>

using Switches = QMap<QString, QString>;
// The alias keeps the comma of QMap<QString, QString> out of the macro's argument, where the
// preprocessor would split it in two.
Q_DECLARE_METATYPE(Switches)

class TestSwitchTable : public QObject
{
    Q_OBJECT
private slots:
    void parsesCommandLines_data();
    void parsesCommandLines();
    void parsesArgumentListsWithSpacesInValues();
    void restartArgumentsReadBackWhole();
};

void TestSwitchTable::parsesCommandLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<Switches>("expected");
    QTest::newRow("empty") << "" << Switches {};
    QTest::newRow("account and exit reason")
        << "/Account 42 /ExitWhy 4" << Switches {{"Account", "42"}, {"ExitWhy", "4"}};
    QTest::newRow("path with spaces, quoted")
        << "/AppCrash \"/home/li lei/.local/share/Darivaz/DVZ/20260105_093012.dmp\""
        << Switches {{"AppCrash", "/home/li lei/.local/share/Darivaz/DVZ/20260105_093012.dmp"}};
    QTest::newRow("path as the value of a lone switch")
        << "/AppCrash /tmp/a.dmp /Account 7" << Switches {{"AppCrash", "/tmp/a.dmp"}, {"Account", "7"}};
    QTest::newRow("slash without a name") << "/ /Account 7" << Switches {{"Account", "7"}};
    // With no value after it, a switch is expected to carry its own name, so the key is present
    // and its value is not empty.
    QTest::newRow("restart names itself") << "/Restart" << Switches {{"Restart", "Restart"}};
    QTest::newRow("restart before another switch")
        << "/Restart /ExitWhy 4" << Switches {{"Restart", "Restart"}, {"ExitWhy", "4"}};
    QTest::newRow("later value wins") << "/Account 1 /Account 2" << Switches {{"Account", "2"}};
    QTest::newRow("one argument holding name and value, last word counts")
        << "\"/Account 1 2 3\"" << Switches {{"Account", "3"}};
}

void TestSwitchTable::parsesCommandLines()
{
    QFETCH(QString, line);
    QFETCH(Switches, expected);
    QCOMPARE(SwitchTable::parseCommandLine(line), expected);
}

void TestSwitchTable::parsesArgumentListsWithSpacesInValues()
{
    const Switches parsed
        = SwitchTable::parseArguments({QStringLiteral("/AppCrash"), QStringLiteral("/tmp/a b/c d.dmp")});
    QCOMPARE(parsed.value(kSwitchAppCrash), QStringLiteral("/tmp/a b/c d.dmp"));
}

void TestSwitchTable::restartArgumentsReadBackWhole()
{
    SwitchTable table;
    QVERIFY(table.restartArguments().isEmpty());
    // Restart is set but must not appear in the list below: four elements are expected, a name and
    // a value each for Account and ExitWhy.
    table.set(kSwitchRestart, QStringLiteral("1"));
    // The space must not split the value: it stays one list element and reads back whole.
    table.set(kSwitchAccount, QStringLiteral("张 三"));
    table.set(kSwitchExitWhy, QStringLiteral("4"));
    const QStringList arguments = table.restartArguments();
    QCOMPARE(arguments,
        QStringList({QStringLiteral("/Account"), QStringLiteral("张 三"), QStringLiteral("/ExitWhy"),
            QStringLiteral("4")}));
    const Switches back = SwitchTable::parseArguments(arguments);
    QCOMPARE(back, Switches({{"Account", "张 三"}, {"ExitWhy", "4"}}));
}

ORV_TEST_CLASS(TestSwitchTable);
#include "tst_switchtable.moc"
