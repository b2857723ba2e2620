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

#include <memory>

using namespace updater;
using namespace updatertest;

namespace {

// The client the updater would start: a script that leaves a marker.
QByteArray clientScript(const QString &marker)
{
    return QStringLiteral("#!/bin/sh\necho started > '%1'\n").arg(marker).toUtf8();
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
        // A run folder: the updater, the client beside it, config.ini.
        QTemporaryDir run;
        const QString updater = run.filePath("updater");
        QVERIFY(QFile::copy(QStringLiteral(ORV_UPDATER_PROGRAM), updater));
        const QString clientMarker = run.filePath("client-started");
        QVERIFY(writeFile(run.filePath("OrvClient"), clientScript(clientMarker)));
        QVERIFY(QFile::setPermissions(run.filePath("OrvClient"), QFile::ReadOwner | QFile::ExeOwner));
        QVERIFY(writeFile(run.filePath("config.ini"),
            QStringLiteral("[ServerIP]\nservices_url=%1\n[VersionNumber]\nVN=230\n").arg(m_base).toUtf8()));

        QProcess process;
        process.setWorkingDirectory(run.path());
        process.setProcessEnvironment(offscreen());
        process.start(updater, QStringList());
        QVERIFY(process.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(process.state() == QProcess::NotRunning, 30000);
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(clientMarker), 10000);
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
