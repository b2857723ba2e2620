// What every data-manager test starts from: a loopback service that the URL
// table points at, every manager back in its first state, a logged-in user
// with a known token, and helpers to script replies, read fixture files and
// wait until a reply has passed through the managers.
#pragma once

#include <core/cwebservice.h>
#include <support/loopbackserver.h>

#include <QObject>
#include <QString>
#include <QVariantMap>

namespace mgrtest {

// The token of the test user; it must never show in a log line.
extern const QString kToken;
constexpr qint64 kUserId = 1001;

class ServiceFixture
{
public:
    // Starts the server, points the URL table at it, resets the managers,
    // logs the test user in (token and user id) and drops the tip and notice
    // hooks. False when no port could be had.
    bool start();

    // POST `path` answers with the envelope {"code": code, "data": <json>}.
    void answer(const QString &path, const QByteArray &dataJson, const QVariant &code = 200,
        const QString &message = QString());
    // POST `path` answers with the envelope whose data is the fixture file.
    void answerFile(const QString &path, const QString &fixture);

    // The requests the server received for a path, waiting for at least n.
    QList<orvtest::RecordedRequest> requestsTo(const QString &path, int n = 1);

    orvtest::LoopbackServer server;
};

// The bytes of tests/support/data/managers/<name>.
QByteArray fixtureBytes(const QString &name);

// Counts the emissions of one CWebService response signal as seen on the GUI
// thread after every manager's slot for that reply has run (the managers
// connect first, so their queued calls are delivered first). Make it after
// the managers were created.
class ReplyWatcher : public QObject
{
public:
    template <typename Signal>
    explicit ReplyWatcher(Signal signal)
    {
        connect(CWebService::instance(), signal, this, [this] { ++count; });
    }
    int count = 0;
};

// The header values of a request as texts, for comparisons.
QString headerText(const orvtest::RecordedRequest &request, const char *name);

} // namespace mgrtest
