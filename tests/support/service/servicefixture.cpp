#include <support/service/servicefixture.h>
#include <support/service/tsanqueue.h>

#include <core/processobjects.h>
#include <core/serviceurls.h>
#include <data/datahooks.h>
#include <data/organisation/cusermanager.h>
#include <support/testregistry.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>

namespace servicetest {

namespace {
    // The web service's and the document workers' threads end before the test
    // folders go (their database connections with them).
    const bool processObjectsEnd = orvtest::addEndHook(processobjects::shutdown);
} // namespace

const QString kToken = QStringLiteral("tok-9f3c2a7e-secret");

void resetEverything()
{
    processobjects::resetAll();
    datahooks::setTipFunction(nullptr);
    datahooks::setProjectNoticeFunction(nullptr);
    datahooks::setFriendAliasesFunction(nullptr);

    UserInfo user;
    user.proxyUserToken = kToken;
    user.curUser.id = kUserId;
    user.curUser.pname = QStringLiteral("我自己");
    CUserManager::instance()->setUserInfo(user);
}

ServiceFixture::ServiceFixture()
{
    orderQueuedSignalsForTsan();
    // Logged in from the start: tests that never start a server still act
    // as the test user.
    UserInfo user;
    user.proxyUserToken = kToken;
    user.curUser.id = kUserId;
    user.curUser.pname = QStringLiteral("我自己");
    CUserManager::instance()->setUserInfo(user);
}

bool ServiceFixture::start(Unscripted unscripted)
{
    // One server per case: each starts without routes or recorded requests.
    m_heldPort.reset();
    server.close();
    server.clearRoutes();
    server.clearRequests();
    const QString base = server.listen();
    if (base.isEmpty())
        return false;
    if (unscripted == Unscripted::FailedEnvelope)
        server.setDefaultAnswer(orvtest::Answer::envelope(500, QVariant(), QStringLiteral("not scripted")));
    ServiceUrls::build(base);
    resetEverything();
    return true;
}

bool ServiceFixture::refuseConnections()
{
    server.close();
    // Bound without sharing and never listening: the kernel refuses every
    // connection to it and gives the port to nobody else meanwhile.
    auto held = std::make_shared<QTcpSocket>();
    if (!held->bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress))
        return false;
    m_heldPort = held;
    ServiceUrls::build(QStringLiteral("http://127.0.0.1:%1").arg(held->localPort()));
    return true;
}

void ServiceFixture::answer(
    const QString &path, const QByteArray &dataJson, const QVariant &code, const QString &message)
{
    server.route("POST", path, orvtest::Answer::envelopeRaw(code, dataJson, message));
}

void ServiceFixture::answerEnvelope(const QString &path, const QByteArray &envelopeJson)
{
    server.route("POST", path, orvtest::Answer::raw(envelopeJson, "application/json"));
}

void ServiceFixture::answerFile(const QString &path, const QString &fixture)
{
    answer(path, fixtureBytes(fixture));
}

QList<orvtest::RecordedRequest> ServiceFixture::requestsTo(const QString &path, int n, int timeoutMs)
{
    if (n > 0)
        server.waitForRequestsTo(path, n, timeoutMs);
    return server.requestsTo(path);
}

QByteArray ServiceFixture::json(const QVariant &value)
{
    return QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact);
}

QByteArray fixtureBytes(const QString &fixture)
{
    QFile file(orvtest::dataPath(fixture));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture missing: %s", qPrintable(fixture));
    return file.readAll();
}

QString headerText(const orvtest::RecordedRequest &request, const char *name)
{
    const QByteArray value = request.header(name);
    if (value.isNull())
        return QString();
    return QUrl::fromPercentEncoding(value);
}

QStringList headerTexts(const orvtest::RecordedRequest &request, const char *name)
{
    QStringList texts;
    for (const QByteArray &value : request.headerValues(name))
        texts.append(QUrl::fromPercentEncoding(value));
    return texts;
}

QSet<QString> requestKeys(const orvtest::RecordedRequest &request)
{
    static const QSet<QByteArray> transport {"host", "content-type", "content-length", "equipment-type",
        "connection", "accept-encoding", "accept-language", "user-agent", "proxyusertoken"};
    QSet<QString> keys;
    for (const auto &line : request.headerLines) {
        if (!transport.contains(line.first.toLower()))
            keys.insert(QUrl::fromPercentEncoding(line.first));
    }
    return keys;
}

bool flushRequests(ServiceFixture &service, int timeoutMs)
{
    static const QString path = QStringLiteral("/flush");
    const int before = service.server.requestsTo(path).size();
    QVariantMap callTag {{QStringLiteral("type"), 9999}};
    CWebService::instance()->callService(callTag, service.server.baseUrl() + path, QVariantMap(), QVariant());
    return service.requestsTo(path, before + 1, timeoutMs).size() == before + 1;
}

bool settleReplies(ServiceFixture &service, int timeoutMs)
{
    // The calls reach the network thread in order, so once the flush has
    // arrived every earlier call has been sent.
    if (!flushRequests(service, timeoutMs)
        || !QTest::qWaitFor([] { return CWebService::instance()->repliesInFlight() == 0; }, timeoutMs))
        return false;
    // The replies' signals are queued for this thread by now: delivered here,
    // not to a spy that a later step makes and takes for its own answer.
    QCoreApplication::sendPostedEvents();
    return true;
}

bool settleUntilQuiet(ServiceFixture &service, int timeoutMs)
{
    // A request asked while a round delivers its answers is sent before the
    // next round's flush and answered within that round, so it shows in the
    // next round's count. A chain of reloads is short; a bound keeps a
    // manager that asks for ever from holding the test.
    constexpr int kMaxRounds = 8;
    for (int round = 0; round < kMaxRounds; ++round) {
        const int before = service.server.requestCount();
        if (!settleReplies(service, timeoutMs))
            return false;
        if (service.server.requestCount() == before + 1)
            return true;
    }
    return false;
}

QStringList sentPaths(const ServiceFixture &service)
{
    QStringList paths;
    for (const orvtest::RecordedRequest &request : service.server.requests()) {
        if (request.decodedPath() != QLatin1String("/flush"))
            paths.append(request.decodedPath());
    }
    return paths;
}

QStringList sortedSentPaths(const ServiceFixture &service)
{
    QStringList paths = sentPaths(service);
    paths.sort();
    return paths;
}

TipRecorder::TipRecorder()
{
    datahooks::setTipFunction([this](const QString &text) { tips.append(text); });
}

TipRecorder::~TipRecorder()
{
    datahooks::setTipFunction(nullptr);
}

ReplyBarrier::~ReplyBarrier()
{
    m_context->deleteLater();
}

int ReplyBarrier::count() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->counted;
}

bool ReplyBarrier::waitFor(int n, int timeoutMs)
{
    {
        std::unique_lock<std::mutex> lock(m_state->mutex);
        if (!m_state->wake.waitUntil(
                lock, [&] { return m_state->counted >= n; }, timeoutMs))
            return false;
    }
    // The object's signals were queued before the count moved.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return true;
}

} // namespace servicetest
