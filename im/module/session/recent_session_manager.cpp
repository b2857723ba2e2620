#include <im/module/session/recent_session_manager.h>

#include <app/imsdk/host_callbacks.h>
#include <im/module/service/team_service.h>
#include <platform/sdk/wrapper/dvztalk.h>

#include <QJsonArray>
#include <QJsonDocument>

namespace dvz_ui {

namespace {
    std::unique_ptr<RecentSessionManager> &Instance()
    {
        static std::unique_ptr<RecentSessionManager> instance;
        return instance;
    }

    QJsonObject Record(const dvz::SessionData &session)
    {
        QJsonObject record {{QStringLiteral("id"), QString::fromStdString(session.id)},
            {QStringLiteral("type"), session.type},
            {QStringLiteral("time"), static_cast<qint64>(session.msg_timetag)},
            {QStringLiteral("summary"), QString::fromStdString(session.msg_content)},
            {QStringLiteral("team_name"), QString()}, {QStringLiteral("server_custom"), QString()},
            {QStringLiteral("t_category"), 0}, {QStringLiteral("task_id"), 0}};
        dvz::TeamInfo info;
        if (session.type != dvz::kDVZSessionTypeTeam
            || !dvz_comp::TeamService::GetInstance()->GetTeamInfo(session.id, info))
            return record;
        record.insert(QStringLiteral("team_name"), QString::fromStdString(info.GetName()));
        const std::string custom = info.GetServerCustom();
        record.insert(QStringLiteral("server_custom"), QString::fromStdString(custom));
        const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(custom)).object();
        const QJsonValue category = object.value(QStringLiteral("tCategory"));
        record.insert(QStringLiteral("t_category"),
            category.isString() ? category.toString().toInt() : category.toInt());
        const QJsonValue task = object.value(QStringLiteral("taskId"));
        record.insert(QStringLiteral("task_id"),
            task.isString() ? task.toString().toLongLong() : static_cast<qint64>(task.toDouble()));
        return record;
    }
} // namespace

RecentSessionManager *RecentSessionManager::GetInstance()
{
    if (!Instance())
        Instance().reset(new RecentSessionManager);
    return Instance().get();
}

void RecentSessionManager::DestroyInstance()
{
    Instance().reset();
}

std::string RecentSessionManager::HostListText(const dvz::SessionDataList &sessions)
{
    QJsonArray p2p;
    QJsonArray teams;
    for (const dvz::SessionData &session : sessions.sessions) {
        if (session.msg_status == dvz::kDVZMsgLogStatusDeleted || session.msg_type == dvz::kDVZMsgTypeCustom)
            continue;
        (session.type == dvz::kDVZSessionTypeP2P ? p2p : teams).append(Record(session));
    }
    if (p2p.isEmpty() && teams.isEmpty())
        return std::string();
    return dvz::ToJsonText(QJsonObject {{QStringLiteral("p2p"), p2p}, {QStringLiteral("team"), teams}});
}

void RecentSessionManager::LoadSessionList()
{
    dvz::Session::QueryAllRecentSessionAsync(ToWeakCallback([](int, const dvz::SessionDataList &sessions) {
        const auto &callback = HostCallbacks::Get().recentList;
        if (!callback)
            return;
        const std::string text = HostListText(sessions);
        if (!text.empty())
            callback(text);
    }));
}

} // namespace dvz_ui
