// Helpers of the business-manager tests: fixture files under
// tests/support/data/business/, the request keys a request carried as headers (the
// transport's own headers left out), its JSON body, a table column of
// request calls.
#pragma once

#include <support/service/servicefixture.h>

#include <core/cjsonhelper.h>
#include <support/testregistry.h>

#include <QJsonDocument>
#include <QMap>
#include <QMetaType>
#include <QTest>
#include <QUrl>

#include <functional>

using QStringMap = QMap<QString, QString>;

namespace biztest {

// A request operation of a manager, for table-driven request checks.
using RequestCall = std::function<void()>;

} // namespace biztest

// Declared before the first use below: optimised builds instantiate the
// test-data templates where they are used.
Q_DECLARE_METATYPE(biztest::RequestCall)

namespace biztest {

// The bytes of tests/support/data/business/<name>.
inline QByteArray fixtureBytes(const QString &name)
{
    return servicetest::fixtureBytes(QStringLiteral("business/") + name);
}

// The "data" of a fixture reply as JSON text, digits of long ids untouched.
inline QByteArray dataJson(const QString &name)
{
    const QByteArray bytes = fixtureBytes(name);
    const int key = bytes.indexOf("\"data\":");
    const int end = bytes.lastIndexOf('}');
    if (key < 0 || end < 0)
        return QByteArray("null");
    return bytes.mid(key + 7, end - key - 7).trimmed();
}

// The value at a slash-separated path ("data/list/0") of a fixture decoded
// as replies are.
inline QVariant fixtureAt(const QString &name, const QString &path)
{
    QVariantMap reply;
    if (!CJsonHelper::parseJson(reply, fixtureBytes(name)))
        return {};
    QVariant at = reply;
    for (const QString &step : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (at.type() == QVariant::List)
            at = at.toList().value(step.toInt());
        else
            at = at.toMap().value(step);
    }
    return at;
}

// The request's own keys as it sent them (decoded), without the token and
// the headers every request carries.
inline QMap<QString, QString> requestKeys(const orvtest::RecordedRequest &request)
{
    static const QStringList transport {QStringLiteral("host"), QStringLiteral("content-type"),
        QStringLiteral("content-length"), QStringLiteral("connection"), QStringLiteral("accept-encoding"),
        QStringLiteral("accept-language"), QStringLiteral("user-agent"), QStringLiteral("equipment-type"),
        QStringLiteral("proxyusertoken")};
    QMap<QString, QString> keys;
    for (const auto &line : request.headerLines) {
        const QString name = QString::fromLatin1(line.first);
        if (transport.contains(name.toLower()))
            continue;
        keys.insert(name, QUrl::fromPercentEncoding(line.second));
    }
    return keys;
}

// Header keys and values in a compact form for table rows: {"a", "1", "b", "x"}.
inline QMap<QString, QString> keys(std::initializer_list<const char *> pairs)
{
    QMap<QString, QString> map;
    for (auto it = pairs.begin(); it != pairs.end() && std::next(it) != pairs.end(); it += 2)
        map.insert(QString::fromUtf8(*it), QString::fromUtf8(*std::next(it)));
    return map;
}

// The JSON body of a request, normalised for comparison; empty when none.
inline QByteArray bodyJson(const orvtest::RecordedRequest &request)
{
    if (request.body.isEmpty())
        return QByteArray();
    return QJsonDocument::fromJson(request.body).toJson(QJsonDocument::Compact);
}

inline QByteArray compactJson(const QByteArray &json)
{
    if (json.isEmpty())
        return QByteArray();
    return QJsonDocument::fromJson(json).toJson(QJsonDocument::Compact);
}

// The columns of a request table: the call, the path it must reach, the keys
// it must carry (exactly) and its body (compact JSON, empty for none).
inline void addRequestColumns()
{
    QTest::addColumn<RequestCall>("call");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringMap>("expectedKeys");
    QTest::addColumn<QByteArray>("expectedBody");
}

// Runs the current row of a request table against the fixture's server.
inline void checkRequestRow(servicetest::ServiceFixture &service)
{
    QFETCH(RequestCall, call);
    QFETCH(QString, path);
    QFETCH(QStringMap, expectedKeys);
    QFETCH(QByteArray, expectedBody);
    call();
    const QList<orvtest::RecordedRequest> requests = service.requestsTo(path);
    QCOMPARE(requests.size(), 1);
    const orvtest::RecordedRequest request = requests.first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(requestKeys(request), expectedKeys);
    QCOMPARE(bodyJson(request), compactJson(expectedBody));
}

} // namespace biztest
