// The orv-devservice program as the run command and the end-to-end test use
// it: started as a process, it prints its one ready line, answers, and ends
// cleanly on SIGTERM; and the client's own user manager logs in against it.
#include "devservicefixture.h"

#include <core/cwebservice.h>
#include <core/serviceurls.h>
#include <data/organisation/cusermanager.h>
#include <support/testregistry.h>

#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>

using namespace devtest;

// Each slot runs on its own: two start the built program as a child process with a temporary data
// directory, the third runs the client's user manager against a service inside the test process.
// The first follows the child from its ready lines through one login to its exit on a signal. The
// second keeps a port occupied and expects the child to give up, and the third checks the user and
// company that come back for a token. The slots share no members, but the user manager is
// process-wide, so its state has to be cleared around its use.
class TestDevServiceProgram : public QObject
{
    Q_OBJECT

private slots:
    void theProgramPrintsItsReadyLinesAndEndsOnTerminate()
    {
        // Declared before the process, so it is destroyed after it: the child is gone before its
        // data directory is removed.
        QTemporaryDir dir;
        QProcess process;
        process.setProgram(QStringLiteral(ORV_DEVSERVICE_PROGRAM));
        // Port 0 leaves the choice of a free port to the system, so the real one is known only
        // from the ready line.
        process.setArguments({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"),
            dir.path(), QStringLiteral("--seed"), QStringLiteral(ORV_DEVSERVICE_SEED_DIR),
            QStringLiteral("--reset")});
        process.start();
        QVERIFY(process.waitForStarted());
        // Waits for a complete line, since output can arrive in pieces and a partial line would
        // fail the match below.
        QTRY_VERIFY_WITH_TIMEOUT(process.canReadLine(), 30000);
        const QString line = QString::fromUtf8(process.readLine()).trimmed();
        const QRegularExpressionMatch ready = QRegularExpression(
            QStringLiteral("^orv-devservice listening on (http://127\\.0\\.0\\.1:(\\d+))$"))
                                                  .match(line);
        QVERIFY2(ready.hasMatch(), qPrintable(line));
        QVERIFY(ready.captured(2).toInt() > 0);
        // The IM relay's address follows on a line of its own, on a port of its own.
        QTRY_VERIFY_WITH_TIMEOUT(process.canReadLine(), 10000);
        const QString relayLine = QString::fromUtf8(process.readLine()).trimmed();
        const QRegularExpressionMatch relay
            = QRegularExpression(QStringLiteral("^orv-devservice IM relay on ws://127\\.0\\.0\\.1:(\\d+)$"))
                  .match(relayLine);
        QVERIFY2(relay.hasMatch(), qPrintable(relayLine));
        QVERIFY(relay.captured(1) != ready.captured(2));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("im_seed.json"))));

        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(ready.captured(1) + QStringLiteral("/tw/userService/login")));
        CWebService::setRequestHeaders(request,
            {{QStringLiteral("userName"), kAccount}, {QStringLiteral("passWord"), digest(kPassword)}});
        QNetworkReply *reply = network.post(request, QByteArray());
        // Attaching the spy after the post loses nothing, because the reply finishes through the
        // event loop, which first runs in the wait.
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(10000));
        QVERIFY(reply->readAll().contains("proxyUserToken"));
        delete reply;

        ::kill(pid_t(process.processId()), SIGTERM);
        QVERIFY(process.waitForFinished(10000));
        // A process that SIGTERM kills outright is reported as CrashExit, so this passes only if
        // the program catches the signal and exits by itself.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        // Nothing but the ready lines on stdout.
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
        QVERIFY(process.readAllStandardError().contains("/tw/userService/login 200 code=200"));
    }

    void aTakenPortIsReportedAndTheProgramEnds()
    {
        ServiceFixture running;
        // This fixture stays alive to the end of the slot and so holds the port the child is told
        // to use.
        QVERIFY(running.start(true));
        QTemporaryDir dir;
        QProcess process;
        process.start(QStringLiteral(ORV_DEVSERVICE_PROGRAM),
            {QStringLiteral("--port"), QString::number(running.service().port()), QStringLiteral("--data"),
                dir.path(), QStringLiteral("--seed"), QStringLiteral(ORV_DEVSERVICE_SEED_DIR)});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(process.readAllStandardError().contains("cannot listen"));
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
    }

    void theClientsUserManagerLogsInAndReadsTheUser()
    {
        ServiceFixture fixture;
        QVERIFY(fixture.start(true));
        ServiceUrls::build(fixture.service().baseUrl());
        CUserManager *users = CUserManager::instance();
        // The manager is a singleton that outlives this slot; it is reset here and again at the
        // end so that no login leaks either way.
        users->resetForTesting();
        UserInfo info;
        // Only the token is filled in, so the id and names compared below have to come from the
        // service's answer.
        info.proxyUserToken = fixture.login();
        QVERIFY(!info.proxyUserToken.isEmpty());
        users->setUserInfo(info);

        QSignalSpy arrived(users, &CUserManager::signal_response_getuserinfo);
        users->GetUserInfo();
        QVERIFY(arrived.wait(10000));
        const UserInfo user = users->currentUserInfo();
        QCOMPARE(user.curUser.id, 1000001);
        QCOMPARE(user.curUser.pname, QStringLiteral("陈思远"));
        QCOMPARE(user.curCorp.cname, QStringLiteral("星河智造科技有限公司"));
        QCOMPARE(user.proxyUserToken, info.proxyUserToken);
        users->resetForTesting();
    }
};

ORV_TEST_CLASS(TestDevServiceProgram);
#include "tst_devserviceprogram.moc"
