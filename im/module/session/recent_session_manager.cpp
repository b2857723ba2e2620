#include <im/module/session/recent_session_manager.h>

#include <app/imhost/imsdk/host_callbacks.h>
#include <core/processobjects.h>
#include <im/module/msglog/msg_summary.h>
#include <im/module/msglog/service_lookups.h>
#include <im/module/service/team_service.h>
#include <platform/sdk/wrapper/dvztalk.h>

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cctype>
#include <limits>
#include <memory>

namespace dvz_ui {

namespace {
    // Dropped at every reset of the process-wide objects (a new session).
    processobjects::Renewed<RecentSessionManager> &Instance()
    {
        static processobjects::Renewed<RecentSessionManager> instance("RecentSessionManager");
        return instance;
    }

    std::string Utf8(const std::u16string &text)
    {
        return QString::fromStdU16String(text).toStdString();
    }

    // "tCategory" and "taskId" of a team's custom data; a text that is not a
    // JSON object leaves both at 0.
    void ReadServerCustom(const std::string &custom, RecentSessionRecord &record)
    {
        record.server_custom = custom;
        record.t_category = 0;
        record.task_id = 0;
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(custom));
        if (!doc.isObject())
            return;
        const QJsonObject root = doc.object();
        record.t_category = root.value(QStringLiteral("tCategory")).toInt();
        const QJsonValue task = root.value(QStringLiteral("taskId"));
        const std::string taskText = task.isString()
            ? task.toString().toStdString()
            : (task.isDouble() ? QString::number(static_cast<qint64>(task.toDouble())).toStdString()
                               : std::string());
        record.task_id = RecentSessionManager::ParseSessionId(taskText);
    }

    // The new custom data a team-update notice carries, empty when none.
    std::string CustomOfTeamUpdate(const dvz::SessionData &session)
    {
        if (session.msg_type != dvz::kDVZMsgTypeNotification)
            return std::string();
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(session.msg_attach));
        const QJsonObject root = doc.object();
        if (!doc.isObject() || root.value(QStringLiteral("id")).toInt() != 3)
            return std::string();
        const QJsonValue custom = root.value(QStringLiteral("data"))
                                      .toObject()
                                      .value(QStringLiteral("team_info"))
                                      .toObject()
                                      .value(QStringLiteral("server_custom"));
        return custom.toString().toStdString();
    }

    // A custom message that only carries data for the client is no chat
    // message. One the chat shows (a sticker, a finger-guessing, ...) is: a
    // conversation whose last message it is keeps its place in the list, or
    // it would be gone from the recent chats at the next login.
    bool Skipped(const dvz::SessionData &session)
    {
        return session.msg_status == dvz::kDVZMsgLogStatusDeleted
            || (session.msg_type == dvz::kDVZMsgTypeCustom && !dvz_comp::IsChatCustomMsg(session.msg_attach));
    }
} // namespace

RecentSessionManager::RecentSessionManager()
{
    dvz::Session::RegChangeCb(&RecentSessionManager::OnSessionChangeCallback);
}

RecentSessionManager *RecentSessionManager::GetInstance()
{
    return Instance().get([] { return new RecentSessionManager; });
}

void RecentSessionManager::DestroyInstance()
{
    Instance().drop();
}

int64_t RecentSessionManager::ParseSessionId(const std::string &text)
{
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    // Accumulated as a negative number so that the smallest value fits too.
    const int64_t lowest = std::numeric_limits<int64_t>::min();
    int64_t value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        const int digit = text[at] - '0';
        if (value < (lowest + digit) / 10)
            return negative ? lowest : std::numeric_limits<int64_t>::max();
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    return value == lowest ? std::numeric_limits<int64_t>::max() : -value;
}

RecentSessionRecord RecentSessionManager::BuildRecord(const dvz::SessionData &session, bool *teamCached)
{
    RecentSessionRecord record;
    record.id = ParseSessionId(session.id);
    record.type = session.type;
    record.summary = Utf8(dvz_comp::GetMsgSummaryText(session.msg_type, session.msg_content,
        session.msg_attach, session.msg_sender_accid, session.id, session.type));
    dvz::TeamInfo info;
    const bool cached = session.type != dvz::kDVZSessionTypeP2P
        && dvz_comp::TeamService::GetInstance()->GetTeamInfo(session.id, info);
    if (cached) {
        record.team_name = info.GetName();
        ReadServerCustom(info.GetServerCustom(), record);
    }
    if (teamCached)
        *teamCached = cached;
    return record;
}

void RecentSessionManager::LoadSessionList()
{
    dvz::Session::QueryAllRecentSessionAsync(ToWeakCallback(
        [](int, const dvz::SessionDataList &sessions) { OnQueryRecentSessionsCallback(sessions); }));
}

void RecentSessionManager::OnQueryRecentSessionsCallback(const dvz::SessionDataList &sessions)
{
    const auto &callback = HostCallbacks::Get().recentList;
    if (sessions.sessions.empty() || !callback)
        return;
    RecentSessionRecordList persons;
    RecentSessionRecordList teams;
    for (const dvz::SessionData &session : sessions.sessions) {
        if (Skipped(session))
            continue;
        RecentSessionRecord record = BuildRecord(session);
        record.time = session.msg_timetag;
        (session.type == dvz::kDVZSessionTypeP2P ? persons : teams).push_back(std::move(record));
    }
    if (!persons.empty() || !teams.empty())
        callback(persons, teams);
}

void RecentSessionManager::OnSessionChangeCallback(int, const dvz::SessionData &session, int)
{
    const auto &callback = HostCallbacks::Get().sessionChange;
    if (!callback || Skipped(session))
        return;
    bool teamCached = false;
    RecentSessionRecord record = BuildRecord(session, &teamCached);
    // The moment of the change, not the message's time tag: the host sorts by it.
    record.time = QDateTime::currentMSecsSinceEpoch();
    if (session.type == dvz::kDVZSessionTypeTeam) {
        // The card is fetched when missing; until then the account stands for the name.
        const std::string sender
            = Utf8(dvz_comp::ServiceLookups::Get().userName(session.msg_sender_accid, true, true));
        record.summary = sender + ": " + record.summary;
        // A team-update notice carries the new custom data before the cache has it.
        const std::string custom = CustomOfTeamUpdate(session);
        if (teamCached && !custom.empty())
            ReadServerCustom(custom, record);
    }
    callback(record);
}

void RecentSessionManager::DeleteRecentSession(int type, int64_t id)
{
    dvz::Session::DeleteRecentSession(type, std::to_string(id), nullptr);
}

} // namespace dvz_ui
