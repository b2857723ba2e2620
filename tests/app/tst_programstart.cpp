// The program itself, started as a user starts it: up to its login window
// it maps nothing of the web engine (which only a page that shows web
// content loads, as a plugin), so neither the engine's cost nor its absence
// touch the start.
#include <support/testregistry.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

class TestProgramStart : public QObject
{
    Q_OBJECT
private slots:
    void loginWindowComesWithoutTheWebEngine()
    {
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/OrvClient");
        QVERIFY2(QFile::exists(program), qPrintable(program));
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("orv.app.startup.info=true"));
        env.insert(QStringLiteral("HOME"), home.path());
        for (const char *variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            env.insert(QString::fromLatin1(variable), home.filePath(QString::fromLatin1(variable)));
        env.insert(QStringLiteral("DVZ_SEED_FILE"), home.filePath(QStringLiteral("im_seed.json")));
        QProcess client;
        client.setProcessEnvironment(env);
        client.setWorkingDirectory(home.path());
        client.setProcessChannelMode(QProcess::MergedChannels);
        client.start(program, QStringList());
        QVERIFY(client.waitForStarted());
        QByteArray output;
        QTRY_VERIFY2_WITH_TIMEOUT((output += client.readAll()).contains("login window shown"),
            output.right(2000).constData(), 60000);

        QFile maps(QStringLiteral("/proc/%1/maps").arg(client.processId()));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        QVERIFY(mapped.contains("libQt5Widgets"));
        for (const char *library : {"libQt5WebEngine", "libQt5Quick", "libQt5Qml", "liborvwebengine"})
            QVERIFY2(!mapped.contains(library), library);

        ::kill(static_cast<pid_t>(client.processId()), SIGTERM);
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), QProcess::NotRunning, 30000);
        QCOMPARE(client.exitStatus(), QProcess::NormalExit);
    }
};

ORV_TEST_CLASS(TestProgramStart);
#include "tst_programstart.moc"
