// A real HTTP/1.1 server on 127.0.0.1 that a test starts, scripts and inspects.
//
// The client talks to an HTTP/JSON service outside the system; tests never reach
// the network, they start this server instead and point the client at its URL.
// It routes requests by method and path to scripted answers and records every
// request it receives (request line, raw header lines, body), so a test can check
// both what the client made of an answer and what the client sent.
//
// Scripting a route
//   server.route("GET", "/api/user", Answer::envelope("0", user, "ok"));
//   server.route("POST", "/api/login", {Answer::httpStatus(500), Answer::envelope(0, token)});
//   server.routePrefix("GET", "/files/", Answer::pattern(1 << 20));   // ranges honoured
//   server.routeRegex("", QRegularExpression("^/api/item/\\d+$"),
//                     [](const RecordedRequest &r) { return Answer::raw(r.body); });
// A route answers with one Answer, with a queue of Answers (the first request gets
// the first one, the second the second, then the last one repeats), or with a
// callback that computes the Answer from the recorded request. The method "" (or
// "*") matches any method. Exact paths win over prefixes (the longest prefix
// wins), prefixes over regular expressions (first added wins); a request that
// matches nothing gets the default answer, a 404 "no route for METHOD TARGET".
// Routing again with the same method and path replaces the earlier route and
// restarts its queue. The path matched is the path as sent (percent-encoded) or,
// failing that, its decoded form; the query never takes part.
//
// An Answer is a status, header lines and a body (bytes, a file, or a generated
// pattern of any size), and how to deliver it: held back until the test
// releases its gate (release(), for answers in an order the test chooses),
// after a delay, with a pause between
// the header block and the body, in pieces with pauses
// between them, cut off after some bytes (the Content-Length still names the whole
// body, then the connection closes), never at all (the connection stays open), or
// by dropping the connection. Delays and pauses run on precise timers: never
// shorter than asked, never a sleep. Bodies are written in slices as the socket drains, so
// a body of hundreds of megabytes costs no more than a few megabytes of buffers.
// With ranges on (files and patterns by default, withRanges() for bytes), a 200
// answer to "Range: bytes=N-", "N-M" or "-N" becomes 206 with Content-Range; a
// range past the end gets 416; several ranges at once are ignored (whole body).
//
// Connections are HTTP/1.1 keep-alive (Qt reuses up to six per host); a request
// with "Expect: 100-continue" gets its "100 Continue" before the body is read.
// Request bodies must carry a Content-Length (Qt always sends one); chunked
// request bodies get 501. Pipelined requests are answered one after the other.
//
// Threads
// listen() (the default) serves on the thread that created the server, normally
// the test's GUI thread: the server answers while that thread runs an event loop
// (QSignalSpy::wait, QTRY_COMPARE, waitForRequests), whichever thread the client
// sends from. listen(Threading::OwnThread) serves on a QThread of its own, so a
// test that blocks its thread, or floods the server, still gets answers; route
// callbacks then run on that thread. Either way routes, recorded requests and
// counters are guarded by one mutex: routing and reading the records may be done
// from any thread at any time. listen(), close(), the destructor and
// waitForRequests() belong to the thread that owns the LoopbackServer object, and
// requestReceived is emitted there. Do not close or destroy the server from inside
// a route callback.
//
// Example
//   orvtest::LoopbackServer server;
//   const QString base = server.listen();
//   QVERIFY(!base.isEmpty());
//   server.route("GET", "/api/ping", orvtest::Answer::envelope("0", QVariant(), "ok"));
//   server.route("POST", "/api/upload", {orvtest::Answer::httpStatus(503),
//                                        orvtest::Answer::envelope("0").withDelay(200)});
//   ... point the client under test at base and let it send ...
//   QVERIFY(server.waitForRequests(1));
//   QCOMPARE(server.lastRequest().header("Accept"), QByteArray("application/json"));
//   QCOMPARE(server.lastRequest().multipartParts().size(), 2);
#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QRegularExpression>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>

namespace orvtest {

using HeaderLines = QList<QPair<QByteArray, QByteArray>>;

// One part of a multipart/form-data body. Every field holds the bytes as sent.
struct MultipartPart
{
    HeaderLines headers;
    QByteArray name;
    QByteArray fileName;
    bool hasFileName = false;
    QByteArray contentType;
    QByteArray data;

    // First value of a header of the part (name compared case-insensitively).
    QByteArray header(const QByteArray &headerName) const;
};

// Splits a multipart body at the boundary named in its Content-Type header.
// Returns no parts when the Content-Type names no boundary or the body is malformed.
QList<MultipartPart> parseMultipart(const QByteArray &contentType, const QByteArray &body);

// A request as the server received it.
struct RecordedRequest
{
    QByteArray method;
    QByteArray target; // request target as sent: path and query
    QByteArray path; // the path as sent, still percent-encoded
    QByteArray query; // the query as sent, without '?'
    HeaderLines headerLines; // in the order received, names and values as sent
    QByteArray body;
    int sequence = 0; // 1 for the first request the server received
    int connection = 0; // 1 for the first connection the server accepted

    // First value of a header (case-insensitive); a null array when absent.
    QByteArray header(const QByteArray &name) const;
    // Every value of a header, in the order received.
    QList<QByteArray> headerValues(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    // The path with percent-escapes decoded as UTF-8.
    QString decodedPath() const;
    // Value of one query item, decoded; a null string when absent.
    QString queryItem(const QString &key) const;
    QList<MultipartPart> multipartParts() const;
};

// A scripted answer. Build one with a static helper and adjust it with the
// with...() modifiers: Answer::raw("x").withDelay(200).withHeader("X-A", "1").
struct Answer
{
    enum class Delivery { Normal, Never, Drop };
    enum class Source { Bytes, File, Pattern };

    int status = 200;
    QByteArray reason; // empty: the usual phrase for the status
    HeaderLines headers; // sent as given, before the ones the server adds
    Source source = Source::Bytes;
    QByteArray body; // Source::Bytes
    QString filePath; // Source::File
    qint64 patternSize = 0; // Source::Pattern
    Delivery delivery = Delivery::Normal;
    int delayMs = 0; // before the status line
    int headPauseMs = 0; // after the header block, before the first body byte
    QList<qint64> pieces; // body piece sizes; the last one repeats
    int pauseMs = -1; // >= 0: pause between pieces
    qint64 cutAfter = -1; // >= 0: close after this many body bytes
    bool chunkedEncoding = false;
    bool closeAfter = false; // "Connection: close" and close once sent
    bool ranges = false;
    QByteArray gate; // not empty: held until LoopbackServer::release(gate)

    // The service envelope {"code":..,"data":..,"message":..} as JSON. The code
    // keeps its type (a string stays a string, a number a number); data may be
    // any QVariant, including a QJsonValue, QJsonObject or QJsonArray.
    static Answer envelope(const QVariant &code, const QVariant &data = QVariant(),
        const QString &message = QString(), int status = 200);
    // The envelope with "data" spliced in as raw JSON text, for numbers QJsonDocument
    // cannot write exactly (ids longer than 53 bits).
    static Answer envelopeRaw(const QVariant &code, const QByteArray &dataJson,
        const QString &message = QString(), int status = 200);
    static Answer json(const QJsonValue &value, int status = 200);
    static Answer raw(
        const QByteArray &body, const QByteArray &contentType = "application/octet-stream", int status = 200);
    // A status with a short text body.
    static Answer httpStatus(int status, const QByteArray &body = QByteArray());
    // The body in the given pieces, with pauseMs between them.
    static Answer chunks(const QList<QByteArray> &pieces, int pauseMs,
        const QByteArray &contentType = "application/octet-stream");
    // Announces all of fullBody, sends its first sentBytes, then closes.
    static Answer cutShort(const QByteArray &fullBody, qint64 sentBytes);
    // Reads the request and never answers; the connection stays open.
    static Answer never();
    // Closes the connection at once, without a status line.
    static Answer drop();
    // A file read in slices while sending; ranges honoured.
    static Answer file(const QString &path, const QByteArray &contentType = "application/octet-stream");
    // size bytes of patternBytes(); ranges honoured. Nothing is held in memory.
    static Answer pattern(qint64 size);

    Answer &withStatus(int code, const QByteArray &reasonPhrase = QByteArray());
    Answer &withHeader(const QByteArray &name, const QByteArray &value);
    Answer &withDelay(int ms);
    // Sends the header block, then waits ms before the body.
    Answer &withHeadPause(int ms);
    // Sends the body in pieces of pieceBytes with pauseMs between them.
    Answer &withPauses(qint64 pieceBytes, int ms);
    Answer &withCutAfter(qint64 bodyBytes);
    Answer &withChunkedEncoding(bool on = true);
    Answer &withClose(bool on = true);
    Answer &withRanges(bool on = true);
    // Held back, the request recorded, until release(gate) (at once when
    // the gate was released before).
    Answer &heldUntil(const QByteArray &gateName);

    // Byte i of the pattern body: not periodic over any span shorter than 16 MB,
    // so a body delivered from a wrong offset shows.
    static char patternByte(qint64 offset);
    static QByteArray patternBytes(qint64 offset, qint64 length);
};

using Handler = std::function<Answer(const RecordedRequest &)>;

// What a route answers: one Answer, a queue of them, or a callback.
class Script
{
public:
    Script() = default;
    Script(const Answer &answer)
        : m_answers {answer}
    {
    }
    Script(const QList<Answer> &answers)
        : m_answers(answers)
    {
    }
    Script(std::initializer_list<Answer> answers)
        : m_answers(answers)
    {
    }
    template <typename F,
        typename = std::enable_if_t<std::is_invocable_r_v<Answer, F, const RecordedRequest &>>>
    Script(F handler)
        : m_handler(std::move(handler))
    {
    }

    const QList<Answer> &answers() const { return m_answers; }
    const Handler &handler() const { return m_handler; }

private:
    QList<Answer> m_answers;
    Handler m_handler;
};

class LoopbackCore;
struct LoopbackState;

class LoopbackServer : public QObject
{
    Q_OBJECT
public:
    enum class Threading { CallerThread, OwnThread };

    explicit LoopbackServer(QObject *parent = nullptr);
    ~LoopbackServer() override;

    // Starts on a free port of 127.0.0.1; returns "http://127.0.0.1:PORT", or an
    // empty string when no port could be had.
    QString listen(Threading threading = Threading::CallerThread);
    // Stops listening and closes every connection; recorded requests stay.
    // The port stays held for the rest of the process (a socket bound to it
    // that does not listen): a request sent to it later is refused, and no
    // other program's server, started meanwhile on a free port, gets it and
    // takes (or holds) a request meant for this one.
    void close();
    bool isListening() const;
    QString baseUrl() const;
    quint16 port() const;
    // baseUrl() + pathAndQuery, e.g. url("/api/x?a=1").
    QUrl url(const QString &pathAndQuery) const;

    void route(const QByteArray &method, const QString &path, const Script &script);
    void routePrefix(const QByteArray &method, const QString &prefix, const Script &script);
    void routeRegex(const QByteArray &method, const QRegularExpression &pattern, const Script &script);
    void setDefaultAnswer(const Script &script);
    // Removes every route; the gates are closed again.
    void clearRoutes();
    // Sends the answers held until `gate` and lets later ones through at
    // once. Any thread, while the server listens.
    void release(const QByteArray &gate);

    // Every request in the order of arrival. Requests sent at once travel on
    // several connections and may arrive in any order: a test reads what a
    // page sent by path (requestsTo, lastRequestTo, waitForRequestTo), not
    // by position.
    QList<RecordedRequest> requests() const;
    // The requests whose path (as sent or decoded) is path.
    QList<RecordedRequest> requestsTo(const QString &path) const;
    // The last of them to arrive; an empty request (no method) when none.
    RecordedRequest lastRequestTo(const QString &path) const;
    int requestCount() const;
    // The last request of any path: only for a test that sends one at a time.
    RecordedRequest lastRequest() const;
    void clearRequests();
    // Runs an event loop until requestCount() >= n; false on timeout.
    bool waitForRequests(int n, int timeoutMs = 5000);
    // Runs an event loop until at least n requests to path arrived; false on timeout.
    bool waitForRequestsTo(const QString &path, int n = 1, int timeoutMs = 5000);
    // Runs an event loop until a request to path that `match` accepts has
    // arrived (one that arrived before counts too) and returns it; an empty
    // request on timeout. For requests to one path whose order of arrival is
    // not certain.
    RecordedRequest waitForRequestTo(
        const QString &path, const std::function<bool(const RecordedRequest &)> &match, int timeoutMs = 5000);
    // Connections accepted since listen(), to see keep-alive at work.
    int connectionCount() const;

    // A URL on 127.0.0.1 whose port is held, not listening, for the rest of
    // the process, so a connect to it is refused.
    static QString refusedUrl();

signals:
    void requestReceived(const orvtest::RecordedRequest &request);

private:
    std::shared_ptr<LoopbackState> m_state;
    LoopbackCore *m_core = nullptr;
    class QThread *m_thread = nullptr;
};

} // namespace orvtest

Q_DECLARE_METATYPE(orvtest::RecordedRequest)
Q_DECLARE_METATYPE(orvtest::Answer)
