// Sends N small JSON requests to the loopback server through CWebService and
// the same N through a bare QNetworkAccessManager, and prints both rates and
// their ratio. Usage: bench_webservice_requests [N] [rounds]
#include <core/methodtype.h>
#include <support/loopbackserver.h>

#include "benchservice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>

#include <QVector>

#include <algorithm>
#include <cstdio>

using orvtest::Answer;
using orvtest::LoopbackServer;

namespace {

QVariantMap headers()
{
    // runBare turns each entry into a raw header line, while runService hands the whole map to
    // callService.
    return {{QStringLiteral("proxyUserToken"), QStringLiteral("0123456789abcdef0123456789abcdef")},
        {QStringLiteral("taskId"), QStringLiteral("1234567890123")},
        {QStringLiteral("start"), QStringLiteral("0")}, {QStringLiteral("pageSize"), QStringLiteral("20")}};
}

// Requests per second through CWebService, answers counted on this thread.
double runService(CWebService *service, const QString &url, int n)
{
    // A plain int is enough: the connection below has receiver as its context, so the lambda runs
    // on this thread even when the service emits from its own.
    int answered = 0;
    // Declared after answered and so destroyed first, which drops the connection before the
    // counter the lambda refers to goes away. A later call then counts only through its own
    // connection.
    QObject receiver;
    QObject::connect(service, &CWebService::signal_response_getprojects, &receiver,
        [&](const QVariant &, const QVariantMap &) { ++answered; });
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < n; ++i) {
        QVariantMap tag {{QStringLiteral("type"), int(MethodType_GetProjects)}, {QStringLiteral("tag"), i}};
        service->callService(tag, url, headers());
    }
    // A run that falls short ends the process here, so a rate is never computed from a partial
    // count.
    if (!orvbench::waitUntil([&] { return answered == n; }, 300000))
        qFatal("CWebService: %d of %d answered", answered, n);
    // 5000 answers in 2500 ms give 5000 * 1000.0 / 2500 = 2000 per second. The lower bound of 1 ms
    // keeps a very short run from dividing by zero.
    return n * 1000.0 / qMax<qint64>(1, timer.elapsed());
}

// The same requests with a bare network access manager on a thread of its
// own, with the same header lines, each body read.
double runBare(QNetworkAccessManager *manager, const QString &url, int n)
{
    // Atomic because the manager's thread increments it while this thread polls it. Relaxed order
    // will do, since no other data is handed over with the count.
    QAtomicInt answered = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < n; ++i) {
        // The manager may be used only on the thread it lives on, so each post is queued there.
        // The url is copied into the lambda; answered can be held by reference because this
        // function does not return before all n replies are counted.
        QMetaObject::invokeMethod(manager, [manager, url, &answered] {
            QNetworkRequest request {QUrl(url)};
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json;charset=UTF-8");
            request.setRawHeader("Equipment-Type", "1");
            const QVariantMap map = headers();
            for (auto it = map.constBegin(); it != map.constEnd(); ++it)
                request.setRawHeader(it.key().toUtf8(), it.value().toString().toUtf8());
            QNetworkReply *reply = manager->post(request, QByteArray());
            // The signal also comes for a failed request, so an error counts as answered and does
            // not stall the wait. The reply is still emitting here, hence deleteLater and not
            // delete.
            QObject::connect(reply, &QNetworkReply::finished, reply, [reply, &answered] {
                reply->readAll();
                reply->deleteLater();
                answered.fetchAndAddRelaxed(1);
            });
        });
    }
    if (!orvbench::waitUntil([&] { return answered.loadRelaxed() == n; }, 300000))
        qFatal("bare manager: %d of %d answered", answered.loadRelaxed(), n);
    return n * 1000.0 / qMax<qint64>(1, timer.elapsed());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Keeps the service's debug output out of the measured time.
    QLoggingCategory::setFilterRules(QStringLiteral("orv.core.webservice.debug=false"));
    const QStringList args = app.arguments();
    const int n = args.size() > 1 ? args.at(1).toInt() : 5000;
    const int rounds = args.size() > 2 ? args.at(2).toInt() : 3;

    // Declared before both clients, so it is destroyed after them and outlives their connections.
    LoopbackServer server;
    if (server.listen(LoopbackServer::Threading::OwnThread).isEmpty())
        qFatal("no loopback server");
    server.route("POST", "/api/bench",
        Answer::envelope("200",
            QVariantMap {{QStringLiteral("id"), QStringLiteral("1234567890123")},
                {QStringLiteral("name"), QStringLiteral("项目")}},
            QStringLiteral("成功")));
    const QString url = server.baseUrl() + QStringLiteral("/api/bench");

    orvbench::ServiceThread st;
    orvbench::BareManagerThread bare;
    // Warm both paths up: connections, caches.
    runService(st.service, url, 200);
    // The warm-up rates are dropped; only the rounds below enter the medians.
    runBare(bare.manager, url, 200);

    const orvbench::RoundRates rates = orvbench::alternateRounds(
        rounds, [&] { return runService(st.service, url, n); }, [&] { return runBare(bare.manager, url, n); },
        "round %d: CWebService %.0f req/s, bare QNetworkAccessManager %.0f req/s\n");
    // The ratio is the median of the per-round ratios, not the ratio of the two medians. Service
    // rates 100, 200, 300 against bare 100, 100, 300 give ratios 1, 2, 1 and so 1, where the
    // medians would give 200 / 100 = 2.
    std::printf("N=%d, %d rounds, medians: CWebService %.0f req/s, bare %.0f req/s, ratio %.3f\n", n, rounds,
        orvbench::median(rates.service), orvbench::median(rates.bare), orvbench::median(rates.ratios));
    // The table takes times: N requests at the median rates.
    orvbench::report("small JSON requests sent and answered (baseline: bare QNetworkAccessManager)", n,
        1000.0 * n / orvbench::median(rates.service), 1000.0 * n / orvbench::median(rates.bare));
    return 0;
}
