// What every document test starts from: a loopback service that the URL
// table points at, the document hub with empty caches, a logged-in user with
// a known token, helpers to script replies and read fixture files, and a log
// of the hub's signals as the GUI thread receives them.
#pragma once

#include <core/cwebservice.h>
#include <data/cdocumentcenter.h>
#include <support/loopbackserver.h>

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <atomic>
#include <memory>

namespace doctest {

// The test user's token; it must never show in a log line.
extern const QString kToken;
constexpr qint64 kUserId = 1001;

class ServiceFixture
{
public:
    // Logs the test user in, before the hub's thread starts reading.
    ServiceFixture();

    // Starts the server (answering unrouted requests with a failed
    // envelope), points the URL table at it and empties the hub's caches.
    // False when no port could be had.
    bool start();

    // POST `path` answers with {"code": code, "data": <dataJson>, "message": message}.
    void answer(const QString &path, const QByteArray &dataJson, const QVariant &code = 200,
        const QString &message = QString());
    // The same with extra envelope members (e.g. "count" beside "data").
    void answerEnvelope(const QString &path, const QByteArray &envelopeJson);
    void answerFile(const QString &path, const QString &fixture);

    // The requests received for a path, waiting for at least n.
    QList<orvtest::RecordedRequest> requestsTo(const QString &path, int n = 1);

    orvtest::LoopbackServer server;
};

// The bytes of tests/support/data/documents/<name>.
QByteArray fixtureBytes(const QString &name);

// A JSON list of folder records {"id", "title", "parentId", "createDate", ...}.
QByteArray recordList(qint64 firstId, int count, qint64 parentId, int ownerType = 10000003);

// The hub's signals as the GUI thread receives them (queued), in order.
class HubLog : public QObject
{
public:
    struct Emission
    {
        QString name;
        QVariantList args;
    };

    HubLog();

    int count(const QString &name) const;
    // The arguments of the last emission of `name`; empty when none.
    QVariantList last(const QString &name) const;
    QStringList names() const;
    void clear() { emissions.clear(); }

    QList<Emission> emissions;

private:
    template <typename... Args>
    void watch(const char *name, void (CDocumentCenter::*signal)(Args...))
    {
        connect(CDocumentCenter::instance(), signal, this, [this, name](Args... args) {
            emissions.append({QString::fromLatin1(name), {QVariant::fromValue(std::decay_t<Args>(args))...}});
        });
    }
};

// Header lines of a request that the client adds to every request, or the
// network layer does; what is left are the request's own keys.
QList<QPair<QByteArray, QByteArray>> ownHeaders(const orvtest::RecordedRequest &request);

} // namespace doctest

namespace doctest {

// Counts the replies of one CWebService response signal once the hub's slot
// for each has run: it listens on the hub's thread, after the hub, so when
// the count moves the hub has applied the reply and queued its signals.
class ReplyBarrier
{
public:
    template <typename Signal>
    explicit ReplyBarrier(Signal signal)
        : m_context(new QObject)
        , m_count(std::make_shared<std::atomic<int>>(0))
    {
        m_context->moveToThread(CDocumentCenter::instance()->thread());
        // The counter outlives the barrier until the context is gone.
        QObject::connect(CWebService::instance(), signal, m_context, [count = m_count] { ++*count; });
    }
    ~ReplyBarrier() { m_context->deleteLater(); }
    ReplyBarrier(const ReplyBarrier &) = delete;
    ReplyBarrier &operator=(const ReplyBarrier &) = delete;

    int count() const { return m_count->load(); }
    // Waits until n replies have passed, then delivers what the hub queued
    // for the GUI thread. False on timeout.
    bool waitFor(int n, int timeoutMs = 5000);

private:
    QObject *m_context;
    std::shared_ptr<std::atomic<int>> m_count;
};

} // namespace doctest
