// Shared main of the test executables: runs every registered test class.
#include "testregistry.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>

#include <cstdio>
#include <cstring>

namespace orvtest {

std::vector<TestEntry> &registry()
{
    static std::vector<TestEntry> entries;
    return entries;
}

} // namespace orvtest

namespace {

// Makes the application and runs the wanted classes; the application is gone
// when this returns.
int runClasses(int argc, char **argv)
{
    // Tests never touch the user's own settings, databases or caches.
    QStandardPaths::setTestModeEnabled(true);
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("OrvTest"));

    QStringList wanted;
    QStringList qtestArgs;
    const QStringList args = app.arguments();
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("-class") && i + 1 < args.size())
            wanted << args.at(++i);
        else
            qtestArgs << args.at(i);
    }
    // One folder of settings, data and caches per process: CTest runs the
    // classes of one executable side by side, and another build's run of the
    // same class may share this home folder. Removed again at the end.
    QString appName = QFileInfo(app.applicationFilePath()).baseName();
    if (wanted.size() == 1)
        appName += QLatin1Char('-') + wanted.first();
    appName += QLatin1Char('-') + QString::number(QCoreApplication::applicationPid());
    app.setApplicationName(appName);

    int failed = 0;
    int ran = 0;
    for (const orvtest::TestEntry &entry : orvtest::registry()) {
        if (!wanted.isEmpty() && !wanted.contains(QLatin1String(entry.name)))
            continue;
        std::unique_ptr<QObject> test = entry.create();
        failed += QTest::qExec(test.get(), qtestArgs) != 0 ? 1 : 0;
        ++ran;
    }
    orvtest::runEndHooks();
    for (const QStandardPaths::StandardLocation location :
        {QStandardPaths::AppDataLocation, QStandardPaths::AppConfigLocation, QStandardPaths::CacheLocation})
        QDir(QStandardPaths::writableLocation(location)).removeRecursively();
    if (ran == 0) {
        qWarning("no test class ran");
        return 1;
    }
    return failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // CTest asks for the classes before it runs them (cmake/OrvTestClasses.cmake).
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-orv-list-classes") == 0) {
            for (const orvtest::TestEntry &entry : orvtest::registry())
                std::printf("%s\t%s\n", entry.name, entry.labels);
            return 0;
        }
    }

    // What the tests need before the application exists (a display of their own).
    if (!orvtest::runStartHooks()) {
        std::fprintf(stderr, "a start hook failed: no test class ran\n");
        orvtest::runExitHooks();
        return 1;
    }
    const int result = runClasses(argc, argv);
    orvtest::runExitHooks();
    return result;
}
