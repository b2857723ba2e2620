// Decodes service replies of about 100 KB, 1 MB and 10 MB with
// CJsonHelper::parseJson and with QJsonDocument::fromJson plus toVariantMap
// on the same bytes, and prints both times and their ratio (goal: at most 2).
// Usage: bench_json_decode [rounds]
#include <core/cjsonhelper.h>

#include "benchservice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

// A page of document rows as the service writes them: long ids and
// millisecond times after keys, short numbers, texts with quotes, escapes,
// brackets and Chinese, nested objects and arrays, true, false and null.
QByteArray reply(int bytes)
{
    QByteArray json = R"({"code":"200","message":"成功","data":{"total":)";
    json += QByteArray::number(bytes / 400) + R"(,"rows":[)";
    for (int i = 0; json.size() < bytes; ++i) {
        if (i)
            json += ',';
        const QByteArray n = QByteArray::number(i);
        json += R"({"id":)" + QByteArray::number(1734567890123456789LL + i) + R"(,"parentId":)"
            + QByteArray::number(1734567890123000000LL + i / 10) + R"(,"createTime":)"
            + QByteArray::number(1700000000000LL + i * 1000LL) + R"(,"size":)" + n + R"(,"name":"合同 \"第)"
            + n + R"(版\" [草稿] {内部}.docx","path":"D:\\项目\\)" + n
            + R"(","shared":false,"deleted":null,"tags":["a","b,c"],"owner":{"userId":)"
            + QByteArray::number(9000000000000LL + i) + R"(,"name":"张三"}})";
    }
    json += "]}}";
    return json;
}

// Milliseconds of the fastest of `repeat` runs.
double fastest(int repeat, const std::function<void()> &run)
{
    double best = 1e300;
    for (int i = 0; i < repeat; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        best = qMin(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rounds = args.size() > 1 ? args.at(1).toInt() : 5;
    bool met = true;
    for (const int size : {100 * 1024, 1024 * 1024, 10 * 1024 * 1024}) {
        const QByteArray json = reply(size);
        const int repeat = size < 1024 * 1024 ? 20 : 3;
        int sink = 0;
        const orvbench::RoundRates times = orvbench::alternateRounds(
            rounds,
            [&] {
                return fastest(repeat, [&] {
                    QVariantMap out;
                    CJsonHelper::parseJson(out, json);
                    sink += out.size();
                });
            },
            [&] {
                return fastest(
                    repeat, [&] { sink += QJsonDocument::fromJson(json).object().toVariantMap().size(); });
            },
            "  round %d: parseJson %.2f ms, QJsonDocument %.2f ms\n");
        const double ratio = orvbench::median(times.ratios);
        met = met && ratio <= 2.0;
        const QByteArray figure
            = QStringLiteral("JSON reply of %1 KB decoded (baseline: QJsonDocument and toVariantMap)")
                  .arg(json.size() / 1024)
                  .toUtf8();
        orvbench::report(
            figure.constData(), 0, orvbench::median(times.service), orvbench::median(times.bare));
        std::printf("(%d)\n", sink > 0);
    }
    std::printf("goal (ratio at most 2 at every size): %s\n", met ? "met" : "missed");
    return met ? 0 : 1;
}
