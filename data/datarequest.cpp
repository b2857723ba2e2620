/*
 * Assembles call tags and headers and hands them to CWebService. The post functions send the
 * headers as given and add no token, so the map must come from one of the tokenHeaders functions;
 * postManagerChange does this itself. The token is read at each build, so a map kept across a
 * login would still carry the old one.
 */
#include <data/datarequest.h>

#include <core/cconfigmanager.h>
#include <core/constants.h>
#include <core/cwebservice.h>
#include <core/methodtype.h>
#include <core/serviceurls.h>
#include <data/dataconstants.h>
#include <data/organisation/cusermanager.h>

namespace datarequest {

QVariantMap tokenHeaders()
{
    QVariantMap headers;
    headers.insert(kTokenKey, CUserManager::instance()->currentUserInfo().proxyUserToken);
    return headers;
}

QVariantMap tokenHeadersWith(const QString &key, const QVariant &value)
{
    QVariantMap headers = tokenHeaders();
    headers.insert(key, value);
    return headers;
}

QVariantMap tokenHeadersWith(const QVariantMap &more)
{
    QVariantMap headers = more;
    // Inserted last because a map insert overwrites equal keys, which makes the token win.
    headers.insert(tokenHeaders());
    return headers;
}

void post(int type, const QVariant &tag, const QString &url, const QVariantMap &headers, const QVariant &body)
{
    QVariantMap callTag;
    callTag.insert(kTypeKey, type);
    callTag.insert(kTagKey, tag);
    CWebService::instance()->callService(callTag, url, headers, body);
}

void postToKindUrl(int type, const QVariant &tag, const QVariantMap &headers, const QVariant &body)
{
    post(type, tag, CConfigManager::urlForType(type), headers, body);
}

void postUntagged(int type, const QString &url, const QVariantMap &headers, const QVariant &body)
{
    // The tag key is absent here, not present with an empty value as post would leave it.
    QVariantMap callTag;
    callTag.insert(kTypeKey, type);
    CWebService::instance()->callService(callTag, url, headers, body);
}

void postManagerChange(int type, const ManagerChange &change)
{
    // One map serves as tag and headers: task 12 to manager 34 with quitTask set gives "12", "34"
    // and "true". The token joins only the header copy, so the tag never holds it.
    const QVariantMap m {{kTaskIdKey, number(change.taskId)},
        {QStringLiteral("managerId"), number(change.managerId)},
        {QStringLiteral("quitTask"), change.quitTask ? QStringLiteral("true") : QStringLiteral("false")}};
    post(type, m, g_url_taskService_updateTaskManager, tokenHeadersWith(m));
}

void logRefused(const QLoggingCategory &category, int type)
{
    logRefused(category, methodTypeName(type));
}

void logRefused(const QLoggingCategory &category, const QString &call)
{
    qCDebug(category).noquote() << call + QStringLiteral("接口调用失败!");
}

} // namespace datarequest
