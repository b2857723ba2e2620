#include <data/im/cmessagemanager.h>

#include <core/cjsonhelper.h>
#include <core/processobjects.h>
#include <core/records/readerutil.h>
#include <data/business/cxsglmanager.h>
#include <data/im/cchatgroupmanager.h>
#include <data/organisation/cusermanager.h>
#include <data/syncbehaviour.h>

#include <QMutexLocker>

namespace {

// Kit ids are decimal texts; anything else reads as 0.
qint64 idOf(const std::string &text)
{
    bool ok = false;
    const qint64 id = QByteArray::fromStdString(text).trimmed().toLongLong(&ok);
    return ok ? id : 0;
}

constexpr int kCategoryPerson = 0;
constexpr int kCategoryProjectTeam = 1;
constexpr int kCategoryFriendRequest = 2;
constexpr int kCategoryProject = 3;
constexpr int kCategoryShare = 4;
constexpr int kCategoryAccountOne = 6;
constexpr int kCategoryReceived = 7;
constexpr int kCategoryGroupTeam = 10;
constexpr int kCategoryTaskDynamic = 11;
constexpr int kCategoryCompanyTeam = 12;

bool isBusinessActivity(int businessType)
{
    return businessType == 4 || businessType == 5;
}

} // namespace

CMessageManager *CMessageManager::instance()
{
    static CMessageManager *manager = nullptr;
    if (!manager) {
        manager = new CMessageManager;
        manager->connectSources();
        processobjects::join(
            "CMessageManager", [] { manager->resetForTesting(); },
            [] {
                delete manager;
                manager = nullptr;
            });
    }
    return manager;
}

void CMessageManager::connectSources()
{
    // Pushes delivered with the login reply are replayed once the main window exists.
    connect(CUserManager::instance(), &CUserManager::signal_sysMessage, this,
        [this](const PushMessageRecord &push) { handlePushMessage(push); });
}

void CMessageManager::resetForTesting()
{
    QMutexLocker locker(&m_lock);
    m_table.clear();
}

// ------------------------------------------------------------ incoming messages

void CMessageManager::onNewMessage(const HostChatMessage &message)
{
    const qint64 senderId = idOf(message.senderId);
    const qint64 sessionId = idOf(message.sessionId);
    if (!message.attachment.empty()) {
        const QByteArray attachment = QByteArray::fromStdString(message.attachment);
        emit signal_comingDataSyncMessage(attachment);
        if (routeAttachment(attachment, senderId, sessionId) != 2)
            return;
    }
    addChatMessage(message, senderId, sessionId);
}

int CMessageManager::routeAttachment(const QByteArray &attachment, qint64 senderId, qint64 sessionId)
{
    QVariantMap map;
    if (!CJsonHelper::parseJson(map, attachment))
        return 0;
    const QString typeKey = QStringLiteral("type");
    const QString msgKey = QStringLiteral("msg");
    if (map.contains(typeKey) || map.contains(msgKey)) {
        const QVariantMap push = map.contains(msgKey) ? readerutil::toObject(map.value(msgKey)) : map;
        if (!push.contains(QStringLiteral("unreadNum")))
            return 0;
        PushMessageRecord record;
        record.fromMap(push);
        record.imAccountId = sessionId;
        return handlePushMessage(record);
    }
    if (map.contains(QStringLiteral("data")) && map.contains(QStringLiteral("id"))) {
        const int kind = readerutil::toInt32(map.value(QStringLiteral("id")));
        // Kinds 1 and 4 both mean the user left or lost the team; 0 that
        // the user's teams changed, which the user's own actions announce
        // already.
        if (kind == 1 || ((kind == 0 || kind == 4) && !CUserManager::instance()->isCurrentUser(senderId)))
            CChatGroupManager::instance()->onTeamNotice(kind == 0 ? 0 : 1, sessionId);
        return 0;
    }
    if (map.contains(QStringLiteral("ext")) && map.contains(QStringLiteral("url")))
        return 2;
    return 0;
}

void CMessageManager::addChatMessage(const HostChatMessage &message, qint64 senderId, qint64 sessionId)
{
    const QString text = QString::fromUtf8(message.content.data(), int(message.content.size()));
    int category = message.sessionType;
    qint64 id = senderId;
    qint64 other = sessionId;
    {
        QMutexLocker locker(&m_lock);
        if (message.sessionType == 1) {
            category = kCategoryProjectTeam;
            if (message.teamCategory == 4)
                category = kCategoryGroupTeam;
            else if (message.teamCategory == 5)
                category = kCategoryCompanyTeam;
            const qint64 taskId = message.teamTaskId;
            UnreadEntry &entry = m_table[category][taskId];
            entry.id = taskId;
            ++entry.count;
            entry.time = QDateTime::currentDateTime();
            entry.text = text;
            entry.tCategory = message.teamCategory;
            entry.sessionId = sessionId;
            if (message.mentioned != 0)
                entry.mentioned = true;
            id = senderId;
            other = taskId;
        } else if (message.sessionType == 0) {
            // A message the user sent from another device counts under the
            // partner who received it.
            const bool fromMe = CUserManager::instance()->isCurrentUser(senderId);
            const qint64 partner = fromMe ? sessionId : senderId;
            category = partner == 1 ? kCategoryAccountOne : kCategoryPerson;
            UnreadEntry &entry = m_table[category][partner];
            entry.id = partner;
            ++entry.count;
            entry.time = QDateTime::currentDateTime();
            entry.text = text;
            id = partner;
            other = fromMe ? senderId : sessionId;
        }
    }
    emit signal_comingChatNewMessage(category, id, other, text);
    emit signal_comingchatmessage(category, id, other);
}

// ----------------------------------------------------------------------- pushes

int CMessageManager::handlePushMessage(const PushMessageRecord &push)
{
    BehSummaryBean bean;
    bean.fromMap(readerutil::toObject(push.data));
    CUserManager *users = CUserManager::instance();
    int category = push.type;
    bool announceActivity = false;
    switch (push.type) {
    case 1:
        if (isBusinessActivity(push.businessType))
            emit signal_comingrwdtmessage(bean);
        if (bean.behType == syncbehaviour::kFriendAnswered || bean.behType == syncbehaviour::kFriendsChanged)
            users->GetContacts();
        if (bean.behType == syncbehaviour::kFriendsChanged)
            return 1;
        category = kCategoryFriendRequest;
        if (!users->isCurrentUser(push.accId)) {
            QMutexLocker locker(&m_lock);
            UnreadEntry &entry = m_table[category][push.accId];
            entry.count = push.unreadNum;
            entry.text = push.desc;
        }
        break;
    case 2:
        switch (bean.behType) {
        case 101100113:
        case 101100114:
        case 101108001:
            return 1;
        case syncbehaviour::kRestarted:
        case syncbehaviour::kFinished:
        case syncbehaviour::kStopped:
            if (users->isCurrentUser(bean.belongToResId))
                return 1;
            break;
        case syncbehaviour::kSalesApproval:
            // A sales approval: refresh that company's pending approvals.
            if (users->isCurrentUser(bean.belongToResId))
                return 1;
            CXsglManager::instance()->requestListApprovalRecord(bean.taskId);
            break;
        default:
            break;
        }
        category = kCategoryProject;
        {
            QMutexLocker locker(&m_lock);
            UnreadEntry &entry = m_table[category][0];
            entry.count = push.unreadNum;
            entry.behType = bean.behType;
        }
        announceActivity = bean.behType == syncbehaviour::kAdministratorAdded
            || bean.behType == syncbehaviour::kAdministratorRemoved;
        break;
    case 3:
    case 4:
    case 7: {
        category = push.type == 3 ? kCategoryShare
            : push.type == 4      ? kCategoryReceived
                                  : kCategoryTaskDynamic;
        QMutexLocker locker(&m_lock);
        m_table[category][0].count = push.unreadNum;
        announceActivity = push.type == 7 && isBusinessActivity(push.businessType);
        break;
    }
    default:
        break;
    }
    if (announceActivity)
        emit signal_comingrwdtmessage(bean);
    emit signal_comingrequestmessage(category, push.accId, push.imAccountId, QVariant(push.desc));
    return 1;
}

// ----------------------------------------------------------- reading, clearing

void CMessageManager::clearMessage(int category, qint64 id)
{
    bool changed = false;
    {
        QMutexLocker locker(&m_lock);
        auto it = m_table.find(category);
        if (it != m_table.end()) {
            if (category == kCategoryFriendRequest || category == kCategoryProject
                || category == kCategoryShare) {
                if (id == 0)
                    it->clear();
                else
                    it->remove(id);
                changed = true;
            } else if (category == kCategoryReceived) {
                it->clear();
                changed = true;
            } else {
                changed = it->remove(id) > 0;
            }
        }
    }
    if (changed) {
        emit signal_comingchatmessage(category, 0, 0);
        emit signal_comingrequestmessage(category, 0, 0, QVariant(0));
    }
    emit signal_clearmessage(category, QList<qint64> {id});
}

int CMessageManager::messageCount(int category) const
{
    QMutexLocker locker(&m_lock);
    int sum = 0;
    const QMap<qint64, UnreadEntry> entries = m_table.value(category);
    for (const UnreadEntry &entry : entries)
        sum += entry.count;
    return sum;
}

UnreadEntry CMessageManager::message(int category, qint64 id) const
{
    QMutexLocker locker(&m_lock);
    const auto it = m_table.constFind(category);
    if (it != m_table.constEnd()) {
        // Pushes of these categories keep one entry under key 0.
        const bool pushCategory = category == kCategoryFriendRequest || category == kCategoryProject
            || category == kCategoryShare;
        if (pushCategory && it->contains(0))
            return it->value(0);
        if (it->contains(id))
            return it->value(id);
    }
    return UnreadEntry();
}

QMap<qint64, UnreadEntry> CMessageManager::messages(int category) const
{
    QMutexLocker locker(&m_lock);
    return m_table.value(category);
}
