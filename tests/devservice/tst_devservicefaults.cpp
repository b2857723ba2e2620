// The local service's fault mode: how its rules are read, that its dice
// repeat from run to run, what each fault looks like to the client's own web
// service, and that the control path and the program's signals switch the
// faults off and on again.
#include "devservicefixture.h"

#include <core/cwebservice.h>
#include <core/methodtype.h>
#include <support/testregistry.h>

#include <QElapsedTimer>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>

using namespace devtest;

namespace {

// Both the path that askUserInfo() requests and the one whose dice are counted without any
// service.
const QString kUserInfo = QStringLiteral("/tw/userService/getUserInfo");

// The outcomes of `count` requests to `path` under `spec`, one letter each
// ('.' untouched, 'E' refused, 'D' only late, ...).
QString pattern(const QString &spec, const QString &path, int count)
{
    // Each call parses into new faults, so the counts start from the beginning and two calls with
    // one spec can be compared. A spec that cannot be read returns the parser's reason in place of
    // letters, which then shows in the failed comparison.
    DevFaults faults;
    QString error;
    if (!DevFaults::parse(spec, &faults, &error))
        return error;
    QString letters;
    for (int i = 0; i < count; ++i) {
        // Called exactly once per letter, because each call is a further throw of the path's dice.
        const DevFaults::Decision decision = faults.decide(path);
        // A delay shows as 'D' only when no fault comes with it: "delay:5" gives D,
        // "delay:5;malformed" gives M.
        if (decision.kind == DevFaults::Kind::None)
            letters += decision.delayMs > 0 ? QLatin1Char('D') : QLatin1Char('.');
        else
            letters += DevFaults::kindName(decision.kind).at(0).toUpper();
    }
    return letters;
}

} // namespace

// One service and one login serve all the tests here, so what a test changes must be undone:
// cleanup() takes away the faults and restores the request time-out. Tests go from the parser and
// the dice, which need no service, to the client's web service, the control path and finally the
// separate program.
class TestDevServiceFaults : public QObject
{
    Q_OBJECT

private:
    ServiceFixture fixture;
    // Fetched once, before any fault is set, so that a fault on the login path cannot take it away
    // from the later tests.
    QString token;

    // Sends the user information request as the client does and waits until
    // it ends: the reply map it was answered with, or the failure's code.
    struct Outcome
    {
        // The initial values stand for a request that ended neither way within the wait. An
        // answered request keeps -1 as its failure, which is what the data rows expect; no network
        // error of Qt has that number.
        bool answered = false;
        QVariantMap reply;
        int failure = -1;
        qint64 ms = 0;
    };
    // Returns with the first of the two signals. The wait must be longer than the web service's
    // own time-out, or a hanging request would come back as neither answered nor failed.
    Outcome askUserInfo(int timeoutMs = 15000)
    {
        CWebService *web = CWebService::instance();
        // Both spies exist before the request is sent, so neither signal can be missed.
        QSignalSpy answered(web, &CWebService::signal_response_getuserinfo);
        QSignalSpy failed(web, &CWebService::signal_request_failed);
        QElapsedTimer clock;
        clock.start();
        // The method type in the tag belongs to the signal spied on above; both have to change
        // together.
        const QVariantMap tag {{QStringLiteral("type"), int(MethodType_GetUserInfo)},
            {QStringLiteral("tag"), QStringLiteral("faults")}};
        web->callService(tag, fixture.url(kUserInfo), {{QStringLiteral("proxyUserToken"), token}});
        Outcome outcome;
        // qWaitFor() keeps the event loop running, which the request needs in order to get
        // anywhere.
        if (!QTest::qWaitFor([&] { return !answered.isEmpty() || !failed.isEmpty(); }, timeoutMs))
            return outcome;
        outcome.ms = clock.elapsed();
        if (!answered.isEmpty()) {
            // The reply map is the second argument of its signal, the error code the third
            // argument of the other.
            outcome.answered = true;
            outcome.reply = answered.first().at(1).toMap();
        } else {
            outcome.failure = failed.first().at(2).toInt();
        }
        return outcome;
    }

    // Goes through the parser like any other spec. If it cannot be read, QVERIFY2 marks the test
    // as failed and leaves this helper before the service is touched, but it does not end the
    // calling test.
    void setFaults(const QString &spec)
    {
        DevFaults faults;
        QString error;
        QVERIFY2(DevFaults::parse(spec, &faults, &error), qPrintable(error));
        fixture.service().setFaults(faults);
    }

private slots:
    // Runs once for the class. If a check fails here, Qt Test runs none of the tests.
    void initTestCase()
    {
        QVERIFY(fixture.start(true));
        token = fixture.login();
        QVERIFY(!token.isEmpty());
    }

    // Runs after a failed test as well. The web service is a single shared instance, so a short
    // time-out left on it would reach every later request.
    void cleanup()
    {
        fixture.service().setFaults(DevFaults());
        CWebService::instance()->setRequestTimeout(CWebService::kDefaultRequestTimeoutMs);
    }

    void rulesAreReadOrRefusedWithTheirReason_data()
    {
        QTest::addColumn<QString>("spec");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("reason");
        QTest::newRow("nothing") << QString() << true << QString();
        QTest::newRow("off") << QStringLiteral("off") << true << QString();
        // Covers the syntax, not the effect: exact and prefix paths, ";" and "," between entries,
        // a rate written as 0.1 or as 10%, and a rate on a fault that has a number of its own.
        QTest::newRow("every fault") << QStringLiteral(
            "seed=9;/a=none;/b*=delay:20@0.5;error@10%,http500@0.1;malformed@0;"
            "nodata@0;cut@0;hang@0") << true
                                     << QString();
        QTest::newRow("unknown fault")
            << QStringLiteral("/a=explode") << false << QStringLiteral("unknown fault \"explode\"");
        QTest::newRow("rate above one")
            << QStringLiteral("error@1.5") << false << QStringLiteral("a rate is a number from 0 to 1");
        QTest::newRow("rate not a number")
            << QStringLiteral("error@often") << false << QStringLiteral("a rate is a number from 0 to 1");
        QTest::newRow("negative delay")
            << QStringLiteral("delay:-5") << false << QStringLiteral("a delay is a number of milliseconds");
        QTest::newRow("delay without a number")
            << QStringLiteral("delay:") << false << QStringLiteral("a delay is a number of milliseconds");
        QTest::newRow("path without its slash")
            << QStringLiteral("tw/x=error") << false << QStringLiteral("a path starts with \"/\"");
        // The rule after the seed is valid by itself, yet the whole spec is refused.
        QTest::newRow("bad seed") << QStringLiteral("seed=x;error") << false << QStringLiteral("bad seed");
    }

    // The error may say more than the reason, so only its start is compared. Rows that are valid
    // have an empty reason, which any text starts with, so parse()'s result alone decides them.
    void rulesAreReadOrRefusedWithTheirReason()
    {
        QFETCH(QString, spec);
        QFETCH(bool, valid);
        QFETCH(QString, reason);
        DevFaults faults;
        QString error;
        QCOMPARE(DevFaults::parse(spec, &faults, &error), valid);
        QVERIFY2(error.startsWith(reason), qPrintable(error));
    }

    // Each expected text stands for three requests to one path. The rates are 1 or 0, so chance
    // plays no part in these rows.
    void rulesPickTheirPathsInOrder_data()
    {
        QTest::addColumn<QString>("spec");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("every path") << QStringLiteral("error") << QStringLiteral("/x")
                                    << QStringLiteral("EEE");
        QTest::newRow("another path untouched")
            << QStringLiteral("/y=error") << QStringLiteral("/x") << QStringLiteral("...");
        QTest::newRow("exact path") << QStringLiteral("/x=hang") << QStringLiteral("/x")
                                    << QStringLiteral("HHH");
        QTest::newRow("exact path is no prefix")
            << QStringLiteral("/x=hang") << QStringLiteral("/xy") << QStringLiteral("...");
        QTest::newRow("prefix") << QStringLiteral("/tw/*=cut") << QStringLiteral("/tw/a/b")
                                << QStringLiteral("CCC");
        // "none" ends the search for its path, so the general rule behind it is never reached.
        // Turned round, the error would come first.
        QTest::newRow("spared before the fault")
            << QStringLiteral("/x=none;error") << QStringLiteral("/x") << QStringLiteral("...");
        QTest::newRow("first fault decides")
            << QStringLiteral("nodata;error") << QStringLiteral("/x") << QStringLiteral("NNN");
        QTest::newRow("a delay alone")
            << QStringLiteral("delay:5") << QStringLiteral("/x") << QStringLiteral("DDD");
        // A delay does not end the search as a fault does; the rule after it still applies.
        QTest::newRow("a delay adds to the next fault")
            << QStringLiteral("delay:5;malformed") << QStringLiteral("/x") << QStringLiteral("MMM");
        QTest::newRow("rate zero never hits")
            << QStringLiteral("error@0") << QStringLiteral("/x") << QStringLiteral("...");
    }

    void rulesPickTheirPathsInOrder()
    {
        QFETCH(QString, spec);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(pattern(spec, path, 3), expected);
    }

    // Checks without any network that a run can be repeated: same seed, same letters, however the
    // requests to other paths fall in between.
    void theDiceRepeatForTheSameSeedAndKeepTheirRate()
    {
        const QString spec = QStringLiteral("seed=7;error@0.3");
        const QString first = pattern(spec, kUserInfo, 400);
        QCOMPARE(pattern(spec, kUserInfo, 400), first);
        // About 30 percent of the requests, well inside chance.
        const int refused = first.count(QLatin1Char('E'));
        // A rate of 0.3 over 400 requests expects 120, with a standard deviation of about 9, so
        // both bounds lie more than four deviations away. As the seed is fixed, the number does
        // not change from run to run either.
        QVERIFY2(refused > 80 && refused < 160, qPrintable(QString::number(refused)));
        // Another seed, another run.
        QVERIFY(pattern(QStringLiteral("seed=8;error@0.3"), kUserInfo, 400) != first);
        // Each path has its own count: another path's requests in between change nothing.
        DevFaults faults;
        QString error;
        QVERIFY(DevFaults::parse(spec, &faults, &error));
        QString interleaved;
        for (int i = 0; i < 400; ++i) {
            // With one count for all paths, the user information requests would get only every
            // second throw here, and the letters would differ from the first run.
            faults.decide(QStringLiteral("/other"));
            // The spec has no other fault and no delay, so these two letters are the same as
            // pattern() would give.
            interleaved += faults.decide(kUserInfo).kind == DevFaults::Kind::Error ? QLatin1Char('E')
                                                                                   : QLatin1Char('.');
        }
        QCOMPARE(interleaved, first);
    }

    // The rows fall into two kinds: those the client still takes as an answer, with failure -1,
    // and those that end as a network error. For the latter "code" and "hasData" are not looked
    // at.
    void eachFaultReachesTheClientAsItsOwnFailure_data()
    {
        QTest::addColumn<QString>("spec");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("hasData");
        QTest::addColumn<int>("failure");
        QTest::newRow("none") << QString() << true << QStringLiteral("200") << true << -1;
        // A refusal is an answer whose envelope says 500, unlike the "HTTP 500" row, where the
        // status itself fails the request.
        QTest::newRow("refusal with the service's text")
            << QStringLiteral("error") << true << QStringLiteral("500") << false << -1;
        // A body that is no JSON still counts as answered; it shows only by the missing "code" and
        // "data".
        QTest::newRow("no JSON") << QStringLiteral("malformed") << true << QString() << false << -1;
        QTest::newRow("no data") << QStringLiteral("nodata") << true << QStringLiteral("200") << false << -1;
        QTest::newRow("HTTP 500") << QStringLiteral("http500") << false << QString() << false
                                  << int(QNetworkReply::InternalServerError);
        QTest::newRow("cut short") << QStringLiteral("cut") << false << QString() << false
                                   << int(QNetworkReply::RemoteHostClosedError);
        QTest::newRow("never answered")
            << QStringLiteral("hang") << false << QString() << false << int(QNetworkReply::TimeoutError);
    }

    void eachFaultReachesTheClientAsItsOwnFailure()
    {
        QFETCH(QString, spec);
        QFETCH(bool, answered);
        QFETCH(QString, code);
        QFETCH(bool, hasData);
        QFETCH(int, failure);
        // Only the request that is never answered needs a short time-out; an
        // answer must be read as given however long a loaded machine takes.
        if (failure == int(QNetworkReply::TimeoutError))
            CWebService::instance()->setRequestTimeout(500);
        // The time-out is already set at this point, so the request sent next is the first to meet
        // both.
        setFaults(spec);
        const Outcome outcome = askUserInfo();
        QCOMPARE(outcome.answered, answered);
        QCOMPARE(outcome.failure, failure);
        // A failed request has no reply map to compare.
        if (!answered)
            return;
        QCOMPARE(outcome.reply.value(QStringLiteral("code")).toString(), code);
        // A refusal's "data" is null, which is no data either.
        const QVariant data = outcome.reply.value(QStringLiteral("data"));
        QCOMPARE(data.isValid() && !data.isNull(), hasData);
        if (code == QLatin1String("500"))
            QVERIFY(!outcome.reply.value(QStringLiteral("message")).toString().isEmpty());
    }

    // The rule names only the login path. The refused login gives no token, and the same login
    // works again once the faults are gone.
    void aRefusedRequestChangesNothingAndIsLogged()
    {
        setFaults(QStringLiteral("/tw/userService/login=error"));
        QVERIFY(fixture.login().isEmpty());
        // The lambda is called on the spot and keeps the file open just for the read. A log that
        // cannot be opened gives empty text and fails the checks below.
        const QString log = QString::fromUtf8([&] {
            QFile file(fixture.dataDir() + QStringLiteral("/devservice.log"));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }());
        // The line holds both numbers: HTTP status 200, and the 500 of the envelope.
        QVERIFY(log.contains(QStringLiteral("POST /tw/userService/login 200 code=500")));
        QVERIFY(log.contains(QStringLiteral("fault=error")));
        fixture.service().setFaults(DevFaults());
        QVERIFY(!fixture.login().isEmpty());
    }

    void aDelayedAnswerComesNoSoonerThanItsDelay()
    {
        setFaults(QStringLiteral("delay:400"));
        const Outcome outcome = askUserInfo();
        QVERIFY(outcome.answered);
        QCOMPARE(outcome.reply.value(QStringLiteral("code")).toString(), QStringLiteral("200"));
        // Only the lower bound is checked, since a loaded machine may take longer. The clock
        // starts before the request is sent, so the measured time includes the whole delay.
        QVERIFY2(outcome.ms >= 400, qPrintable(QString::number(outcome.ms)));
    }

    // Switches faults over HTTP as a user of the running service would: on, read back, a bad spec,
    // off. After on and off, a normal request shows that the change took effect.
    void theControlPathSwitchesFaultsAndIsNeverSpoiled()
    {
        // Lets the hanging request below end after half a second with the time-out error that the
        // test expects.
        CWebService::instance()->setRequestTimeout(500);
        // "hang" has no path and so applies to every request; that the later calls to the control
        // path are answered shows it is exempt.
        HttpResult set = fixture.post(
            DevService::faultsControlPath(), {{QStringLiteral("faults"), QStringLiteral("hang")}});
        QCOMPARE(set.envelope.value(QStringLiteral("code")).toInt(), 200);
        QCOMPARE(
            set.envelope.value(QStringLiteral("data")).toMap().value(QStringLiteral("faults")).toString(),
            QStringLiteral("hang"));
        QCOMPARE(askUserInfo().failure, int(QNetworkReply::TimeoutError));

        // Every path hangs, the control path still answers.
        const HttpResult read = fixture.get(DevService::faultsControlPath());
        QCOMPARE(
            read.envelope.value(QStringLiteral("data")).toMap().value(QStringLiteral("on")).toBool(), true);

        // A fault that does not exist is refused with 400, and the message repeats the word so
        // that the mistake can be found.
        const HttpResult bad = fixture.post(
            DevService::faultsControlPath(), {{QStringLiteral("faults"), QStringLiteral("boom")}});
        QCOMPARE(bad.envelope.value(QStringLiteral("code")).toInt(), 400);
        QVERIFY(bad.envelope.value(QStringLiteral("message")).toString().contains(QStringLiteral("boom")));

        // Must come through while everything else hangs, or the faults could not be switched off
        // this way.
        const HttpResult off = fixture.post(
            DevService::faultsControlPath(), {{QStringLiteral("faults"), QStringLiteral("off")}});
        QCOMPARE(
            off.envelope.value(QStringLiteral("data")).toMap().value(QStringLiteral("on")).toBool(), false);
        const Outcome after = askUserInfo();
        QVERIFY(after.answered);
        QCOMPARE(after.reply.value(QStringLiteral("code")).toString(), QStringLiteral("200"));
    }

    // Starts the real program with a fault on its login and follows one login through three
    // states: refused from the start, working after SIGUSR1, refused again after SIGUSR2.
    void theProgramTakesFaultsAndSwitchesThemBySignal()
    {
        // Declared before the process, so the process is gone before its data directory is
        // removed.
        QTemporaryDir dir;
        QProcess process;
        // Port 0 lets the system pick a free port, so the real address has to be read from the
        // program's output.
        process.start(QStringLiteral(ORV_DEVSERVICE_PROGRAM),
            {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), dir.path(),
                QStringLiteral("--seed"), QStringLiteral(ORV_DEVSERVICE_SEED_DIR), QStringLiteral("--reset"),
                QStringLiteral("--faults"), QStringLiteral("/tw/userService/login=error")});
        QVERIFY(process.waitForStarted());
        // Waits for a whole line, as the address could otherwise be cut off. The first line must
        // be the one with the address.
        QTRY_VERIFY_WITH_TIMEOUT(process.canReadLine(), 30000);
        const QRegularExpressionMatch ready = QRegularExpression(QStringLiteral("listening on (http://\\S+)"))
                                                  .match(QString::fromUtf8(process.readLine()));
        QVERIFY(ready.hasMatch());

        QNetworkAccessManager network;
        // Logs in with a plain network manager, as the program has an address of its own and not
        // the fixture's. The credentials go as request headers, the password as its digest, and
        // the body is empty.
        auto loginCode = [&] {
            QNetworkRequest request(QUrl(ready.captured(1) + QStringLiteral("/tw/userService/login")));
            CWebService::setRequestHeaders(request,
                {{QStringLiteral("userName"), kAccount}, {QStringLiteral("passWord"), digest(kPassword)}});
            QNetworkReply *reply = network.post(request, QByteArray());
            // The reply finishes through the event loop, which runs again only in wait(), so a spy
            // made after post() still sees the signal.
            QSignalSpy finished(reply, &QNetworkReply::finished);
            if (!finished.wait(10000))
                return QByteArray("no answer");
            const QByteArray body = reply->readAll();
            delete reply;
            return body.contains("\"code\":500") ? QByteArray("500") : QByteArray("200");
        };
        QCOMPARE(loginCode(), QByteArray("500"));
        ::kill(pid_t(process.processId()), SIGUSR1);
        // A signal is handled some time after kill() returns. The macro calls the lambda again
        // until it matches, so each try is a new login.
        QTRY_COMPARE_WITH_TIMEOUT(loginCode(), QByteArray("200"), 10000);
        ::kill(pid_t(process.processId()), SIGUSR2);
        // Brings back the rule given at the start; SIGUSR1 had only set it aside.
        QTRY_COMPARE_WITH_TIMEOUT(loginCode(), QByteArray("500"), 10000);

        ::kill(pid_t(process.processId()), SIGTERM);
        // SIGTERM has to lead to an orderly end with exit code 0, not to a process killed by the
        // signal.
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 0);
    }

    // The spec is read before the program settles down to serve: it has to end by itself, with
    // exit code 2 and the parser's reason on its error output.
    void badFaultsEndTheProgramWithTheirReason()
    {
        QTemporaryDir dir;
        QProcess process;
        process.start(QStringLiteral(ORV_DEVSERVICE_PROGRAM),
            {QStringLiteral("--data"), dir.path(), QStringLiteral("--faults"),
                QStringLiteral("/x=sometimes")});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(process.readAllStandardError().contains("unknown fault \"sometimes\""));
    }
};

ORV_TEST_CLASS(TestDevServiceFaults, "net");

#include "tst_devservicefaults.moc"
