// The loopback HTTP fixture itself, driven by a plain QNetworkAccessManager (and a
// raw socket where Qt will not send what is needed).
#include <support/loopbackserver.h>
#include <support/testregistry.h>

#include <QElapsedTimer>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

using orvtest::Answer;
using orvtest::LoopbackServer;
using orvtest::RecordedRequest;

namespace {

// An empty range sends no Range header. The reply is a child of nam, so when a failed check
// returns early from a test, the manager still frees it.
QNetworkReply *send(QNetworkAccessManager &nam, const QByteArray &method, const QUrl &url,
    const QByteArray &body = QByteArray(), const QByteArray &range = QByteArray())
{
    QNetworkRequest request(url);
    if (!range.isEmpty())
        request.setRawHeader("Range", range);
    return nam.sendCustomRequest(request, method, body);
}

// Looks at isFinished() first, since a spy made after the signal was emitted would wait in vain.
// True means the reply ended, with or without an error; false means the time ran out. The wait
// runs this thread's event loop, which a server on the same thread needs in order to answer at
// all.
bool finish(QNetworkReply *reply, int timeoutMs = 10000)
{
    if (reply->isFinished())
        return true;
    QSignalSpy spy(reply, &QNetworkReply::finished);
    return spy.wait(timeoutMs);
}

// Gives 0 when no HTTP status arrived, because an invalid QVariant converts to 0.
int statusOf(QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// The bodies of the whole answers at the front of what a raw socket
// received, in order (each answer is read by its Content-Length).
QList<QByteArray> answerBodies(const QByteArray &received)
{
    QList<QByteArray> bodies;
    int pos = 0;
    for (;;) {
        const int headEnd = received.indexOf("\r\n\r\n", pos);
        // No complete head from here on: what was collected so far is the result. Callers that
        // poll pass the whole buffer again, so nothing is remembered between calls.
        if (headEnd < 0)
            return bodies;
        // Lower case makes the header name match in any spelling; the body is cut from the
        // untouched bytes further down.
        const QByteArray head = received.mid(pos, headEnd - pos).toLower();
        const int at = head.indexOf("content-length:");
        // 15 is the length of "content-length:". For "HTTP/1.1 200 OK\r\nContent-Length:
        // 4\r\n\r\npong" the head ends at 34 and the name starts at 17. Being the last header it
        // has no line end after it, so the length passed to mid() is negative, which takes the
        // rest: " 4", trimmed to 4. The body is then the 4 bytes from 38, and the next answer
        // starts at 42.
        const int length
            = at < 0 ? 0 : head.mid(at + 15, head.indexOf("\r\n", at) - at - 15).trimmed().toInt();
        // A body that is still arriving is left out whole, so a caller never sees half of one.
        if (received.size() < headEnd + 4 + length)
            return bodies;
        bodies << received.mid(headEnd + 4, length);
        pos = headEnd + 4 + length;
    }
}

} // namespace

// Tests make their servers as locals, so routes, records and connections do not carry over from
// one to the next. Where a test has both, the server is declared before the network manager and
// therefore outlives it.
class TestLoopbackServer : public QObject
{
    Q_OBJECT
private slots:
    void envelopeAnswers_data();
    void envelopeAnswers();
    void routing_data();
    void routing();
    void queueRepeatsLastOnOneConnection();
    void requestsAreFoundByPathWhateverTheirOrder();
    void streamedPiecesArriveInOrder_data();
    void streamedPiecesArriveInOrder();
    void brokenRepliesFail_data();
    void brokenRepliesFail();
    void delayedAnswer();
    void heldAnswerGoesWhenReleased_data();
    void heldAnswerGoesWhenReleased();
    void neverAnswerMeetsTransferTimeout();
    void refusedPort();
    void aGonePortStaysRefusedAndNoOtherServerTakesIt_data();
    void aGonePortStaysRefusedAndNoOtherServerTakesIt();
    void multipartUpload();
    void rawHeaderLinesAndContinue();
    void rangeRequests_data();
    void rangeRequests();
    void largeBodyStreamsInSlices();
    void ownThreadServesManyClients();
    void ownThreadServesBlockedCaller();
    void requestShapesOnOneConnection_data();
    void requestShapesOnOneConnection();
    void aClientGoneMidAnswerLeavesTheOthersServed();

private:
    // Holds the file for the range tests and is removed, contents included, with the test object.
    QTemporaryDir m_dir;
};

// The expected text is compared byte for byte, so the rows also fix the order of the keys and the
// JSON type of the code: text "0" stays quoted, the number 40001 does not.
void TestLoopbackServer::envelopeAnswers_data()
{
    QTest::addColumn<QVariant>("code");
    QTest::addColumn<QVariant>("data");
    QTest::addColumn<QByteArray>("rawData");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("text code, object data")
        << QVariant(QStringLiteral("0"))
        << QVariant(QVariantMap {{QStringLiteral("name"), QStringLiteral("张三")}}) << QByteArray()
        << QStringLiteral("成功") << QByteArray(R"({"code":"0","data":{"name":"张三"},"message":"成功"})");
    QTest::newRow("number code, no data")
        << QVariant(40001) << QVariant() << QByteArray() << QStringLiteral("token expired")
        << QByteArray(R"({"code":40001,"data":null,"message":"token expired"})");
    QTest::newRow("json array data") << QVariant(0) << QVariant(QJsonArray {1, 2}) << QByteArray()
                                     << QString() << QByteArray(R"({"code":0,"data":[1,2],"message":""})");
    // 12345678901234567 is above 2^53 (9007199254740992), so a double would turn it into
    // 12345678901234568. Raw data has to go into the envelope as text, digits untouched.
    QTest::newRow("raw data keeps a long id")
        << QVariant(QStringLiteral("0")) << QVariant() << QByteArray(R"({"id":12345678901234567})")
        << QStringLiteral("ok")
        << QByteArray(R"({"code":"0","data":{"id":12345678901234567},"message":"ok"})");
}

void TestLoopbackServer::envelopeAnswers()
{
    QFETCH(QVariant, code);
    QFETCH(QVariant, data);
    QFETCH(QByteArray, rawData);
    QFETCH(QString, message);
    QFETCH(QByteArray, expected);

    LoopbackServer server;
    QVERIFY(!server.listen().isEmpty());
    // The rawData column picks the builder: when it is filled, the data column plays no part.
    server.route("GET", QStringLiteral("/api/user"),
        rawData.isEmpty() ? Answer::envelope(code, data, message)
                          : Answer::envelopeRaw(code, rawData, message));
    QNetworkAccessManager nam;
    QNetworkReply *reply = send(nam, "GET", server.url(QStringLiteral("/api/user")));
    QVERIFY(finish(reply));
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(statusOf(reply), 200);
    // Compared by its start, so parameters after the media type are allowed.
    QVERIFY(reply->header(QNetworkRequest::ContentTypeHeader).toString().startsWith("application/json"));
    QCOMPARE(reply->readAll(), expected);
    reply->deleteLater();
}

// Targets are written as they travel, percent-encoded and with their query. A target without a
// route expects 404 and a text naming the method and the path.
void TestLoopbackServer::routing_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("exact") << QByteArray("GET") << QByteArray("/api/a") << 200 << QByteArray("get-a");
    QTest::newRow("exact ignores the query")
        << QByteArray("GET") << QByteArray("/api/a?x=1") << 200 << QByteArray("get-a");
    QTest::newRow("method picks the route")
        << QByteArray("POST") << QByteArray("/api/a") << 200 << QByteArray("post-a");
    QTest::newRow("unrouted method") << QByteArray("DELETE") << QByteArray("/api/a") << 404
                                     << QByteArray("no route for DELETE /api/a");
    QTest::newRow("prefix") << QByteArray("GET") << QByteArray("/files/x.bin") << 200 << QByteArray("files");
    QTest::newRow("longest prefix") << QByteArray("GET") << QByteArray("/files/deep/x") << 200
                                    << QByteArray("deep");
    QTest::newRow("exact beats prefix")
        << QByteArray("GET") << QByteArray("/files/exact") << 200 << QByteArray("exact-file");
    // The pattern in routing() ends in $ right after the digits, yet this target carries a query,
    // so the match must be made on the path alone. %E4%B8%AD reaches the callback decoded by
    // queryItem().
    QTest::newRow("regex with callback") << QByteArray("GET") << QByteArray("/api/item/42?q=%E4%B8%AD") << 200
                                         << QByteArray("item /api/item/42 q=中");
    QTest::newRow("regex not matched") << QByteArray("GET") << QByteArray("/api/item/x") << 404
                                       << QByteArray("no route for GET /api/item/x");
    // The route is registered in plain characters, so the server has to decode the path before it
    // compares.
    QTest::newRow("percent-encoded path")
        << QByteArray("GET") << QByteArray("/%E4%B8%AD%E6%96%87/%E8%B7%AF%E5%BE%84") << 200
        << QByteArray("decoded");
    QTest::newRow("any method") << QByteArray("PUT") << QByteArray("/any") << 200 << QByteArray("any");
}

void TestLoopbackServer::routing()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, target);
    QFETCH(int, status);
    QFETCH(QByteArray, body);

    LoopbackServer server;
    QVERIFY(!server.listen().isEmpty());
    server.route("GET", QStringLiteral("/api/a"), Answer::raw("get-a"));
    server.route("POST", QStringLiteral("/api/a"), Answer::raw("post-a"));
    // The short prefix is registered first on purpose of the check: /files/deep/x fits both, and a
    // server that took the first fit would answer "files". The exact route comes after both
    // prefixes for the same reason.
    server.routePrefix("", QStringLiteral("/files/"), Answer::raw("files"));
    server.routePrefix("", QStringLiteral("/files/deep/"), Answer::raw("deep"));
    server.route("GET", QStringLiteral("/files/exact"), Answer::raw("exact-file"));
    server.routeRegex(
        "GET", QRegularExpression(QStringLiteral("^/api/item/\\d+$")), [](const RecordedRequest &r) {
            return Answer::raw("item " + r.path + " q=" + r.queryItem(QStringLiteral("q")).toUtf8());
        });
    server.route("GET", QStringLiteral("/中文/路径"), Answer::raw("decoded"));
    server.route("*", QStringLiteral("/any"), Answer::raw("any"));

    QNetworkAccessManager nam;
    // fromEncoded() keeps the percent sequences as given, which lets the recorded target be
    // compared with the row's bytes below.
    QNetworkReply *reply = send(nam, method, QUrl::fromEncoded(server.baseUrl().toLatin1() + target));
    QVERIFY(finish(reply));
    QCOMPARE(statusOf(reply), status);
    QCOMPARE(reply->readAll(), body);
    QCOMPARE(server.requestCount(), 1);
    QCOMPARE(server.lastRequest().method, method);
    QCOMPARE(server.lastRequest().target, target);
    reply->deleteLater();
}

// A list of answers is used up one per request, and its last one then repeats: the four requests
// get 503, "two", "three" and "three".
void TestLoopbackServer::queueRepeatsLastOnOneConnection()
{
    LoopbackServer server;
    QVERIFY(!server.listen().isEmpty());
    server.route(
        "GET", QStringLiteral("/seq"), {Answer::httpStatus(503), Answer::raw("two"), Answer::raw("three")});

    QNetworkAccessManager nam;
    const QList<QPair<int, QByteArray>> expected {
        {503, "Service Unavailable"}, {200, "two"}, {200, "three"}, {200, "three"}};
    // Each reply is finished before the next request is sent. Requests sent together would make
    // the manager open more connections, and the count of 1 at the end would not hold.
    for (const auto &want : expected) {
        QNetworkReply *reply = send(nam, "GET", server.url(QStringLiteral("/seq")));
        QVERIFY(finish(reply));
        QCOMPARE(statusOf(reply), want.first);
        QCOMPARE(reply->readAll(), want.second);
        reply->deleteLater();
    }
    // Routing the path again starts a new queue.
    server.route("GET", QStringLiteral("/seq"), Answer::raw("again"));
    QNetworkReply *reply = send(nam, "GET", server.url(QStringLiteral("/seq")));
    QVERIFY(finish(reply));
    QCOMPARE(reply->readAll(), QByteArray("again"));
    reply->deleteLater();

    // Four requests from the loop and one after the path was routed again: a new route does not
    // clear the records, and sequence numbers start at 1.
    QCOMPARE(server.requestCount(), 5);
    QCOMPARE(server.requestsTo(QStringLiteral("/seq")).size(), 5);
    QCOMPARE(server.lastRequest().sequence, 5);
    // Sequential requests reuse the kept-alive connection.
    QCOMPARE(server.connectionCount(), 1);
    QCOMPARE(server.lastRequest().connection, 1);
}

void TestLoopbackServer::requestsAreFoundByPathWhateverTheirOrder()
{
    LoopbackServer server;
    QVERIFY(!server.listen().isEmpty());
    // No path is routed in this test, so this answer serves them all.
    server.setDefaultAnswer(Answer::raw("ok"));
    // Without a matching request the result is an empty record, so asking early is allowed.
    QCOMPARE(server.lastRequestTo(QStringLiteral("/a")).method, QByteArray());

    // Sent at once: they may arrive in any order.
    QNetworkAccessManager nam;
    QList<QNetworkReply *> replies;
    // Each body repeats its target, which makes it possible to tell afterwards which request a
    // record came from.
    for (const QString &target :
        {QStringLiteral("/a?n=1"), QStringLiteral("/b?n=2"), QStringLiteral("/a?n=3")})
        replies << send(nam, "POST", server.url(target), target.toUtf8());
    // The server runs on this thread, so the wait has to let events through; otherwise neither
    // side would make progress.
    QVERIFY(server.waitForRequestsTo(QStringLiteral("/a"), 2));
    QVERIFY(server.waitForRequestsTo(QStringLiteral("/b")));
    QCOMPARE(server.requestsTo(QStringLiteral("/a")).size(), 2);
    QCOMPARE(server.lastRequestTo(QStringLiteral("/b")).body, QByteArray("/b?n=2"));
    // Either n=1 or n=3 may have come last, so just the common start can be checked.
    QVERIFY(server.lastRequestTo(QStringLiteral("/a")).body.startsWith("/a?"));

    // One of a path picked by what it carries, however long ago it came.
    for (const QByteArray &body : {QByteArray("/a?n=3"), QByteArray("/a?n=1")}) {
        const RecordedRequest found = server.waitForRequestTo(
            QStringLiteral("/a"), [&body](const RecordedRequest &request) { return request.body == body; });
        QCOMPARE(found.body, body);
        QCOMPARE(found.method, QByteArray("POST"));
    }
    // Another path's request is never taken for it; nothing matching: empty, on time.
    QCOMPARE(server
                 .waitForRequestTo(
                     QStringLiteral("/a"),
                     [](const RecordedRequest &request) { return request.body.startsWith("/b"); }, 100)
                 .method,
        QByteArray());
    // Two requests went to /a, so a third is not found and the wait gives up after 100 ms.
    QVERIFY(!server.waitForRequestsTo(QStringLiteral("/a"), 3, 100));

    // A request that arrives while it waits.
    QNetworkReply *late = send(nam, "POST", server.url(QStringLiteral("/a")), "late");
    replies << late;
    // The three earlier records do not match, so the call has to go on looking at requests that
    // come in during the wait.
    QCOMPARE(server
                 .waitForRequestTo(QStringLiteral("/a"),
                     [](const RecordedRequest &request) { return request.body == "late"; })
                 .body,
        QByteArray("late"));
    QCOMPARE(server.lastRequestTo(QStringLiteral("/a")).body, QByteArray("late"));
    // The waits above ended when requests were recorded, which says nothing about the replies;
    // each is brought to its end here.
    for (QNetworkReply *reply : replies) {
        QVERIFY(finish(reply));
        reply->deleteLater();
    }
}

void TestLoopbackServer::streamedPiecesArriveInOrder_data()
{
    QTest::addColumn<bool>("chunkedEncoding");
    QTest::newRow("content-length") << false;
    QTest::newRow("chunked transfer encoding") << true;
}

void TestLoopbackServer::streamedPiecesArriveInOrder()
{
    QFETCH(bool, chunkedEncoding);
    LoopbackServer server;
    QVERIFY(!server.listen().isEmpty());
    const int pauseMs = 120;
    // Three pieces have two pauses between them, so the whole body takes at least 2 * 120 = 240
    // ms.
    server.route("GET", QStringLiteral("/stream"),
        Answer::chunks({"alpha-", "beta-", "gamma"}, pauseMs).withChunkedEncoding(chunkedEncoding));

    QNetworkAccessManager nam;
    QElapsedTimer clock;
    clock.start();
    QNetworkReply *reply = send(nam, "GET", server.url(QStringLiteral("/stream")));
    QList<QByteArray> reads;
    connect(reply, &QNetworkReply::readyRead, this, [&] { reads.append(reply->readAll()); });
    QVERIFY(finish(reply));
    // Picks up what may have come after the last readyRead; an empty read is removed before the
    // reads are counted.
    reads.append(reply->readAll());
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(reads.join(), QByteArray("alpha-beta-gamma"));
    QVERIFY2(clock.elapsed() >= 2 * pauseMs, qPrintable(QString::number(clock.elapsed())));
    // The pauses split the body: it does not arrive in one read.
    reads.removeAll(QByteArray());
    // Two rather than three, because two pieces may still be read together on a slow machine.
    QVERIFY2(reads.size() >= 2, qPrintable(QString::number(reads.size())));
    // HTTP/1.1 marks the end of a body by its length or by chunks, so the header is expected in
    // just one of the two rows.
    QCOMPARE(reply->hasRawHeader("Content-Length"), !chunkedEncoding);
    reply->deleteLater();
}

// maxBytes is an upper limit, since the client may drop bytes it had received when the connection
// broke. The second row sends pieces of 1000 bytes with 10 ms between them and stops after 3000.
void TestLoopbackServer::brokenRepliesFail_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("maxBytes");

    QTest::newRow("cut short") << Answer::cutShort(QByteArray(100000, 'x'), 4000) << 4000;
    QTest::newRow("pattern cut after a pause")
        << Answer::pattern(50000).withPauses(1000, 10).withCutAfter(3000) << 3000;
    QTest::newRow("dropped") << Answer::drop() << 0;
}

void TestLoopbackServer::brokenRepliesFail()
{
    QFETCH(Answer, answer);
    QFETCH(int, maxBytes);
    LoopbackServer server;
    QVERIFY(!server.listen().isEmpty());
    server.route("GET", QStringLiteral("/broken"), answer);

    QNetworkAccessManager nam;
    QNetworkReply *reply = send(nam, "GET", server.url(QStringLiteral("/broken")));
    QVERIFY(finish(reply));
    // The client has to notice that the body is incomplete; a short body with NoError would make
    // the broken answers useless for testing.
    QCOMPARE(reply->error(), QNetworkReply::RemoteHostClosedError);
    QVERIFY(reply->readAll().size() <= maxBytes);
    reply->deleteLater();
}

// The clock starts before the request is sent, so the time measured includes the full delay and
// can be compared with it directly.
void TestLoopbackServer::delayedAnswer()
{
    LoopbackServer server;
    QVERIFY(!server.listen().isEmpty());
    const int delayMs = 300;
    server.route("POST", QStringLiteral("/slow"),
        Answer::envelope(0, QVariant(), QStringLiteral("ok")).withDelay(delayMs));

    QNetworkAccessManager nam;
    QElapsedTimer clock;
    clock.start();
    QNetworkReply *reply = send(nam, "POST", server.url(QStringLiteral("/slow")), "payload");
    // Recorded as soon as it arrives; answered only later.
    QVERIFY(server.waitForRequests(1));
    // Proves that the request is recorded on arrival and not when its answer goes out; tests rely
    // on this to act while an answer is pending.
    QVERIFY(!reply->isFinished());
    QCOMPARE(server.lastRequest().body, QByteArray("payload"));
    QVERIFY(finish(reply));
    QVERIFY2(clock.elapsed() >= delayMs, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    reply->deleteLater();
}

void TestLoopbackServer::heldAnswerGoesWhenReleased_data()
{
    QTest::addColumn<bool>("ownThread");
    QTest::addColumn<bool>("releasedFirst");
    QTest::newRow("caller's thread") << false << false;
    QTest::newRow("own thread") << true << false;
    QTest::newRow("released before the request") << false << true;
}

// Held answers go in the order the test releases their gates, whatever
// the order of their requests; a gate released before its request holds
// nothing, and clearing the routes closes the gates again.
void TestLoopbackServer::heldAnswerGoesWhenReleased()
{
    QFETCH(bool, ownThread);
    QFETCH(bool, releasedFirst);
    LoopbackServer server;
    QVERIFY(!server
                 .listen(ownThread ? LoopbackServer::Threading::OwnThread
                                   : LoopbackServer::Threading::CallerThread)
                 .isEmpty());
    server.route("POST", QStringLiteral("/first"), Answer::raw("first").heldUntil("one"));
    server.route("POST", QStringLiteral("/second"), Answer::raw("second").heldUntil("two"));
    // Gate "one" is opened before /first is asked for, so that answer goes at once, while /second
    // still waits for "two".
    if (releasedFirst)
        server.release("one");
    QNetworkAccessManager nam;
    QStringList finished;
    QNetworkReply *first = send(nam, "POST", server.url(QStringLiteral("/first")), "a");
    QNetworkReply *second = send(nam, "POST", server.url(QStringLiteral("/second")), "b");
    // Collects the bodies in the order the replies finish, which is the order under test.
    for (QNetworkReply *reply : {first, second})
        connect(reply, &QNetworkReply::finished, this, [&finished, reply] { finished << reply->readAll(); });
    if (releasedFirst) {
        QTRY_COMPARE(finished, QStringList {"first"});
    } else {
        // Both requests are in and neither gate is open, so nothing may have finished.
        QVERIFY(server.waitForRequests(2));
        QVERIFY(finished.isEmpty());
    }
    server.release("two");
    // Opening "two" first brings "second" alone when nothing was released before (size 1), or
    // after "first" when that one had already gone (size 2). In both cases it is the last entry.
    QTRY_COMPARE(finished.size(), releasedFirst ? 2 : 1);
    QCOMPARE(finished.last(), QStringLiteral("second"));
    // In the row that released it early, this gate is open already; releasing it twice must not
    // send the answer a second time, so the size stays 2.
    server.release("one");
    QTRY_COMPARE(finished.size(), 2);
    QCOMPARE(first->error(), QNetworkReply::NoError);
    first->deleteLater();
    second->deleteLater();

    server.clearRoutes();
    // The same gate name is used again although it was released above. If clearRoutes() left it
    // open, this answer would go out at once and the check for an unfinished reply would fail.
    server.route("POST", QStringLiteral("/first"), Answer::raw("again").heldUntil("one"));
    QNetworkReply *again = send(nam, "POST", server.url(QStringLiteral("/first")), "c");
    // Clearing the routes keeps the records, so this request is the third.
    QVERIFY(server.waitForRequests(3));
    QVERIFY(!again->isFinished());
    server.release("one");
    QVERIFY(finish(again));
    QCOMPARE(again->readAll(), QByteArray("again"));
    again->deleteLater();
}

void TestLoopbackServer::neverAnswerMeetsTransferTimeout()
{
    LoopbackServer server;
    QVERIFY(!server.listen().isEmpty());
    server.route("GET", QStringLiteral("/silent"), Answer::never());

    QNetworkAccessManager nam;
    QNetworkRequest request(server.url(QStringLiteral("/silent")));
    // The client gives up after 1 s, well inside the 10 s that finish() waits, so the reply ends
    // through the client's own timeout and reports a cancelled operation.
    request.setTransferTimeout(1000);
    QNetworkReply *reply = nam.get(request);
    QVERIFY(server.waitForRequests(1));
    QVERIFY(finish(reply));
    QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
    // The timed-out request must not have been sent a second time.
    QCOMPARE(server.requestCount(), 1);
    reply->deleteLater();
}

void TestLoopbackServer::refusedPort()
{
    QNetworkAccessManager nam;
    // refusedUrl() is static, so a test can have a refusing address without starting a server.
    QNetworkReply *reply = send(nam, "GET", QUrl(LoopbackServer::refusedUrl() + QStringLiteral("/api")));
    QVERIFY(finish(reply));
    QCOMPARE(reply->error(), QNetworkReply::ConnectionRefusedError);
    reply->deleteLater();
}

void TestLoopbackServer::aGonePortStaysRefusedAndNoOtherServerTakesIt_data()
{
    // The text picks the branch in the test; a row name alone would not be available as a value.
    QTest::addColumn<QString>("gone"); // "closed", "closed own thread", "destroyed", "refused url"
    QTest::newRow("closed") << "closed";
    QTest::newRow("closed, its own thread") << "closed own thread";
    QTest::newRow("destroyed") << "destroyed";
    QTest::newRow("the refused URL") << "refused url";
}

// A request still on its way to a server that went must be refused, never
// taken by a server started meanwhile (another test program's, on a port the
// system handed out again) that may hold it without an answer.
void TestLoopbackServer::aGonePortStaysRefusedAndNoOtherServerTakesIt()
{
    QFETCH(QString, gone);
    QUrl url;
    if (gone == QLatin1String("refused url")) {
        url = QUrl(LoopbackServer::refusedUrl());
    } else {
        // Held by pointer so that one row can destroy it without calling close(). In the closed
        // rows it is destroyed as well, right after close() when this block ends, so the port must
        // stay taken beyond the life of the object.
        auto server = std::make_unique<LoopbackServer>();
        url = QUrl(server->listen(gone == QLatin1String("closed own thread")
                ? LoopbackServer::Threading::OwnThread
                : LoopbackServer::Threading::CallerThread));
        // An address without a port gives -1, so a failed listen() stops here rather than
        // confusing the checks below.
        QVERIFY(url.port() > 0);
        if (gone == QLatin1String("destroyed"))
            server.reset();
        else
            server->close();
    }
    QTcpServer other;
    // Binding must fail although nobody answers on the port: it is still held, so the system
    // cannot give it to another program.
    QVERIFY(!other.listen(QHostAddress::LocalHost, quint16(url.port())));
    QNetworkAccessManager nam;
    QNetworkReply *reply = send(nam, "GET", QUrl(url.toString() + QStringLiteral("/api")));
    QVERIFY(finish(reply));
    QCOMPARE(reply->error(), QNetworkReply::ConnectionRefusedError);
    reply->deleteLater();
    // The server itself starts again, on another port.
    LoopbackServer again;
    QVERIFY(!again.listen().isEmpty());
    // The old port remains held, so a new server has to get a different one.
    QVERIFY(QUrl(again.baseUrl()).port() != url.port());
}

void TestLoopbackServer::multipartUpload()
{
    LoopbackServer server;
    QVERIFY(!server.listen().isEmpty());
    server.route("POST", QStringLiteral("/upload"), Answer::envelope(QStringLiteral("0")));

    const QByteArray chineseName = QStringLiteral("报告 2024.pdf").toUtf8();
    // Bytes that look like a boundary line, a NUL and bare CR/LF must come back intact.
    const QByteArray textFile("line one\r\n--not-the-boundary\r\n");
    // The explicit length keeps the NUL after "%PDF", where the text would otherwise end. It also
    // takes in the literal's closing NUL: nine written bytes and one more make ten.
    const QByteArray binaryFile = QByteArray("%PDF\0\r\n\n\r", 10) + Answer::patternBytes(0, 5000);

    auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart field;
    field.setRawHeader("Content-Disposition", "form-data; name=\"title\"");
    field.setBody(QStringLiteral("周报").toUtf8());
    QHttpPart first;
    first.setRawHeader("Content-Disposition", "form-data; name=\"file\"; filename=\"a.txt\"");
    first.setRawHeader("Content-Type", "text/plain");
    first.setBody(textFile);
    QHttpPart second;
    // The file name goes out as raw UTF-8 bytes, so the server's parser has to return them
    // unchanged.
    second.setRawHeader("Content-Disposition", "form-data; name=\"file\"; filename=\"" + chineseName + "\"");
    second.setRawHeader("Content-Type", "application/pdf");
    second.setBody(binaryFile);
    multi->append(field);
    multi->append(first);
    multi->append(second);

    QNetworkAccessManager nam;
    QNetworkReply *reply = nam.post(QNetworkRequest(server.url(QStringLiteral("/upload"))), multi);
    // The manager reads the parts while it sends, so they must live as long as the reply; as its
    // child they are freed with it.
    multi->setParent(reply);
    QVERIFY(finish(reply));
    QCOMPARE(reply->error(), QNetworkReply::NoError);

    const QList<orvtest::MultipartPart> parts = server.lastRequest().multipartParts();
    // Parts keep the order in which they were appended. Two of them share the name "file", so
    // position tells them apart here, not name.
    QCOMPARE(parts.size(), 3);
    QCOMPARE(parts.at(0).name, QByteArray("title"));
    // A separate flag marks a plain field, so that it differs from a file whose name is empty.
    QVERIFY(!parts.at(0).hasFileName);
    QCOMPARE(parts.at(0).data, QStringLiteral("周报").toUtf8());
    QCOMPARE(parts.at(1).fileName, QByteArray("a.txt"));
    QCOMPARE(parts.at(1).contentType, QByteArray("text/plain"));
    QCOMPARE(parts.at(1).data, textFile);
    QCOMPARE(parts.at(2).name, QByteArray("file"));
    QVERIFY(parts.at(2).hasFileName);
    QCOMPARE(parts.at(2).fileName, chineseName);
    QCOMPARE(parts.at(2).contentType, QByteArray("application/pdf"));
    QCOMPARE(parts.at(2).data, binaryFile);
    reply->deleteLater();
}

void TestLoopbackServer::rawHeaderLinesAndContinue()
{
    LoopbackServer server;
    QVERIFY(!server.listen().isEmpty());
    server.route(
        "POST", QStringLiteral("/echo"), [](const RecordedRequest &r) { return Answer::raw(r.body); });

    // Qt folds repeated header names into one, so this request goes out by hand.
    QTcpSocket socket;
    QByteArray received;
    // Gathers everything the socket receives, since the interim answer and the final one may come
    // in any number of reads.
    connect(&socket, &QTcpSocket::readyRead, this, [&] { received += socket.readAll(); });
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    QTRY_COMPARE(socket.state(), QAbstractSocket::ConnectedState);
    socket.write("POST /echo?name=%E4%B8%AD HTTP/1.1\r\n"
                 "Host: 127.0.0.1\r\n"
                 "X-Tag: one\r\n"
                 "x-tag:   two, three  \r\n"
                 "X-Path: /a%20b\r\n"
                 "Expect: 100-continue\r\n"
                 "Content-Length: 11\r\n"
                 "\r\n");
    // The body is held back until this answer has come, as a client sending Expect: 100-continue
    // does. A server that waited for the 11 body bytes first would leave both sides waiting.
    QTRY_VERIFY(received.startsWith("HTTP/1.1 100 Continue\r\n\r\n"));
    socket.write("hello world");
    QTRY_VERIFY(received.endsWith("\r\n\r\nhello world"));
    QVERIFY(received.contains("HTTP/1.1 200 OK\r\n"));

    const RecordedRequest request = server.lastRequest();
    QCOMPARE(request.path, QByteArray("/echo"));
    // The query is recorded as sent; decoding happens in queryItem().
    QCOMPARE(request.query, QByteArray("name=%E4%B8%AD"));
    QCOMPARE(request.queryItem(QStringLiteral("name")), QStringLiteral("中"));
    const orvtest::HeaderLines expectedLines {{"Host", "127.0.0.1"}, {"X-Tag", "one"},
        {"x-tag", "two, three"}, {"X-Path", "/a%20b"}, {"Expect", "100-continue"}, {"Content-Length", "11"}};
    // Lines keep their order, the spelling of their names and their repeats; just the spaces
    // around a value are trimmed.
    QCOMPARE(request.headerLines, expectedLines);
    // Names are looked up without regard to case. The result has one entry per header line, so
    // "two, three" is not split at its comma.
    QCOMPARE(request.headerValues("X-TAG"), QList<QByteArray>({"one", "two, three"}));
    QCOMPARE(request.header("x-path"), QByteArray("/a%20b"));
    // Null means that the header was not sent at all.
    QVERIFY(request.header("Cookie").isNull());
    QCOMPARE(request.body, QByteArray("hello world"));
}

void TestLoopbackServer::rangeRequests_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("range");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentRange");
    // from and to give the expected bytes with the end excluded, while the end in an HTTP range is
    // included: "bytes=0-99" is from 0 to 100.
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("to");

    const QString pattern = QStringLiteral("/pattern");
    const QString file = QStringLiteral("/file");
    QTest::newRow("no range") << pattern << QByteArray() << 200 << QByteArray() << qint64(0) << qint64(1000);
    QTest::newRow("from an offset") << pattern << QByteArray("bytes=300-") << 206
                                    << QByteArray("bytes 300-999/1000") << qint64(300) << qint64(1000);
    QTest::newRow("closed range") << pattern << QByteArray("bytes=0-99") << 206
                                  << QByteArray("bytes 0-99/1000") << qint64(0) << qint64(100);
    // A suffix range counts from the end: 1000 - 100 = 900.
    QTest::newRow("suffix") << pattern << QByteArray("bytes=-100") << 206 << QByteArray("bytes 900-999/1000")
                            << qint64(900) << qint64(1000);
    // An end beyond the last byte is cut to 999, leaving 10 bytes.
    QTest::newRow("end past the size") << pattern << QByteArray("bytes=990-5000") << 206
                                       << QByteArray("bytes 990-999/1000") << qint64(990) << qint64(1000);
    // The last byte is 999, so a start at 1000 cannot be served. The 416 answer tells the real
    // size and has an empty body, hence from and to are equal.
    QTest::newRow("start at the size") << pattern << QByteArray("bytes=1000-") << 416
                                       << QByteArray("bytes */1000") << qint64(0) << qint64(0);
    QTest::newRow("file from an offset") << file << QByteArray("bytes=123-") << 206
                                         << QByteArray("bytes 123-999/1000") << qint64(123) << qint64(1000);
    QTest::newRow("file whole") << file << QByteArray() << 200 << QByteArray() << qint64(0) << qint64(1000);
}

void TestLoopbackServer::rangeRequests()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, range);
    QFETCH(int, status);
    QFETCH(QByteArray, contentRange);
    QFETCH(qint64, from);
    QFETCH(qint64, to);

    QVERIFY(m_dir.isValid());
    const QString filePath = m_dir.filePath(QStringLiteral("served.bin"));
    QFile served(filePath);
    QVERIFY(served.open(QIODevice::WriteOnly));
    // The file gets the same bytes as the generated pattern, so both paths can be checked with one
    // formula. Opening for writing empties the file first, so repeating this for each row does no
    // harm.
    served.write(Answer::patternBytes(0, 1000));
    served.close();

    LoopbackServer server;
    QVERIFY(!server.listen().isEmpty());
    server.route("GET", QStringLiteral("/pattern"), Answer::pattern(1000));
    server.route("GET", QStringLiteral("/file"), Answer::file(filePath));

    QNetworkAccessManager nam;
    QNetworkReply *reply = send(nam, "GET", server.url(path), QByteArray(), range);
    QVERIFY(finish(reply));
    QCOMPARE(statusOf(reply), status);
    // Without the header rawHeader() gives an empty array, which matches the empty column of the
    // rows without a range.
    QCOMPARE(reply->rawHeader("Content-Range"), contentRange);
    QCOMPARE(reply->rawHeader("Accept-Ranges"), QByteArray("bytes"));
    QCOMPARE(reply->readAll(), Answer::patternBytes(from, to - from));
    reply->deleteLater();
}

void TestLoopbackServer::largeBodyStreamsInSlices()
{
    LoopbackServer server;
    QVERIFY(!server.listen().isEmpty());
    const qint64 size = 48 * 1024 * 1024;
    server.route("GET", QStringLiteral("/big"), Answer::pattern(size));

    QNetworkAccessManager nam;
    QNetworkReply *reply = send(nam, "GET", server.url(QStringLiteral("/big")));
    // The client takes in at most 1 MiB ahead of what was read, so the 48 MiB cannot simply pile
    // up in the reply and the server has to send at the reader's pace.
    reply->setReadBufferSize(1024 * 1024);
    qint64 offset = 0;
    bool same = true;
    // Compares each read with the pattern at its own offset, so the body is never held whole. The
    // outcome is kept in a flag because QVERIFY inside a lambda would leave the lambda and not the
    // test.
    auto check = [&] {
        const QByteArray bytes = reply->readAll();
        same = same && bytes == Answer::patternBytes(offset, bytes.size());
        offset += bytes.size();
    };
    connect(reply, &QNetworkReply::readyRead, this, check);
    QVERIFY(finish(reply, 60000));
    // Takes what is left after the finished signal; without it the offset could end short of the
    // size.
    check();
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(), size);
    QCOMPARE(offset, size);
    QVERIFY(same);
    reply->deleteLater();
}

void TestLoopbackServer::ownThreadServesManyClients()
{
    LoopbackServer server;
    QVERIFY(!server.listen(LoopbackServer::Threading::OwnThread).isEmpty());
    // Written by the callback on the server's thread and read here, so it must be atomic.
    std::atomic<bool> onMainThread {false};
    QThread *mainThread = QThread::currentThread();
    server.routePrefix("GET", QStringLiteral("/echo/"), [&](const RecordedRequest &r) {
        if (QThread::currentThread() == mainThread)
            onMainThread = true;
        return Answer::raw("echo " + r.queryItem(QStringLiteral("n")).toUtf8());
    });

    const int total = 200;
    const int managers = 4;
    std::vector<std::unique_ptr<QNetworkAccessManager>> nams;
    for (int i = 0; i < managers; ++i)
        nams.push_back(std::make_unique<QNetworkAccessManager>());
    int done = 0;
    int wrong = 0;
    int seenWhileRunning = 0;
    for (int n = 0; n < total; ++n) {
        // Spread in turn over the managers, 200 / 4 = 50 requests each.
        QNetworkReply *reply
            = send(*nams[n % managers], "GET", server.url(QStringLiteral("/echo/x?n=%1").arg(n)));
        // reply and n are captured by value, as they change or go before the signal comes; the
        // counters are captured by reference and need no lock, since this lambda runs on the
        // test's thread.
        connect(reply, &QNetworkReply::finished, this, [&, reply, n] {
            if (reply->error() != QNetworkReply::NoError
                || reply->readAll() != "echo " + QByteArray::number(n))
                ++wrong;
            // Read the records while the server thread keeps adding to them.
            seenWhileRunning = qMax(seenWhileRunning, server.requests().size());
            ++done;
            reply->deleteLater();
        });
    }
    // Waits while running the event loop, on which the replies depend. Counting replies rather
    // than successes lets the wait end even when some went wrong.
    QTRY_COMPARE_WITH_TIMEOUT(done, total, 60000);
    QCOMPARE(wrong, 0);
    QVERIFY(seenWhileRunning > 0);
    QCOMPARE(server.requestCount(), total);
    // The total alone could hide one request recorded twice and another lost; 200 different
    // numbers rule that out.
    QSet<QString> numbers;
    for (const RecordedRequest &request : server.requests())
        numbers.insert(request.queryItem(QStringLiteral("n")));
    QCOMPARE(numbers.size(), total);
    QVERIFY(!onMainThread);
    // Kept-alive connections carry many requests each (Qt opens about six per manager).
    QVERIFY2(server.connectionCount() < total / 4, qPrintable(QString::number(server.connectionCount())));
}

void TestLoopbackServer::ownThreadServesBlockedCaller()
{
    LoopbackServer server;
    QVERIFY(!server.listen(LoopbackServer::Threading::OwnThread).isEmpty());
    server.route("GET", QStringLiteral("/ping"), Answer::raw("pong"));
    // Made before the request is sent, so that the signal cannot be emitted unseen.
    QSignalSpy received(&server, &LoopbackServer::requestReceived);

    // Blocking calls on this thread: only a server on its own thread can answer.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    QVERIFY(socket.waitForConnected(5000));
    socket.write("GET /ping HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray answer;
    // The answer may come in several reads. The loop also ends when nothing arrives for 5 s, and
    // the checks below then show what was received.
    while (!answer.endsWith("pong") && socket.waitForReadyRead(5000))
        answer += socket.readAll();
    QVERIFY2(answer.startsWith("HTTP/1.1 200 OK\r\n"), answer.constData());
    QVERIFY(answer.contains("Connection: close\r\n"));
    QVERIFY(answer.endsWith("\r\n\r\npong"));
    QCOMPARE(server.requestCount(), 1);
    // The signal reaches this thread through its event loop.
    QCOMPARE(received.count(), 0);
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(received.first().first().value<RecordedRequest>().path, QByteArray("/ping"));
}

void TestLoopbackServer::requestShapesOnOneConnection_data()
{
    // What the client writes, piece by piece (each piece reaches the server
    // before the next is written); an empty piece waits for one more answer.
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<QList<QByteArray>>("bodies");
    const QByteArray ping = "GET /ping HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const QByteArray slow = "GET /slow HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const QByteArray echoHead = "POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5\r\n\r\n";
    // Cuts head and body into single bytes, so each position in the request is a place where the
    // server may have to wait for more.
    QList<QByteArray> bytes;
    for (const char c : echoHead + "hello")
        bytes << QByteArray(1, c);
    QTest::newRow("the body after its head")
        << QList<QByteArray> {echoHead, "hello"} << QList<QByteArray> {"hello"};
    QTest::newRow("one byte at a time") << bytes << QList<QByteArray> {"hello"};
    QTest::newRow("a second request once the first is answered")
        << QList<QByteArray> {echoHead + "hello", QByteArray(), ping} << QList<QByteArray> {"hello", "pong"};
    QTest::newRow("two requests in one write")
        << QList<QByteArray> {ping + echoHead + "hello"} << QList<QByteArray> {"pong", "hello"};
    // ping.left(9) is "GET /ping", so the second piece ends the body of one request and stops in
    // the middle of the next one's first line.
    QTest::newRow("the next head in the body's piece") << QList<QByteArray> {echoHead + "hel",
        "lo" + ping.left(9), ping.mid(9)} << QList<QByteArray> {"hello", "pong"};
    // Both requests arrive together, and "pong" must wait behind the 50 ms delay of "slow". The
    // empty piece then waits for the first whole answer before the last request is written.
    QTest::newRow("behind an answer that waits") << QList<QByteArray> {slow + ping, QByteArray(),
        echoHead + "hello"} << QList<QByteArray> {"slow", "pong", "hello"};
    // Nothing is waited for here, so the later requests can reach the server while the first
    // answer is still pending.
    QTest::newRow("written while an answer waits")
        << QList<QByteArray> {slow, ping, echoHead, "hello"} << QList<QByteArray> {"slow", "pong", "hello"};
}

// Keep-alive as a client may use it: every request on the connection gets
// its answer, in order, however its bytes were cut.
void TestLoopbackServer::requestShapesOnOneConnection()
{
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(QList<QByteArray>, bodies);
    LoopbackServer server;
    QVERIFY(!server.listen().isEmpty());
    server.route("GET", QStringLiteral("/ping"), Answer::raw("pong"));
    server.route("GET", QStringLiteral("/slow"), Answer::raw("slow").withDelay(50));
    server.route(
        "POST", QStringLiteral("/echo"), [](const RecordedRequest &r) { return Answer::raw(r.body); });

    QTcpSocket socket;
    QByteArray received;
    connect(&socket, &QTcpSocket::readyRead, this, [&] { received += socket.readAll(); });
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    QTRY_COMPARE(socket.state(), QAbstractSocket::ConnectedState);
    int waitedFor = 0;
    for (const QByteArray &piece : pieces) {
        if (piece.isEmpty()) {
            ++waitedFor;
            // Counts whole answers from the start of the buffer. At least as many as asked for is
            // enough, because a further answer may already have come.
            QTRY_VERIFY(answerBodies(received).size() >= waitedFor);
            continue;
        }
        const int before = server.connectionCount();
        socket.write(piece);
        // Hands the bytes to the system now; left in the socket's own buffer, they could go out
        // joined to the next piece and the cut under test would be lost.
        QVERIFY(socket.flush());
        QCOMPARE(server.connectionCount(), before);
        // The piece is in the kernel: one pass of the loop hands it to the server.
        QCoreApplication::processEvents();
    }
    // Compares the complete list, so a wrong order or an extra answer fails as well as one that
    // does not come.
    QTRY_COMPARE(answerBodies(received), bodies);
    QCOMPARE(server.connectionCount(), 1);
    QCOMPARE(server.requestCount(), bodies.size());
    // Nothing more comes: no answer twice, none to a request not sent.
    QVERIFY(socket.state() == QAbstractSocket::ConnectedState);
}

// A client that goes while its large answer is being written takes nothing
// with it: the next client on a connection of its own is answered.
void TestLoopbackServer::aClientGoneMidAnswerLeavesTheOthersServed()
{
    LoopbackServer server;
    QVERIFY(!server.listen().isEmpty());
    // 64 << 20 is 64 MiB, far more than the client takes before it leaves, so the server still has
    // most of the body to send.
    server.route("GET", QStringLiteral("/big"), Answer::pattern(64 << 20));
    server.route("GET", QStringLiteral("/ping"), Answer::raw("pong"));
    {
        QTcpSocket socket;
        QByteArray received;
        connect(&socket, &QTcpSocket::readyRead, this, [&] { received += socket.readAll(); });
        socket.connectToHost(QHostAddress::LocalHost, server.port());
        QTRY_COMPARE(socket.state(), QAbstractSocket::ConnectedState);
        socket.write("GET /big HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        // Waits for more than 1 MiB, which shows that the answer is well under way.
        QTRY_VERIFY(received.size() > 1 << 20);
        // abort() closes at once without an orderly end, so the server meets the loss in the
        // middle of its writing.
        socket.abort();
    }
    QNetworkAccessManager nam;
    // Several requests in a row, so that damage showing up a little later than the first answer is
    // noticed too.
    for (int i = 0; i < 3; ++i) {
        QNetworkReply *reply = send(nam, "GET", server.url(QStringLiteral("/ping")));
        QVERIFY(finish(reply));
        QCOMPARE(reply->readAll(), QByteArray("pong"));
        reply->deleteLater();
    }
    QCOMPARE(server.requestsTo(QStringLiteral("/ping")).size(), 3);
}

ORV_TEST_CLASS(TestLoopbackServer, "net");
#include "tst_loopbackserver.moc"
