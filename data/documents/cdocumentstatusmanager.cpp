/*
 * Asks the web service for a page of archive activity and keeps the last accepted reply for the
 * interface to read. GetProjectStatus sends and returns at once; the answer comes back through the
 * connection made in the constructor, refills m_data and is then announced by
 * signal_response_getprojectsstatus. Callers therefore read statusData() after that signal, not
 * right after the request.
 */
#include <core/processobjects.h>
#include <data/documents/cdocumentstatusmanager.h>

#include <core/cwebservice.h>
#include <core/methodtype.h>
#include <core/responsecheck.h>
#include <core/serviceurls.h>
#include <data/logcategories.h>
#include <data/organisation/cusermanager.h>

#include <QDebug>

CDocumentStatusManager *CDocumentStatusManager::instance()
{
    static processobjects::Owned<CDocumentStatusManager> manager(
        "CDocumentStatusManager", [] { return new CDocumentStatusManager; });
    return manager.get();
}

CDocumentStatusManager::CDocumentStatusManager()
{
    connect(CWebService::instance(), &CWebService::signal_response_getprojectsstatus, this,
        &CDocumentStatusManager::onResponseGetProjectStatus);
}

void CDocumentStatusManager::GetProjectStatus(int start, int pageSize)
{
    QVariantMap headers;
    headers.insert(
        QStringLiteral("proxyUserToken"), CUserManager::instance()->currentUserInfo().proxyUserToken);
    headers.insert(QStringLiteral("start"), QString::number(start));
    headers.insert(QStringLiteral("pageSize"), QString::number(pageSize));
    QVariantMap tag;
    tag.insert(QStringLiteral("type"), int(MethodType_GetGlobalStatus));
    tag.insert(QStringLiteral("tag"), 0);
    CWebService::instance()->callService(tag, g_url_knowledgeService_getArchiveDynaic, headers);
    qCDebug(
        lcDataTransfers, "CDocumentStatusManager::GetProjectStatus start:%d pagesize:%d\n", start, pageSize);
}

void CDocumentStatusManager::onResponseGetProjectStatus(const QVariant &tag, const QVariantMap &data)
{
    Q_UNUSED(tag)
    if (!IsResponseOk(data)) {
        qCDebug(lcDataTransfers) << "获取项目动态接口调用失败!";
        return;
    }
    // A refused reply has already returned above, so the previous record outlives a failed call
    // and no signal follows. An accepted reply without "data" passes an empty map on.
    m_data.clear();
    m_data.fromMap(data.value(QStringLiteral("data")).toMap());
    // Emitted after the refill, so a directly connected receiver reads the new record.
    emit signal_response_getprojectsstatus();
}
