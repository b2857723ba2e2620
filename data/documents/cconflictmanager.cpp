/*
 * Asks the service who else is editing a resource, in a single request that leaves through
 * CWebService with the user's token, the kind and the id of that resource. The two operations on a
 * mark itself drop their argument and return.
 */
#include <data/documents/cconflictmanager.h>

#include <core/cwebservice.h>
#include <core/methodtype.h>
#include <core/processobjects.h>
#include <core/records/readerutil.h>
#include <core/serviceurls.h>
#include <data/organisation/cusermanager.h>

// The result is true whatever the map holds, so a caller can't tell an empty map from a full one
// by it.
bool ConflictRecord::fromMap(const QVariantMap &map)
{
    const readerutil::MapReader r(map);
    id = r.int64("id");
    urlType = r.int32("urlType");
    urlResourcesId = r.int64("urlResourcesId");
    userPid = r.int64("userPid");
    equipment = r.text("equipment");
    createDate = r.dateTime("createDate");
    return true;
}

CConflictManager *CConflictManager::instance()
{
    // The factory is a lambda inside the class because the constructor is private.
    static processobjects::Owned<CConflictManager> manager(
        "CConflictManager", [] { return new CConflictManager; });
    return manager.get();
}

void CConflictManager::findConflict(int urlType, qint64 resourcesId)
{
    QVariantMap headers;
    headers.insert(
        QStringLiteral("proxyUserToken"), CUserManager::instance()->currentUserInfo().proxyUserToken);
    headers.insert(QStringLiteral("urlType"), QString::number(urlType));
    headers.insert(QStringLiteral("resourcesId"), QString::number(resourcesId));
    QVariantMap tag;
    tag.insert(QStringLiteral("type"), int(MethodType_CheckConflict));
    // The whole header map goes into the tag, so kind and id are found there as decimal texts, 1
    // as "1".
    tag.insert(QStringLiteral("tag"), headers);
    CWebService::instance()->callService(tag, g_url_SystemService_findConflict, headers);
}

void CConflictManager::checkConflict(const ConflictRecord &record)
{
    Q_UNUSED(record)
}

void CConflictManager::removeConflict(qint64 id)
{
    Q_UNUSED(id)
}
