/*
 * Builds and posts the single request for a company's departments on top of the shared token
 * headers.
 */
#include <data/cdepartmentmanager.h>

#include <core/methodtype.h>
#include <core/serviceurls.h>
#include <data/datarequest.h>

CDepartmentManager *CDepartmentManager::instance()
{
    static CDepartmentManager *manager = nullptr;
    if (!manager)
        manager = new CDepartmentManager;
    return manager;
}

void CDepartmentManager::GetDepartmentList(qint64 companyId)
{
    QVariantMap headers = datarequest::tokenHeaders();
    // The service takes the company id under the name taskId; the same id is also the call tag,
    // which tells the companies' requests apart.
    headers.insert(QStringLiteral("taskId"), datarequest::number(companyId));
    headers.insert(QStringLiteral("isGetMemberList"), QStringLiteral("true"));
    headers.insert(QStringLiteral("isShowTaskNum"), QStringLiteral("true"));
    datarequest::post(MethodType_GetDepartmentList, qlonglong(companyId),
        g_url_taskDepartmentService_findDepartmentList, headers);
}
