// What the picker and filter tests start from: a loopback service that the
// URL table points at, the data managers back in their first state, the test
// user logged in, and helpers that fill the managers' caches through their
// real reply paths (a scripted answer, a request, a wait for the signal).
#pragma once

#include <core/records/organisationrecords.h>
#include <core/serviceurls.h>
#include <data/cbitmapmanager.h>
#include <data/cchatgroupmanager.h>
#include <data/cprojectmanager.h>
#include <data/cteammanager.h>
#include <data/cusermanager.h>
#include <data/datahooks.h>
#include <support/loopbackserver.h>

#include <QJsonDocument>
#include <QSignalSpy>
#include <QVariant>

namespace pickertest {

constexpr qint64 kUserId = 1001;

class Service
{
public:
    bool start()
    {
        server.close();
        server.clearRoutes();
        server.clearRequests();
        const QString base = server.listen();
        if (base.isEmpty())
            return false;
        ServiceUrls::build(base);
        CUserManager::instance()->resetForTesting();
        CTeamManager::instance()->resetForTesting();
        CProjectManager::instance()->resetForTesting();
        CChatGroupManager::instance()->resetForTesting();
        CBitMapManager::instance()->resetForTesting();
        datahooks::setTipFunction(nullptr);
        UserInfo user;
        user.proxyUserToken = QStringLiteral("tok-widgets");
        user.curUser.id = kUserId;
        user.curUser.pname = QStringLiteral("我自己");
        CUserManager::instance()->setUserInfo(user);
        return true;
    }

    void answer(const QString &path, const QByteArray &dataJson, const QVariant &code = 200,
        const QString &message = QString())
    {
        server.route("POST", path, orvtest::Answer::envelopeRaw(code, dataJson, message));
    }

    static QByteArray json(const QVariant &value)
    {
        return QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact);
    }

    orvtest::LoopbackServer server;
};

// A member entry of a project or company record.
inline QVariantMap member(qint64 resourceId, const QString &name, int relationType)
{
    return QVariantMap {{"id", resourceId * 10}, {"resourceId", resourceId}, {"personName", name},
        {"relationType", relationType}};
}

inline QVariantMap record(qint64 id, const QString &title, const QString &createDate, qint64 manager,
    const QVariantList &members = {}, int tcategory = 0)
{
    QVariantMap summary {{"id", id}, {"title", title}, {"createDate", createDate}, {"manager", manager},
        {"teamId", QString::number(id + 5000)}};
    if (tcategory)
        summary.insert("tcategory", tcategory);
    return QVariantMap {{"summaryBean", summary}, {"memberBeans", members}};
}

} // namespace pickertest
