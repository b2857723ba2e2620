// The updater's HTTP client against a real server on 127.0.0.1: what it
// sends, what it reports for answers, failures and time-outs, and that a
// download that keeps flowing is never cut off.
#include "updaterfixture.h"

#include <support/loopbackserver.h>
#include <support/testregistry.h>

#include <updater/cwebservice.h>

#include <QSignalSpy>
#include <QTest>

using namespace updater;
using orvtest::Answer;

namespace {

// Serves both as the route on the test server and, appended to m_base, as the address the client
// calls, so both sides name the same path.
const QString kQueryPath = QStringLiteral("/tc/clientVersionService/findVersionByClientType");

// Joins the "data" entries of the reports in the order they arrived. A report without that key,
// such as the empty map of a failure, adds nothing, because a missing value converts to an empty
// byte array.
QByteArray joinedData(const QSignalSpy &spy)
{
    QByteArray all;
    for (const QList<QVariant> &args : spy)
        all += args.at(0).toMap().value(QStringLiteral("data")).toByteArray();
    return all;
}

} // namespace

class TestUpdaterWebService : public QObject
{
    Q_OBJECT

private slots:
    // One server serves all the tests here. An empty address means that it could not listen;
    // failing in initTestCase() makes Qt Test skip the test functions instead of letting each run
    // into its own time-out.
    void initTestCase()
    {
        m_base = m_server.listen();
        QVERIFY(!m_base.isEmpty());
    }

    // Runs before each test function and each data row. Routes and recorded requests live in the
    // shared server and the time limit in the shared service object, so without this reset a short
    // limit or an old request count would reach the next test.
    void init()
    {
        m_server.clearRoutes();
        m_server.clearRequests();
        CWebService::instance()->setTimeoutMs(30000);
    }

    // init() does not run again after the last test, which leaves a limit of 150 ms in the shared
    // service object.
    void cleanupTestCase() { CWebService::instance()->setTimeoutMs(30000); }

    void versionQuerySendsPercentEncodedHeadersAndDecodesTheReply()
    {
        m_server.route("POST", kQueryPath,
            Answer::envelopeRaw(200, R"({"id":1234567890123456789,"versionNo":231})", "ok"));
        QSignalSpy replies(CWebService::instance(), &CWebService::signal_response_getpackageversion);
        CWebService::instance()->callService(CWebService::VersionQuery, m_base + kQueryPath,
            QVariantMap {{"clientType", 1}},
            {{QStringLiteral("clientType"), QStringLiteral("1")},
                {QStringLiteral("名字"), QStringLiteral("张 三")}});
        QVERIFY(replies.wait());
        const QVariantMap reply = replies.at(0).at(0).toMap();
        QCOMPARE(reply.value("code").toInt(), 200);
        // The id is above 2^53, so reading it as a double would round it to 1234567890123456768.
        // Comparing all 19 digits as text shows that the reply keeps the number exact.
        QCOMPARE(reply.value("data").toMap().value("id").toString(), QStringLiteral("1234567890123456789"));

        QCOMPARE(m_server.requestsTo(kQueryPath).size(), 1);
        const orvtest::RecordedRequest request = m_server.lastRequestTo(kQueryPath);
        QCOMPARE(request.header("clientType"), QByteArray("1"));
        // Header names and values are both sent as percent-encoded UTF-8: 张 becomes %E5%BC%A0, the
        // blank %20 and not a plus sign, and 三 %E4%B8%89.
        QCOMPARE(request.header("%E5%90%8D%E5%AD%97"), QByteArray("%E5%BC%A0%20%E4%B8%89"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json;charset=UTF-8"));
        // The map passed as the third argument does not travel with the query; the values go out
        // as headers alone.
        QVERIFY(request.body.isEmpty());
        QCOMPARE(replies.size(), 1);
    }

    // A reply that cannot be read as an object is still reported, as an empty map, so a caller
    // waiting for the signal gets an end to its query.
    void replyThatIsNoJsonObjectIsEmpty()
    {
        m_server.route("POST", kQueryPath, Answer::raw("<html>busy</html>", "text/html"));
        QSignalSpy replies(CWebService::instance(), &CWebService::signal_response_getpackageversion);
        CWebService::instance()->callService(CWebService::VersionQuery, m_base + kQueryPath, QVariant(), {});
        QVERIFY(replies.wait());
        QCOMPARE(replies.at(0).at(0).toMap(), QVariantMap());
    }

    // The first query runs into the 100 ms limit, then its answer is let go, then a second query
    // follows. Had the late answer been reported, it would stand at index 1, where the marker is
    // expected.
    void timedOutQueryGivesOneEmptyReplyAndDropsTheLateOne()
    {
        CWebService::instance()->setTimeoutMs(100);
        // The answer is held until the query has timed out.
        m_server.route(
            "POST", kQueryPath, Answer::envelope(200, QVariantMap {{"late", true}}).heldUntil("late"));
        // Sent once the late answer went out on its connection: its reply is
        // the marker that the late one had its chance to arrive.
        m_server.route("POST", "/marker", Answer::envelope(200, QVariantMap {{"marker", true}}));
        QSignalSpy replies(CWebService::instance(), &CWebService::signal_response_getpackageversion);
        CWebService::instance()->callService(CWebService::VersionQuery, m_base + kQueryPath, QVariant(), {});
        QVERIFY(replies.wait());
        QCOMPARE(replies.at(0).at(0).toMap(), QVariantMap());
        m_server.release("late");

        // Raised before the marker query, which could otherwise time out itself and add an empty
        // map in place of the marker.
        CWebService::instance()->setTimeoutMs(30000);
        CWebService::instance()->callService(CWebService::VersionQuery, m_base + "/marker", QVariant(), {});
        QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 2, 5000);
        QVERIFY(replies.at(1).at(0).toMap().value("data").toMap().value("marker").toBool());
    }

    void downloadReportsChunksProgressThenFinished()
    {
        // Each piece has its own letter, so a lost, repeated or swapped piece shows when the
        // joined data is compared.
        const QList<QByteArray> pieces {QByteArray(3000, 'a'), QByteArray(3000, 'b'), QByteArray(100, 'c')};
        m_server.route("GET", "/pkg/setup_2.3.1.run", Answer::chunks(pieces, 20));
        QSignalSpy chunks(CWebService::instance(), &CWebService::signal_response_downloaddocment);
        QSignalSpy progress(CWebService::instance(), &CWebService::signal_response_downloadprogress);
        CWebService::instance()->callService(CWebService::Download, m_base + "/pkg/setup_2.3.1.run",
            QVariantMap {{"clientType", 1}}, {{QStringLiteral("clientType"), QStringLiteral("1")}});
        QTRY_VERIFY(!chunks.isEmpty() && chunks.last().at(0).toMap().contains("Finished"));
        // The wait above ensures at least one report, so the bound cannot go below zero.
        // "Finished" may stand in the last report alone, since a caller takes it as the end of the
        // file.
        for (int i = 0; i < chunks.size() - 1; ++i)
            QVERIFY(!chunks.at(i).at(0).toMap().contains("Finished"));
        QVERIFY(chunks.last().at(0).toMap().value("Finished").toBool());
        QCOMPARE(joinedData(chunks), pieces.at(0) + pieces.at(1) + pieces.at(2));
        QVERIFY(!progress.isEmpty());
        // The first argument of the progress signal counts the bytes received so far: 3000 + 3000
        // + 100 = 6100 at the end.
        QCOMPARE(progress.last().at(0).toLongLong(), qint64(6100));

        // The caller's headers are not sent; the bytes are asked for as stored.
        const orvtest::RecordedRequest request = m_server.lastRequest();
        QCOMPARE(request.method, QByteArray("GET"));
        QVERIFY(!request.hasHeader("clientType"));
        QCOMPARE(request.header("Accept-Encoding"), QByteArray("identity"));
        QVERIFY(request.header("User-Agent").startsWith("orv-updater/"));
    }

    void downloadFailingHalfWayEndsWithOneEmptyReport()
    {
        m_server.route("GET", "/pkg/cut.run", Answer::cutShort(QByteArray(50000, 'x'), 20000));
        QSignalSpy chunks(CWebService::instance(), &CWebService::signal_response_downloaddocment);
        CWebService::instance()->callService(CWebService::Download, m_base + "/pkg/cut.run", QVariant(), {});
        // Data reports may come before the failure, so the wait looks at the newest report and not
        // at the first.
        QTRY_VERIFY(!chunks.isEmpty() && chunks.last().at(0).toMap().isEmpty());
        // Marker: a second download ends after the failure could have been
        // followed by anything else.
        m_server.route("GET", "/pkg/next.run", Answer::raw("next"));
        CWebService::instance()->callService(CWebService::Download, m_base + "/pkg/next.run", QVariant(), {});
        QTRY_VERIFY(chunks.last().at(0).toMap().contains("Finished"));
        // The spy covers both downloads. A failure reported twice would make two empties, and a
        // cut download also reported as complete would make two finishes.
        int empties = 0;
        int finishes = 0;
        for (const QList<QVariant> &args : qAsConst(chunks)) {
            empties += args.at(0).toMap().isEmpty() ? 1 : 0;
            finishes += args.at(0).toMap().contains("Finished") ? 1 : 0;
        }
        QCOMPARE(empties, 1);
        QCOMPARE(finishes, 1); // the marker's own
    }

    // reachesServer has two uses: it decides whether the location is put behind the server's
    // address and whether a request is expected. "/tc/x" is marked false and so is passed on bare,
    // as an address without scheme or host.
    void failuresAreEmptyReports_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("reachesServer");
        QTest::newRow("HTTP 404") << QStringLiteral("/pkg/missing.run") << true;
        QTest::newRow("connection dropped") << QStringLiteral("/pkg/drop.run") << true;
        QTest::newRow("no data within the limit") << QStringLiteral("/pkg/never.run") << true;
        QTest::newRow("file location") << QStringLiteral("file:///etc/hostname") << false;
        QTest::newRow("ftp location") << QStringLiteral("ftp://127.0.0.1/setup.run") << false;
        QTest::newRow("no host") << QStringLiteral("/tc/x") << false;
    }

    void failuresAreEmptyReports()
    {
        QFETCH(QString, location);
        QFETCH(bool, reachesServer);
        // Short, because the row whose route never answers ends through this limit alone.
        CWebService::instance()->setTimeoutMs(150);
        m_server.route("GET", "/pkg/missing.run", Answer::httpStatus(404));
        m_server.route("GET", "/pkg/drop.run", Answer::drop());
        m_server.route("GET", "/pkg/never.run", Answer::never());
        const QString url = location.startsWith('/') && reachesServer ? m_base + location : location;
        QSignalSpy chunks(CWebService::instance(), &CWebService::signal_response_downloaddocment);
        CWebService::instance()->callService(CWebService::Download, url, QVariant(), {});
        // All the rows end in the same report, an empty map; the signal does not tell a refused
        // address from an HTTP error or a time-out.
        QTRY_VERIFY(!chunks.isEmpty() && chunks.last().at(0).toMap().isEmpty());
        // Qt sends a GET again once when the connection drops before an answer.
        if (reachesServer)
            QVERIFY(m_server.requestCount() >= 1);
        else
            QCOMPARE(m_server.requestCount(), 0);
    }

    void slowDownloadThatFlowsIsNotCutOff()
    {
        // Twelve pieces 50 ms apart take far longer than the 200 ms limit,
        // but data never stops for that long.
        CWebService::instance()->setTimeoutMs(200);
        m_server.route("GET", "/pkg/slow.run", Answer::pattern(12 * 1000).withPauses(1000, 50));
        QSignalSpy chunks(CWebService::instance(), &CWebService::signal_response_downloaddocment);
        CWebService::instance()->callService(CWebService::Download, m_base + "/pkg/slow.run", QVariant(), {});
        // An empty report ends the wait too, so a download that was cut off fails at the next
        // check at once instead of after ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!chunks.isEmpty()
                && (chunks.last().at(0).toMap().isEmpty()
                    || chunks.last().at(0).toMap().contains("Finished")),
            10000);
        QVERIFY(chunks.last().at(0).toMap().value("Finished").toBool());
        QCOMPARE(joinedData(chunks), Answer::patternBytes(0, 12 * 1000));
    }

    // The first 1000 bytes arrive and the rest is held back for 60 s. QTRY_VERIFY waits 5 s by
    // default, so the failure can only come from the 150 ms limit. Bytes already reported are not
    // taken back: the caller has half a file and must discard it on the empty report.
    void downloadThatStallsAfterDataFails()
    {
        CWebService::instance()->setTimeoutMs(150);
        m_server.route(
            "GET", "/pkg/stall.run", Answer::raw(QByteArray(2000, 's')).withPauses(1000, 60 * 1000));
        QSignalSpy chunks(CWebService::instance(), &CWebService::signal_response_downloaddocment);
        CWebService::instance()->callService(
            CWebService::Download, m_base + "/pkg/stall.run", QVariant(), {});
        QTRY_VERIFY(!chunks.isEmpty() && chunks.last().at(0).toMap().isEmpty());
        QCOMPARE(joinedData(chunks), QByteArray(1000, 's'));
    }

private:
    orvtest::LoopbackServer m_server;
    // The server's address as listen() gave it; paths starting with a slash are appended directly.
    QString m_base;
};

ORV_TEST_CLASS(TestUpdaterWebService);
#include "tst_webservice.moc"
