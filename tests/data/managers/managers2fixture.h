// Helpers of the departments, discussion-group and message-store tests: the
// shared service fixture started with these managers back in their first
// state, the fixture files under tests/support/data/organisation/, the request keys a
// request carried, and a recorder of the tips the managers show.
#pragma once

#include "managerfixture.h"

#include <data/cchatgroupmanager.h>
#include <data/cdepartmentmanager.h>
#include <data/cmessagedb.h>
#include <data/datahooks.h>
#include <support/testregistry.h>

#include <QFile>
#include <QSet>
#include <QStringList>
#include <QUrl>

namespace m2test {

// Starts the shared fixture and resets the managers of these tests.
inline bool startService(mgrtest::ServiceFixture &service)
{
    if (!service.start())
        return false;
    CDepartmentManager::instance()->resetForTesting();
    CChatGroupManager::instance()->resetForTesting();
    CMessageDB::instance()->resetForTesting();
    return true;
}

// The bytes of tests/support/data/organisation/<name>.
inline QByteArray fixture(const QString &name)
{
    QFile file(orvtest::dataPath(QStringLiteral("organisation/") + name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture missing: %s", qPrintable(name));
    return file.readAll();
}

// The request's own header keys: every header but the token and those the
// web service and the network layer always send.
inline QSet<QString> requestKeys(const orvtest::RecordedRequest &request)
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

// Every value of a header, decoded, in the order sent.
inline QStringList headerTexts(const orvtest::RecordedRequest &request, const char *name)
{
    QStringList texts;
    for (const QByteArray &value : request.headerValues(name))
        texts.append(QUrl::fromPercentEncoding(value));
    return texts;
}

// Records the tips the managers show while it lives.
class TipRecorder
{
public:
    TipRecorder()
    {
        datahooks::setTipFunction([this](const QString &text) { tips.append(text); });
    }
    ~TipRecorder() { datahooks::setTipFunction(nullptr); }
    QStringList tips;
};

} // namespace m2test
