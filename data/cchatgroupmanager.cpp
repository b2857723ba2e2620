/*
 * Builds and posts two service requests, a page of task records of one category and the details of
 * one record, each on top of the shared token headers. The reload and the member-change entry
 * points go through these two, and the only state kept is the id of the group to announce.
 */
#include <data/cchatgroupmanager.h>

#include <core/methodtype.h>
#include <core/serviceurls.h>
#include <data/datarequest.h>

#include <QDebug>
#include <QVariantList>

CChatGroupManager *CChatGroupManager::instance()
{
    static CChatGroupManager *manager = nullptr;
    if (!manager)
        manager = new CChatGroupManager;
    return manager;
}

void CChatGroupManager::resetForTesting()
{
    m_pendingGroupId = 0;
}

void CChatGroupManager::GetChatGroups(int start, int pageSize, int tCategory)
{
    qDebug("CChatGroupManager::GetChatGroups start:%d pagesize:%d\n", start, pageSize);
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("start"), datarequest::number(start));
    headers.insert(QStringLiteral("pageSize"), datarequest::number(pageSize));
    // The category travels twice, as the call tag and as text in a one-element body list: category
    // 4 gives the body ["4"].
    const QVariantList body {QString::number(tCategory)};
    datarequest::post(MethodType_GetChatGroups, tCategory, g_url_taskService_findMyTaskList, headers, body);
}

void CChatGroupManager::FindTaskBOById(qint64 groupId)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("taskId"), datarequest::number(groupId));
    datarequest::post(MethodType_GetTlzDetail, 0, g_url_taskService_findTaskBOById, headers);
}

void CChatGroupManager::reloadChatGroups()
{
    GetChatGroups(0, 999, 4);
}

void CChatGroupManager::refreshGroupMembers(const QVariant &tag)
{
    // A tag that is no map, or one without the key, reads as 0, the value that means no group is
    // pending.
    const qint64 groupId = tag.toMap().value(QStringLiteral("taskId")).toLongLong();
    FindTaskBOById(groupId);
    m_pendingGroupId = groupId;
}
