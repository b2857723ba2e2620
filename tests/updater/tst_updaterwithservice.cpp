// The updater against the real local service (orv-devservice, started as a
// process): the program itself starts the client when no newer version is
// offered; with one offered, the package is downloaded, checked and its
// installer run before the client starts, and an altered package never runs.
#include "updaterfixture.h"

#include <support/testregistry.h>

#include <updater/cconfigmanager.h>
#include <updater/cpackage.h>
#include <updater/cpackagecheck.h>
#include <updater/cpackagewidget.h>
#include <updater/cwebservice.h>
#include <updater/startprogram.h>

#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>

#include <memory>

using namespace updater;
using namespace updatertest;

namespace {

// The id of a running process whose first argument is `program`; 0 when none.
qint64 processStartedAs(const QString &program)
{
    const QStringList ids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &id : ids) {
        bool isNumber = false;
        const qint64 pid = id.toLongLong(&isNumber);
        if (!isNumber)
            continue;
        const QByteArray cmdline = readFile(QStringLiteral("/proc/%1/cmdline").arg(id));
        if (QFile::decodeName(cmdline.left(cmdline.indexOf('\0'))) == program)
            return pid;
    }
    return 0;
}

// Runs installers for real; records the client start instead of doing it.
class InstallingLauncher : public FakeLauncher
{
public:
    void runInstaller(const QString &program, std::function<void()> finished) override
    {
        installers << program;
        CProgramLauncher::runInstaller(program, std::move(finished));
    }
};

} // namespace

class TestUpdaterWithService : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        resetProgramStart();
        m_data = std::make_unique<QTemporaryDir>();
        m_downloads = std::make_unique<QTemporaryDir>();
        QVERIFY(m_data->isValid() && m_downloads->isValid());
    }

    void cleanup() { stopService(); }

    void programStartsTheClientWhenNoNewerVersionIsOffered()
    {
        QVERIFY(startService(false));
        // A run folder as the run command makes it: the updater with the
        // service's public key beside it, the client linked in, config.ini.
        QTemporaryDir run;
        const QString folder = QFileInfo(run.path()).canonicalFilePath();
        const QString updater = folder + "/updater";
        QVERIFY(QFile::copy(QStringLiteral(ORV_UPDATER_PROGRAM), updater));
        QVERIFY(QFile::copy(devKeyPath(), folder + "/" + CPackageCheck::publicKeyFileName()));
        QVERIFY(QFile::link(QStringLiteral(ORV_CLIENT_PROGRAM), folder + "/OrvClient"));
        QVERIFY(writeFile(folder + "/config.ini",
            QStringLiteral("[ServerIP]\nweb_url=%1\ndlweb_url=%1/download.html\nservices_url=%1\n"
                           "[VersionNumber]\nVN=230\nSTR_VN=2.3.0\n")
                .arg(m_base)
                .toUtf8()));

        // The client inherits the updater's output, its environment and its
        // working folder.
        QProcessEnvironment env = offscreen();
        env.insert("QT_LOGGING_RULES", "orv.app.startup.info=true");
        env.insert("DVZ_SEED_FILE", m_data->filePath("im_seed.json"));
        for (const char *variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            env.insert(QString::fromLatin1(variable), folder + "/" + QString::fromLatin1(variable));
        const QString output = folder + "/output.log";
        QProcess process;
        process.setWorkingDirectory(folder);
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setStandardOutputFile(output);
        process.start(updater, QStringList());
        QVERIFY(process.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(process.state() == QProcess::NotRunning, 30000);
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);

        // No window of the updater: the client's login window comes up.
        QTRY_VERIFY2_WITH_TIMEOUT(
            readFile(output).contains("login window shown"), readFile(output).constData(), 60000);
        const qint64 client = processStartedAs(folder + "/OrvClient");
        QVERIFY(client > 0);
        ::kill(pid_t(client), SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(processStartedAs(folder + "/OrvClient") == 0, 30000);
    }

    void offeredPackageRunsOnlyWhenItPassesItsChecks_data()
    {
        QTest::addColumn<bool>("altered");
        QTest::newRow("as signed") << false;
        QTest::newRow("one byte altered") << true;
    }

    void offeredPackageRunsOnlyWhenItPassesItsChecks()
    {
        QFETCH(bool, altered);
        QVERIFY(startService(true));
        if (altered) {
            // Someone changes the package on the way: one byte, same size.
            const QString served = m_data->filePath("update/setup_2.3.1.run");
            QByteArray bytes = readFile(served);
            QVERIFY(bytes.contains("stand-in"));
            bytes.replace("stand-in", "stand-In");
            QVERIFY(writeFile(served, bytes));
        }

        InstallingLauncher launcher;
        CPackage package(nullptr, m_downloads->path(), devKeyPath());
        package.getPackageVersion();
        QTRY_VERIFY(package.window());
        CPackageWidget *window = package.window();
        window->findChild<QPushButton *>("btnDownLoad")->click();
        QTRY_COMPARE(window->state(), CPackageWidget::State::Ready);
        window->findChild<QPushButton *>("install_tmp")->click();
        const QString marker = m_data->filePath("update/installed.txt");
        if (!altered) {
            // The installer runs, then the client starts.
            QTRY_COMPARE_WITH_TIMEOUT(launcher.started, QStringList {clientProgramPath()}, 10000);
            QCOMPARE(launcher.installers.size(), 1);
            QVERIFY(QFileInfo(launcher.installers.constFirst()).isExecutable());
            QCOMPARE(readFile(marker), QByteArray("installed 2.3.1\n"));
            return;
        }
        // Refused and deleted; the window offers the installed client.
        QCOMPARE(window->state(), CPackageWidget::State::Failed);
        QVERIFY(!QFile::exists(window->packagePath()));
        window->findChild<QPushButton *>("btnStartClient")->click();
        QCOMPARE(launcher.started, QStringList {clientProgramPath()});
        QVERIFY(launcher.installers.isEmpty());
        QVERIFY(!QFile::exists(marker));
    }

private:
    QString devKeyPath() const { return m_data->filePath("update/" + CPackageCheck::publicKeyFileName()); }

    static QProcessEnvironment offscreen()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        return env;
    }

    bool startService(bool offerUpdate)
    {
        QStringList args {"--port", "0", "--data", m_data->path(), "--seed", ORV_DEVSERVICE_SEED_DIR,
            "--client-version", "230"};
        if (offerUpdate)
            args << "--offer-update";
        m_service.start(QStringLiteral(ORV_DEVSERVICE_PROGRAM), args);
        if (!m_service.waitForStarted())
            return false;
        if (!QTest::qWaitFor([this]() { return m_service.canReadLine(); }, 60000))
            return false;
        const QRegularExpressionMatch ready
            = QRegularExpression("listening on (http://127\\.0\\.0\\.1:\\d+)").match(m_service.readLine());
        m_base = ready.captured(1);
        loadConfigText(m_configDir,
            QStringLiteral("[ServerIP]\nservices_url=%1\n[VersionNumber]\nVN=230\n").arg(m_base).toUtf8());
        return ready.hasMatch();
    }

    void stopService()
    {
        if (m_service.state() != QProcess::NotRunning) {
            m_service.terminate();
            m_service.waitForFinished(10000);
        }
    }

    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<QTemporaryDir> m_downloads;
    QTemporaryDir m_configDir;
    QProcess m_service;
    QString m_base;
};

ORV_TEST_CLASS(TestUpdaterWithService);
#include "tst_updaterwithservice.moc"
