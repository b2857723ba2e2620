// Downloads a 200 MB body from the loopback server through the streamed
// download path of CWebService (chunks into a download sink) and with a bare
// QNetworkReply, and prints both throughputs and their ratio.
// Usage: bench_webservice_download [megabytes] [rounds]
#include "benchservice.h"

#include <core/idownloadsink.h>
#include <core/methodtype.h>
#include <support/loopbackserver.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>

#include <QVector>
#include <atomic>

#include <algorithm>
#include <cstdio>

using orvtest::Answer;
using orvtest::LoopbackServer;

namespace {

// Counts the bytes handed over, as the downloader would write them.
class CountingSink : public IDownloadSink
{
public:
    // Adds up the size of each chunk and drops the data, so no disk writing enters the throughput.
    void onResponseDownLoading(const QVariant &, const QVariantMap &dataMap) override
    {
        bytes += dataMap.value(QStringLiteral("data")).toByteArray().size();
    }
    // Atomic because runService() resets and reads it on the main thread, while chunks may be
    // handed over on another.
    std::atomic<qint64> bytes {0};
};

// Megabytes are 1024 * 1024 bytes, so 209,715,200 bytes in 500 ms give 200 / 0.5 = 400. A time of
// 0 ms counts as 1 to avoid dividing by zero.
double megabytesPerSecond(qint64 bytes, qint64 ms)
{
    return bytes / (1024.0 * 1024.0) / (qMax<qint64>(1, ms) / 1000.0);
}

// Times one download through the service. The body arrives in two parts, chunks in the sink and a
// remainder in the closing signal, and a timeout or a wrong total ends the program instead of
// yielding a rate.
double runService(CWebService *service, CountingSink *sink, const QString &url, qint64 size)
{
    sink->bytes = 0;
    // -1 means the closing signal has not come yet. 0 is a valid remainder, when the sink has
    // received the whole body.
    qint64 rest = -1;
    // Lives on the calling thread, so Qt runs the lambda here even when the signal is emitted on
    // another thread. That is why rest can be a plain integer.
    QObject receiver;
    auto connection = QObject::connect(service, &CWebService::signal_response_downloaddocment, &receiver,
        [&](const QVariant &, const QVariantMap &map) {
            rest = map.value(QStringLiteral("data")).toByteArray().size();
        });
    QElapsedTimer timer;
    timer.start();
    service->callGetService(
        QVariantMap {{QStringLiteral("type"), int(MethodType_DownLoadDocument)}, {QStringLiteral("tag"), 1},
            {QStringLiteral("attach"), QStringLiteral("bench")}},
        url, {{QStringLiteral("proxyUserToken"), QStringLiteral("t")}});
    if (!orvbench::waitUntil([&] { return rest >= 0; }, 600000))
        qFatal("CWebService download did not end");
    const qint64 ms = timer.elapsed();
    QObject::disconnect(connection);
    // Neither part alone has to match the size, only their sum.
    if (sink->bytes + rest != size)
        qFatal("CWebService download: %lld bytes of %lld", qlonglong(sink->bytes + rest), qlonglong(size));
    return megabytesPerSecond(size, ms);
}

// The baseline: the same transfer with nothing but a reply whose bytes are read and counted.
double runBare(QNetworkAccessManager *manager, const QString &url, qint64 size)
{
    std::atomic<qint64> received {0};
    std::atomic<bool> finished {false};
    QElapsedTimer timer;
    timer.start();
    // A QNetworkAccessManager may only be used on its own thread, so the request is posted there.
    // The lambdas hold references to this function's locals, which is sound only while the
    // function waits for finished.
    QMetaObject::invokeMethod(manager, [&, manager] {
        QNetworkRequest request {QUrl(url)};
        request.setRawHeader("proxyUserToken", "t");
        QNetworkReply *reply = manager->get(request);
        QObject::connect(
            reply, &QNetworkReply::readyRead, reply, [&, reply] { received += reply->readAll().size(); });
        QObject::connect(reply, &QNetworkReply::finished, reply, [&, reply] {
            // Picks up bytes still buffered when the reply ends, before the total is compared.
            received += reply->readAll().size();
            reply->deleteLater();
            // Must stay the last use of the captured locals, because the waiting function may
            // return as soon as it sees the flag.
            finished = true;
        });
    });
    if (!orvbench::waitUntil([&] { return finished.load(); }, 600000))
        qFatal("bare download did not end");
    const qint64 ms = timer.elapsed();
    // finished is also emitted for a failed request, so this comparison is what catches a body cut
    // short.
    if (received != size)
        qFatal("bare download: %lld bytes of %lld", qlonglong(received.load()), qlonglong(size));
    return megabytesPerSecond(size, ms);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Keeps the service's debug output from adding to its measured time.
    QLoggingCategory::setFilterRules(QStringLiteral("orv.core.webservice.debug=false"));
    const QStringList args = app.arguments();
    const qint64 size = (args.size() > 1 ? args.at(1).toLongLong() : 200) * 1024 * 1024;
    const int rounds = args.size() > 2 ? args.at(2).toInt() : 3;

    LoopbackServer server;
    // An empty address means the server could not listen.
    if (server.listen(LoopbackServer::Threading::OwnThread).isEmpty())
        qFatal("no loopback server");
    server.route("GET", "/big", Answer::pattern(size));
    const QString url = server.baseUrl() + QStringLiteral("/big");

    orvbench::ServiceThread st;
    orvbench::BareManagerThread bare;
    CountingSink sink;
    // Set before the first run, since the byte check in runService() adds up what reaches this
    // sink.
    st.service->setDownloadSink(&sink);

    // Warm both paths up on a smaller body of its own.
    const qint64 warmSize = qMin<qint64>(size, 20 * 1024 * 1024);
    // It needs its own route because both runs check for an exact length. The rates are discarded,
    // so first-use costs stay out of the rounds.
    server.route("GET", "/warm", Answer::pattern(warmSize));
    runService(st.service, &sink, server.baseUrl() + QStringLiteral("/warm"), warmSize);
    runBare(bare.manager, server.baseUrl() + QStringLiteral("/warm"), warmSize);

    // Each callable does one full download and returns its rate; the format string takes the round
    // number and then the two rates in that order.
    const orvbench::RoundRates rates = orvbench::alternateRounds(
        rounds, [&] { return runService(st.service, &sink, url, size); },
        [&] { return runBare(bare.manager, url, size); },
        "round %d: CWebService %.1f MB/s, bare QNetworkReply %.1f MB/s\n");
    // The ratio is the median of the rounds' own ratios, so it can differ from the quotient of the
    // two medians printed beside it.
    std::printf("%lld MB, %d rounds, medians: CWebService %.1f MB/s, bare %.1f MB/s, ratio %.3f\n",
        qlonglong(size / (1024 * 1024)), rounds, orvbench::median(rates.service),
        orvbench::median(rates.bare), orvbench::median(rates.ratios));
    // The table takes times: the whole body at the median rates.
    const double megabytes = double(size) / (1024 * 1024);
    const QByteArray figure = QStringLiteral("download of %1 MB streamed (baseline: bare QNetworkReply)")
                                  .arg(qlonglong(megabytes))
                                  .toUtf8();
    // Megabytes over megabytes per second, times 1000, gives milliseconds: 200 MB at 400 MB/s is
    // 500 ms.
    orvbench::report(figure.constData(), 0, 1000.0 * megabytes / orvbench::median(rates.service),
        1000.0 * megabytes / orvbench::median(rates.bare));
    return 0;
}
