// The program itself, started as a user starts it: up to its login window
// it maps nothing of the web engine (which only a page that shows web
// content loads, as a plugin), so neither the engine's cost nor its absence
// touch the start.
#include <support/testregistry.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

// Each test launches the built client in a temporary home, waits until its output reports the
// login window, and ends it with SIGTERM. The binary must lie beside the test program, and the
// first test reads /proc.
class TestProgramStart : public QObject
{
    Q_OBJECT
private slots:
    void loginWindowComesWithoutTheWebEngine()
    {
        // Declared before the process, so destroyed after it: the folder goes only once the client
        // is gone.
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcess client;
        QByteArray output;
        startUntilTheLoginWindow(home, client, output);
        // A failed check inside the helper returns from the helper alone, so the caller has to ask
        // and leave by itself.
        if (QTest::currentTestFailed())
            return;

        // Lists the files mapped at this moment, libraries loaded later as plugins included, so it
        // must be read while the client still runs.
        QFile maps(QStringLiteral("/proc/%1/maps").arg(client.processId()));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        // A library that must be there shows the listing is real; an empty one would pass the loop
        // below.
        QVERIFY(mapped.contains("libQt5Widgets"));
        for (const char *library : {"libQt5WebEngine", "libQt5Quick", "libQt5Qml", "liborvwebengine"})
            QVERIFY2(!mapped.contains(library), library);

        stop(client);
    }

    // What an earlier version kept directly in the user's data and
    // configuration folders is in the client's own folders once it starts,
    // the folders and files the user's alone.
    void anEarlierVersionsFilesMoveIntoTheClientsOwnFolders()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString data = home.filePath(QStringLiteral("XDG_DATA_HOME"));
        const QString config = home.filePath(QStringLiteral("XDG_CONFIG_HOME"));
        const QByteArray key(32, 'k');
        const QMap<QString, QByteArray> earlier {{data + QStringLiteral("/userdata.data"), "data"},
            {data + QStringLiteral("/bubGuid.ini"), "[HOME]\nHOME_Home=false\n"},
            {data + QStringLiteral("/filesdb.db"), QByteArray()},
            {config + QStringLiteral("/userdata.key"), key}};
        for (auto it = earlier.constBegin(); it != earlier.constEnd(); ++it) {
            QVERIFY(QDir().mkpath(QFileInfo(it.key()).absolutePath()));
            // The file closes at the end of each round, so its bytes are written out before the
            // client starts.
            QFile file(it.key());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(it.value());
        }
        QProcess client;
        QByteArray output;
        startUntilTheLoginWindow(home, client, output);
        if (QTest::currentTestFailed())
            return;
        stop(client);

        const QString ownData = data + QStringLiteral("/Lumora/OrvClient");
        const QString ownConfig = config + QStringLiteral("/Lumora/OrvClient");
        // Qt reports the current user's rights beside the owner's. With these masked off, mode
        // 0700 leaves just the three owner flags, and a group or other bit fails the comparison.
        const QFile::Permissions userBits = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
        for (const QString &folder : {ownData, ownConfig})
            QCOMPARE(QFile::permissions(folder) & ~userBits,
                QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        for (auto it = earlier.constBegin(); it != earlier.constEnd(); ++it) {
            QVERIFY2(!QFile::exists(it.key()), qPrintable(it.key()));
            // The key goes to the configuration folder, the other three to the data folder, each
            // under its old name.
            const QString moved = (it.key().startsWith(data) ? ownData : ownConfig) + QLatin1Char('/')
                + QFileInfo(it.key()).fileName();
            QVERIFY2(QFile::exists(moved), qPrintable(moved));
            QCOMPARE(QFile::permissions(moved) & ~userBits, QFile::ReadOwner | QFile::WriteOwner);
            QFile file(moved);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The database was seeded empty, so only its place and permissions are checked.
            if (!it.value().isEmpty())
                QCOMPARE(file.readAll(), it.value());
        }
    }

private:
    // Starts the program as a user does, in a home of its own, and waits for its login window.
    void startUntilTheLoginWindow(const QTemporaryDir &home, QProcess &client, QByteArray &output)
    {
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/OrvClient");
        QVERIFY2(QFile::exists(program), qPrintable(program));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("orv.app.startup.info=true"));
        env.insert(QStringLiteral("HOME"), home.path());
        // XDG_DATA_HOME becomes a folder of that name inside the home, the same path the move test
        // fills beforehand.
        for (const char *variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            env.insert(QString::fromLatin1(variable), home.filePath(QString::fromLatin1(variable)));
        env.insert(QStringLiteral("DVZ_SEED_FILE"), home.filePath(QStringLiteral("im_seed.json")));
        client.setProcessEnvironment(env);
        client.setWorkingDirectory(home.path());
        // Log messages may come on standard error, while readAll() reads one channel; merging
        // brings both into it.
        client.setProcessChannelMode(QProcess::MergedChannels);
        client.start(program, QStringList());
        QVERIFY(client.waitForStarted());
        // The condition runs again at each poll and adds what arrived, so a message split over two
        // reads is still found. After 60 seconds the last 2000 bytes are the failure text.
        QTRY_VERIFY2_WITH_TIMEOUT((output += client.readAll()).contains("login window shown"),
            output.right(2000).constData(), 60000);
    }

    // The client has to handle SIGTERM and leave by itself: a process killed by the signal counts
    // as CrashExit.
    void stop(QProcess &client)
    {
        ::kill(static_cast<pid_t>(client.processId()), SIGTERM);
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), QProcess::NotRunning, 30000);
        QCOMPARE(client.exitStatus(), QProcess::NormalExit);
    }
};

ORV_TEST_CLASS(TestProgramStart);
#include "tst_programstart.moc"
