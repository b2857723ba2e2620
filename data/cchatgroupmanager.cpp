#include <data/cchatgroupmanager.h>

#include <core/constants.h>
#include <core/cwebservice.h>
#include <core/methodtype.h>
#include <core/records/readerutil.h>
#include <core/responsecheck.h>
#include <core/serviceurls.h>
#include <data/cteammanager.h>
#include <data/datarequest.h>

#include <QDebug>
#include <QVariantList>

namespace {

constexpr int kChatGroupCategory = 4;
const QString kGroupIcon = QStringLiteral(":/style/blue/contacts/chatgroup.png");

} // namespace

CChatGroupManager *CChatGroupManager::instance()
{
    static CChatGroupManager *manager = nullptr;
    if (!manager) {
        manager = new CChatGroupManager;
        connect(CWebService::instance(), &CWebService::signal_response_getchatgroups, manager,
            &CChatGroupManager::onResponseGetChatGroups);
    }
    return manager;
}

void CChatGroupManager::resetForTesting()
{
    m_groups.clear();
    m_teamKeys.clear();
    m_pendingGroupId = 0;
}

qint64 CChatGroupManager::teamKey(const QString &teamId)
{
    bool ok = false;
    const qint64 key = teamId.toLongLong(&ok);
    return ok ? key : 0;
}

// ----------------------------------------------------------------- requests

void CChatGroupManager::GetChatGroups(int start, int pageSize, int tCategory)
{
    qDebug("CChatGroupManager::GetChatGroups start:%d pagesize:%d\n", start, pageSize);
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("start"), datarequest::number(start));
    headers.insert(QStringLiteral("pageSize"), datarequest::number(pageSize));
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
    GetChatGroups(0, 999, kChatGroupCategory);
}

void CChatGroupManager::refreshGroupMembers(const QVariant &tag)
{
    const qint64 groupId = tag.toMap().value(QStringLiteral("taskId")).toLongLong();
    FindTaskBOById(groupId);
    m_pendingGroupId = groupId;
}

// ------------------------------------------------------------------ queries

bool CChatGroupManager::chatGroupById(qint64 id, TaskBo &out) const
{
    const auto it = m_groups.constFind(id);
    if (it == m_groups.constEnd())
        return false;
    out = it.value();
    return true;
}

bool CChatGroupManager::groupByImTeamId(qint64 key, TaskBo &out) const
{
    const auto group = m_teamKeys.constFind(key);
    if (group == m_teamKeys.constEnd())
        return CTeamManager::instance()->teamByImTeamId(out, key);
    return chatGroupById(group.value(), out);
}

QMap<qint64, TaskBo> CChatGroupManager::chatGroupMap() const
{
    QMap<qint64, TaskBo> groups;
    for (auto it = m_groups.constBegin(); it != m_groups.constEnd(); ++it) {
        if (it->summaryBean.tcategory == kChatGroupCategory)
            groups.insert(it.key(), it.value());
    }
    return groups;
}

QMap<qint64, TaskBo> CChatGroupManager::companyMap() const
{
    return CTeamManager::instance()->teamMap();
}

// ---------------------------------------------------------------- item maps

void CChatGroupManager::fillItem(qint64 id, QVariantMap &item)
{
    const auto it = m_groups.constFind(id);
    if (it == m_groups.constEnd()) {
        CTeamManager::instance()->fillItem(id, item);
        return;
    }
    item.insert(QStringLiteral("id"), it->summaryBean.teamId);
    item.insert(QStringLiteral("type"), 1);
    item.insert(QStringLiteral("title"), it->summaryBean.title);
    item.insert(QStringLiteral("icon"), kGroupIcon);
}

void CChatGroupManager::appendItems(QVariantList &items)
{
    for (auto it = m_groups.constBegin(); it != m_groups.constEnd(); ++it) {
        if (it->summaryBean.tcategory != kChatGroupCategory)
            continue;
        QVariantMap row;
        row.insert(QStringLiteral("id"), it->summaryBean.id);
        row.insert(QStringLiteral("type"), 0);
        row.insert(QStringLiteral("title"), it->summaryBean.title);
        row.insert(QStringLiteral("icon"), kGroupIcon);
        row.insert(QStringLiteral("selectable"), 1);
        row.insert(QStringLiteral("info"), QStringLiteral("负责人:%1").arg(it->managerName()));
        items.append(row);
    }
    CTeamManager::instance()->appendItems(items);
}

// ------------------------------------------------------------------ replies

void CChatGroupManager::storeChatGroup(const TaskBo &group, bool announce)
{
    const qint64 id = group.summaryBean.id;
    m_groups.insert(id, group);
    m_teamKeys.insert(teamKey(group.summaryBean.teamId), id);
    if (announce)
        emit signal_response_addchatgroup(id);
}

void CChatGroupManager::readChatGroupList(int category, const QVariantMap &data)
{
    if (category == kChatGroupCategory) {
        m_groups.clear();
        m_teamKeys.clear();
    }
    readerutil::forEachObject(data.value(QStringLiteral("list")), [this](const QVariantMap &element) {
        TaskBo group;
        group.fromMapCached(element, m_groups);
        storeChatGroup(group, false);
    });
}

void CChatGroupManager::onResponseGetChatGroups(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        qDebug() << "获取讨论组列表接口调用失败!";
        return;
    }
    const QVariant data = dataMap.value(kDataKey);
    if (!readerutil::isObject(data)) {
        qDebug() << "获取讨论组列表数据格式错误!";
        return;
    }
    readChatGroupList(tag.toInt(), data.toMap());
    emit signal_response_getchatgroups();
    if (m_pendingGroupId != 0) {
        const qint64 announced = m_pendingGroupId;
        m_pendingGroupId = 0;
        emit signal_response_addchatgroup(announced);
    }
}
