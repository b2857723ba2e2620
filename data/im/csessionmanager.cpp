#include <data/im/csessionmanager.h>

#include <core/processobjects.h>

#include <data/cachecopy.h>
#include <data/im/cmessagemanager.h>
#include <data/im/hostcallbacks.h>

namespace {

QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), int(text.size()));
}

int teamType(int category)
{
    return category == 4 ? 10 : 12;
}

} // namespace

CSessionManager *CSessionManager::instance()
{
    static CSessionManager *manager = nullptr;
    if (!manager) {
        manager = new CSessionManager;
        processobjects::join(
            "CSessionManager", [] { manager->resetForTesting(); },
            [] {
                delete manager;
                manager = nullptr;
            });
    }
    return manager;
}

void CSessionManager::resetForTesting()
{
    m_sessions.clear();
    m_listLoaded = false;
}

void CSessionManager::fillItem(qint64, QVariantMap &) { }

void CSessionManager::appendItems(QVariantList &) { }

void CSessionManager::setRecentSessions(
    const RecentSessionRecordList &persons, const RecentSessionRecordList &teams)
{
    for (const RecentSessionRecord &session : persons) {
        SessionRecord record;
        record.id = session.id;
        record.type = 0;
        record.time = session.time;
        record.text = fromUtf8(session.summary);
        m_sessions.insert(record.id, record);
    }
    for (const RecentSessionRecord &session : teams) {
        if (session.t_category == 0)
            continue;
        SessionRecord record;
        record.id = session.id;
        record.type = teamType(session.t_category);
        record.time = session.time;
        record.text = fromUtf8(session.summary);
        record.name = fromUtf8(session.team_name);
        record.category = session.t_category;
        record.taskId = session.task_id;
        m_sessions.insert(record.id, record);
    }
    m_listLoaded = true;
    emit signal_pushsessionlist();
}

void CSessionManager::updateSession(const RecentSessionRecord &session)
{
    auto held = m_sessions.find(session.id);
    if (held != m_sessions.end()) {
        held->time = session.time;
        held->text = fromUtf8(session.summary);
        held->category = session.t_category;
        held->name = fromUtf8(session.team_name);
    } else {
        SessionRecord record;
        record.id = session.id;
        if (session.type == 1) {
            if (session.t_category == 0)
                return;
            record.type = teamType(session.t_category);
            record.category = session.t_category;
            record.taskId = session.task_id;
        }
        record.time = session.time;
        record.text = fromUtf8(session.summary);
        record.name = fromUtf8(session.team_name);
        m_sessions.insert(record.id, record);
    }
    m_listLoaded = true;
    emit signal_sessionchange(session.id);
}

void CSessionManager::updateTeamName(qint64 teamId, const QString &name)
{
    auto held = m_sessions.find(teamId);
    if (held == m_sessions.end())
        return;
    held->name = name;
    emit signal_updateteaminfo(teamId);
}

bool CSessionManager::sessionById(qint64 id, SessionRecord &out) const
{
    return cachecopy::copyOut(m_sessions, id, out);
}

void CSessionManager::removeSession(int type, qint64 id)
{
    m_sessions.remove(id);
    hostcallbacks::deleteRecentSession(type == 10 || type == 12 ? 1 : type, id);
}

const QMap<qint64, SessionRecord> &CSessionManager::mergeUnreadSessions()
{
    CMessageManager *hub = CMessageManager::instance();
    for (int category : {10, 12}) {
        const QMap<qint64, UnreadEntry> entries = hub->messages(category);
        for (const UnreadEntry &entry : entries) {
            if (m_sessions.contains(entry.sessionId))
                continue;
            SessionRecord record;
            record.id = entry.sessionId;
            record.type = category;
            record.time = entry.time.toMSecsSinceEpoch();
            record.category = entry.tCategory;
            record.taskId = entry.id;
            m_sessions.insert(record.id, record);
        }
    }
    const QMap<qint64, UnreadEntry> persons = hub->messages(0);
    for (const UnreadEntry &entry : persons) {
        if (m_sessions.contains(entry.id))
            continue;
        SessionRecord record;
        record.id = entry.id;
        record.time = entry.time.toMSecsSinceEpoch();
        m_sessions.insert(record.id, record);
    }
    return m_sessions;
}
