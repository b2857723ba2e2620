// Helpers of the message, session, friends, mail and search manager tests:
// their fixture files and a way to know that nothing more was sent.
#pragma once

#include "managerfixture.h"

#include <core/cwebservice.h>
#include <support/testregistry.h>

#include <QFile>
#include <QTest>

namespace m2btest {

// The bytes of tests/support/data/messaging/<name>.
inline QByteArray fixture(const QString &name)
{
    QFile file(orvtest::dataPath(QStringLiteral("messaging/") + name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture missing: %s", qPrintable(name));
    return file.readAll();
}

// Sends a request of a kind no reply signal answers and waits until the
// server has it: every request made before it has been sent by then.
inline bool flushRequests(mgrtest::ServiceFixture &service)
{
    static const QString path = QStringLiteral("/flush");
    const int before = service.server.requestsTo(path).size();
    QVariantMap callTag {{QStringLiteral("type"), 9999}};
    CWebService::instance()->callService(callTag, service.server.baseUrl() + path, QVariantMap(), QVariant());
    return service.requestsTo(path, before + 1).size() == before + 1;
}

// The paths the server received, in order, without the flush requests.
inline QStringList sentPaths(const mgrtest::ServiceFixture &service)
{
    QStringList paths;
    for (const orvtest::RecordedRequest &request : service.server.requests()) {
        if (request.decodedPath() != QLatin1String("/flush"))
            paths.append(request.decodedPath());
    }
    return paths;
}

} // namespace m2btest
