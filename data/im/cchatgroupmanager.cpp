/*
 * Posts group requests and turns the web service's replies into changes of two maps, followed by
 * signals. m_groups holds the records and m_teamKeys leads from a chat-team key to a record's id,
 * so a removal has to treat both. Context travels in the request tag: the list reply reads its
 * category from it, the quit reply its group id. m_pendingGroupId bridges two replies: it is set
 * when a change is noticed and announced after the next successful list reply. Look-ups that find
 * no group here are passed on to CTeamManager.
 */
#include <data/im/cchatgroupmanager.h>

#include <core/constants.h>
#include <core/cwebservice.h>
#include <core/methodtype.h>
#include <core/processobjects.h>
#include <core/records/readerutil.h>
#include <core/responsecheck.h>
#include <core/serviceurls.h>
#include <data/cachecopy.h>
#include <data/datarequest.h>
#include <data/logcategories.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>

#include <QDebug>
#include <QTimer>
#include <QVariantList>

namespace {

const QString kGroupIcon = QStringLiteral(":/style/blue/contacts/chatgroup.png");

} // namespace

CChatGroupManager *CChatGroupManager::instance()
{
    static CChatGroupManager *manager = nullptr;
    if (!manager) {
        manager = new CChatGroupManager;
        // The pointer is a function-local static, so both callbacks reach it without a capture.
        // The second one also nulls it, which lets a later instance() call build a new manager
        // instead of returning a deleted one.
        processobjects::join(
            "CChatGroupManager", [] { manager->resetForTesting(); },
            [] {
                delete manager;
                manager = nullptr;
            });
    }
    return manager;
}

CChatGroupManager::CChatGroupManager()
    : m_reloadTimer(new QTimer(this))
{
    // Single-shot, so one quiet period gives one reload; starting a running timer again restarts
    // its wait.
    m_reloadTimer->setSingleShot(true);
    connect(m_reloadTimer, &QTimer::timeout, this, &CChatGroupManager::onTimerGetTlz);
    CWebService *service = CWebService::instance();
    datarequest::forwardFailures(this, methodTypesOf(MethodGroup::ChatGroups));
    connect(service, &CWebService::signal_response_getchatgroups, this,
        &CChatGroupManager::onResponseGetChatGroups);
    connect(service, &CWebService::signal_response_quitchatgroups, this,
        &CChatGroupManager::onResponseQuitChatGroups);
    connect(service, &CWebService::signal_response_modifyTeam, this,
        &CChatGroupManager::onResponseUpdateChatGroups);
    connect(service, &CWebService::signal_response_gettlzdetail, this,
        &CChatGroupManager::onResponseGetTlzDetail);
}

void CChatGroupManager::resetForTesting()
{
    m_reloadTimer->stop();
    m_groups.clear();
    m_teamKeys.clear();
    m_pendingGroupId = 0;
}

// Surrounding blanks are accepted, and anything else that is no 64-bit decimal gives 0: " 123 "
// gives 123, while "12a", an empty text and an overflowing number give 0. Callers therefore treat
// 0 as "no team".
qint64 CChatGroupManager::teamKey(const QString &teamId)
{
    bool ok = false;
    const qint64 key = teamId.trimmed().toLongLong(&ok);
    return ok ? key : 0;
}

// ------------------------------------------------------------------ requests

void CChatGroupManager::GetChatGroups(int start, int pageSize, int tCategory)
{
    qCDebug(lcDataChatGroups, "CChatGroupManager::GetChatGroups start:%d pagesize:%d\n", start, pageSize);
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("start"), datarequest::number(start));
    headers.insert(QStringLiteral("pageSize"), datarequest::number(pageSize));
    const QVariantList body {QString::number(tCategory)};
    // The category is sent twice: as text in the body for the service, and as the tag from which
    // the reply decides whether the cached list is replaced.
    datarequest::post(MethodType_GetChatGroups, tCategory, g_url_taskService_findMyTaskList, headers, body);
}

void CChatGroupManager::FindTaskBOById(qint64 groupId)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("taskId"), datarequest::number(groupId));
    datarequest::post(MethodType_GetTlzDetail, 0, g_url_taskService_findTaskBOById, headers);
}

void CChatGroupManager::QuitChatGroup(qint64 groupId)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("taskId"), datarequest::number(groupId));
    // The group id is the tag because the reply's data is read as a plain yes or no;
    // onResponseQuitChatGroups learns from the tag which group to drop.
    datarequest::post(
        MethodType_QuitChatGroups, datarequest::number(groupId), g_url_taskService_quitIMTeam, headers);
}

void CChatGroupManager::reloadChatGroups()
{
    GetChatGroups(0, kWholeList, kChatGroupCategory);
}

void CChatGroupManager::refreshGroupMembers(const QVariant &tag)
{
    const qint64 groupId = readerutil::toInt64(tag.toMap().value(QStringLiteral("taskId")));
    FindTaskBOById(groupId);
    // The detail reply does not consume this id; it waits for the next successful list reply. A
    // second call before that reply overwrites it, so the latest group is the one announced.
    m_pendingGroupId = groupId;
}

void CChatGroupManager::onTeamNotice(int kind, qint64 key)
{
    // The removal signal goes out while the record is still cached; the record leaves with the
    // list reply that follows. Notices at 0, 300 and 600 ms lead to a single reload at about 1100
    // ms. For kind 1 a key without a group does nothing, not even a reload.
    if (kind == 1) {
        auto it = m_teamKeys.constFind(key);
        if (it == m_teamKeys.constEnd())
            return;
        emit signal_response_removechatgroup(*it, QString());
        m_reloadTimer->start(kReloadDelayMs);
    } else if (kind == 0) {
        m_reloadTimer->start(kReloadDelayMs);
    }
}

void CChatGroupManager::onTimerGetTlz()
{
    reloadChatGroups();
}

bool CChatGroupManager::isReloadPending() const
{
    return m_reloadTimer->isActive();
}

// ------------------------------------------------------------------- replies

void CChatGroupManager::storeChatGroup(const TaskBo &group, bool announce)
{
    const qint64 id = group.summaryBean.id;
    m_groups.insert(id, group);
    // A group without a chat team has no key: under 0 it would be taken for
    // the team of every reply that names none.
    if (const qint64 key = teamKey(group.summaryBean.teamId))
        m_teamKeys.insert(key, id);
    if (announce)
        emit signal_response_addchatgroup(id);
}

void CChatGroupManager::readChatGroupList(int category, const QVariantMap &data)
{
    // A category 4 reply is the whole truth and replaces both maps together, so no key can lead to
    // a group that was dropped. A reply for another category is merged into what is cached.
    if (category == kChatGroupCategory) {
        m_groups.clear();
        m_teamKeys.clear();
    }
    readerutil::forEachObject(data.value(QStringLiteral("list")), [this](const QVariantMap &element) {
        TaskBo group;
        // The cache is passed in so that children can be stored along with their parent. Children
        // get no team key this way, since storeChatGroup() runs for the list's own elements.
        group.fromMapCached(element, m_groups);
        storeChatGroup(group, false);
    });
}

void CChatGroupManager::onResponseGetChatGroups(const QVariant &tag, const QVariantMap &data)
{
    // Both checks come before readChatGroupList(), so a refused or malformed reply leaves the old
    // list, its keys and the pending id in place.
    if (!IsResponseOk(data)) {
        qCDebug(lcDataChatGroups) << "CChatGroupManager: the discussion-group list failed";
        emit signal_request_refused(
            MethodType_GetChatGroups, tag, data.value(QStringLiteral("message")).toString());
        return;
    }
    const QVariant payload = data.value(kDataKey);
    if (!readerutil::isObject(payload)) {
        qCDebug(lcDataChatGroups) << "CChatGroupManager: the discussion-group list has no data object";
        emit signal_request_refused(MethodType_GetChatGroups, tag, QString());
        return;
    }
    readChatGroupList(readerutil::toInt32(tag), payload.toMap());
    emit signal_response_getchatgroups();
    if (m_pendingGroupId != 0) {
        // Copied and zeroed before the signal, so a slot that sets a new pending group does not
        // have it wiped afterwards. The list signal goes first, so listeners have heard of the new
        // list when the group is announced.
        const qint64 id = m_pendingGroupId;
        m_pendingGroupId = 0;
        emit signal_response_addchatgroup(id);
    }
}

void CChatGroupManager::onResponseGetTlzDetail(const QVariant &, const QVariantMap &data)
{
    if (!IsResponseOk(data)) {
        qCDebug(lcDataChatGroups) << "CChatGroupManager: the discussion-group details failed";
        return;
    }
    TaskBo group;
    group.fromMapCached(readerutil::toObject(data.value(kDataKey)), m_groups);
    storeChatGroup(group, false);
    if (!group.memberBeans.isEmpty()) {
        // The members' names as the group knows them; persons the users
        // manager knows already keep their records.
        QMap<qint64, PersonBean> persons;
        // The map is keyed by person id, so a member listed twice is merged once, with the later
        // entry's name.
        for (const TaskMemberBean &member : qAsConst(group.memberBeans)) {
            PersonBean person;
            person.id = member.resourceId;
            person.phone1 = member.personName;
            person.setRemarkName(member.personName);
            persons.insert(person.id, person);
        }
        CUserManager::instance()->mergePersons(persons, false);
    }
    emit signal_response_gettlzdetail(group.summaryBean.id);
    emit signal_response_getchatgroups();
}

void CChatGroupManager::onResponseQuitChatGroups(const QVariant &tag, const QVariantMap &data)
{
    // An accepted response is not enough: the data value must be true as well, or the group stays
    // cached.
    if (!IsResponseOk(data) || !data.value(kDataKey).toBool()) {
        qCDebug(lcDataChatGroups) << "CChatGroupManager: leaving the discussion group failed";
        return;
    }
    const qint64 id = readerutil::toInt64(tag);
    // Dropped before the signals, so a slot that asks chatGroupById() no longer finds the group.
    removeChatGroup(id);
    emit signal_response_removechatgroup(id, QString());
    emit signal_response_getchatgroups();
}

void CChatGroupManager::onResponseUpdateChatGroups(const QVariant &, const QVariantMap &data)
{
    if (!IsResponseOk(data)) {
        qCDebug(lcDataChatGroups) << "CChatGroupManager: the team change failed";
        return;
    }
    TaskSummaryBean summary;
    summary.fromMap(readerutil::toObject(data.value(kDataKey)));
    // A category other than 0 means the team is still a group: the list is fetched again and the
    // id is announced after it arrives. Category 0 marks a project, handled below without a
    // reload.
    if (summary.tcategory != 0) {
        reloadChatGroups();
        m_pendingGroupId = summary.id;
        return;
    }
    // The team became a project: drop it here and let the projects manager
    // take the changed item over.
    removeChatGroupByTeamKey(teamKey(summary.teamId));
    CProjectManager::instance()->handleModifyReply(data);
    emit signal_response_addchatgroup(summary.id);
}

void CChatGroupManager::removeChatGroup(qint64 id)
{
    auto it = m_groups.find(id);
    if (it == m_groups.end())
        return;
    // The key may name another group by now; only this group's entry goes.
    const auto key = m_teamKeys.find(teamKey(it->summaryBean.teamId));
    if (key != m_teamKeys.end() && *key == id)
        m_teamKeys.erase(key);
    m_groups.erase(it);
}

qint64 CChatGroupManager::removeChatGroupByTeamKey(qint64 key)
{
    // Key 0 finds nothing, because storeChatGroup() never stores it; a reply without a usable
    // teamId therefore removes no group.
    auto it = m_teamKeys.find(key);
    if (it == m_teamKeys.end())
        return 0;
    // Copied before the erase below, which invalidates the iterator.
    const qint64 id = *it;
    m_groups.remove(id);
    m_teamKeys.erase(it);
    return id;
}

// ------------------------------------------------------------------- queries

bool CChatGroupManager::chatGroupById(qint64 id, TaskBo &out) const
{
    return cachecopy::copyOut(m_groups, id, out);
}

bool CChatGroupManager::groupByImTeamId(qint64 key, TaskBo &out) const
{
    auto it = m_teamKeys.constFind(key);
    if (it == m_teamKeys.constEnd())
        return CTeamManager::instance()->teamByImTeamId(out, key);
    return chatGroupById(*it, out);
}

QMap<qint64, TaskBo> CChatGroupManager::chatGroupMap() const
{
    QMap<qint64, TaskBo> groups;
    for (auto it = m_groups.constBegin(); it != m_groups.constEnd(); ++it) {
        if (it->summaryBean.tcategory == kChatGroupCategory)
            groups.insert(it.key(), *it);
    }
    return groups;
}

QMap<qint64, TaskBo> CChatGroupManager::companyMap() const
{
    return CTeamManager::instance()->teamMap();
}

void CChatGroupManager::addChatGroupFromSearch(qint64 id, const QString &name)
{
    if (m_groups.contains(id))
        return;
    // The entry has just an id and a title. It gets no team key, so groupByImTeamId() cannot find
    // it until a list or detail reply stores the full record, and the next category 4 list drops
    // it if the service does not return it.
    TaskBo group;
    group.summaryBean.id = id;
    group.summaryBean.title = name;
    m_groups.insert(id, group);
}

// ------------------------------------------------------------- item maps

void CChatGroupManager::fillItem(qint64 id, QVariantMap &item)
{
    auto it = m_groups.constFind(id);
    if (it == m_groups.constEnd()) {
        CTeamManager::instance()->fillItem(id, item);
        return;
    }
    // Written is the chat team's id as text, not the group id the caller passed in. appendItems()
    // gives the group id instead, which is the id this method looks up.
    item.insert(QStringLiteral("id"), it->summaryBean.teamId);
    item.insert(QStringLiteral("type"), 1);
    item.insert(QStringLiteral("title"), it->summaryBean.title);
    item.insert(QStringLiteral("icon"), kGroupIcon);
}

void CChatGroupManager::appendItems(QVariantList &items)
{
    for (const TaskBo &group : qAsConst(m_groups)) {
        if (group.summaryBean.tcategory != kChatGroupCategory)
            continue;
        QVariantMap row;
        row.insert(QStringLiteral("id"), group.summaryBean.id);
        row.insert(QStringLiteral("type"), 0);
        row.insert(QStringLiteral("title"), group.summaryBean.title);
        row.insert(QStringLiteral("icon"), kGroupIcon);
        row.insert(QStringLiteral("selectable"), 1);
        row.insert(QStringLiteral("info"), QStringLiteral("负责人:%1").arg(group.managerName()));
        items.append(row);
    }
    CTeamManager::instance()->appendItems(items);
}
