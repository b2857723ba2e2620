/*
 * Keeps the open chat windows by session id and carries data between them, the SDK and the host's
 * callbacks. Opening goes through CreateSessionBox, which reuses, replaces or makes a window and
 * enters it in the map; RemoveSessionBox takes a closing one out. Calls towards the host read
 * their callback from HostCallbacks at the time of the call and do nothing while it is unset.
 * Upload progress returns by client id through PostPumpTask, which brings it to the GUI thread,
 * where the maps are used without a lock.
 */
#include <im/module/session/session_manager.h>

#include <app/imhost/callback/login/login_manager.h>
#include <app/imhost/imsdk/host_callbacks.h>
#include <app/imhost/imsdk/session_window_helper.h>
#include <core/processobjects.h>
#include <im/gui/session/session_form.h>
#include <im/gui/session/session_util.h>
#include <im/module/service/team_service.h>
#include <platform/kitbase/digest.h>
#include <platform/kitbase/threadmanager.h>
#include <platform/sdk/wrapper/dvztalk.h>
#include <platform/sdk/wrapper/dvzteam.h>

#include <QJsonDocument>

namespace dvz_comp {

namespace {
    // Dropped at every reset of the process-wide objects (a new session).
    processobjects::Renewed<SessionManager> &Instance()
    {
        static processobjects::Renewed<SessionManager> instance("SessionManager");
        return instance;
    }

    QString Q(const std::string &text)
    {
        return QString::fromStdString(text);
    }
} // namespace

SessionManager *SessionManager::GetInstance()
{
    return Instance().get([] { return new SessionManager; });
}

void SessionManager::DestroyInstance()
{
    Instance().drop();
}

// Closes and frees no window: m_boxes holds plain pointers.
SessionManager::~SessionManager() = default;

SessionForm *SessionManager::FindSessionBox(const std::string &sessionId) const
{
    const auto found = m_boxes.find(sessionId);
    return found == m_boxes.end() ? nullptr : found->second;
}

SessionForm *SessionManager::OpenSessionBox(const std::string &sessionId, int type, bool reopen)
{
    return CreateSessionBox(nullptr, sessionId, type, reopen);
}

SessionForm *SessionManager::OpenSessionBoxForHost(
    QWidget *parent, const std::string &sessionId, int type, bool reopen)
{
    SessionForm *form = CreateSessionBox(parent, sessionId, type, reopen);
    // Set only when the window has no host handle yet, so an already open window that is merely
    // activated keeps the one it has.
    if (form && !form->GetHostWindowHandle())
        form->SetHostWindowHandle(form->GetHWND());
    return form;
}

SessionForm *SessionManager::CreateSessionBox(
    QWidget *parent, const std::string &sessionId, int type, bool reopen)
{
    if (sessionId.empty())
        return nullptr;
    if (SessionForm *open = FindSessionBox(sessionId)) {
        if (!reopen) {
            open->ActivateWindow();
            return open;
        }
        // The old entry goes before Close, so a lookup made while the window closes no longer
        // finds it. Its own RemoveSessionBox call then has nothing left to erase.
        m_boxes.erase(sessionId);
        open->Close(1);
    }
    auto *form = new SessionForm(sessionId, type);
    // A form that could not be created was never entered in the map, so it is deleted here and the
    // caller gets null.
    if (!form->Create(parent, u"会话窗口", ui::UI_WNDSTYLE_FRAME, 0, parent == nullptr)) {
        delete form;
        return nullptr;
    }
    // Entered before the window is shown and the history is asked for, so that code run by those
    // steps already finds the window by its session id.
    m_boxes[sessionId] = form;
    form->CenterWindow();
    form->ShowWindow(true, true);
    form->QueryHistoryMsgs(true);
    return form;
}

void SessionManager::SendCloudFile(int sessionType, const std::string &sessionId, const std::string &ids,
    const std::string &path, bool isFolder, int64_t size)
{
    if (sessionId.empty())
        return;
    if (SessionForm *form = FindSessionBox(sessionId)) {
        form->SendCloudFile(ids, path, isFolder ? 1 : 0, size, 0);
        return;
    }
    // Without an open window the message is built here under a fresh client id and goes straight
    // to the SDK.
    const dvz::IMMessage msg
        = BuildCloudFileMessage(sessionType, sessionId, kitbase::CreateUuid(), ids, path, isFolder, size);
    dvz::Talk::SendMsg(msg.ToJsonString());
}

void SessionManager::SendUploadedFile(
    const std::string &sessionId, const std::string &ids, const std::string &clientId)
{
    if (SessionForm *form = sessionId.empty() ? nullptr : FindSessionBox(sessionId))
        form->SendUploadedFile(ids, clientId);
}

void SessionManager::RemoveSessionBox(const std::string &sessionId, const SessionForm *form)
{
    const auto found = m_boxes.find(sessionId);
    // The pointer is compared as well as the id: after a reopen the id belongs to the new window,
    // and a late call from the old one must not remove it.
    if (found != m_boxes.end() && found->second == form)
        m_boxes.erase(found);
}

void SessionManager::QueryMyTeamMemberInfo(const std::string &tid)
{
    // The answer comes later and replaces an earlier record of the same team; until the first one
    // GetMyTeamMemberInfo returns false. The weak callback drops an answer that arrives after the
    // manager is gone, which keeps the captured this valid.
    dvz::Team::QueryTeamMemberAsync(tid, LoginManager::GetInstance()->GetAccount(),
        ToWeakCallback(
            [this, tid](const dvz::TeamMemberProperty &member) { m_myTeamMembers[tid] = member; }));
}

bool SessionManager::GetMyTeamMemberInfo(const std::string &tid, dvz::TeamMemberProperty &member) const
{
    const auto found = m_myTeamMembers.find(tid);
    if (found == m_myTeamMembers.end())
        return false;
    // Written only on success; a false result leaves the caller's member as it was.
    member = found->second;
    return true;
}

QJsonObject SessionManager::HostMessageRecord(const dvz::IMMessage &msg, bool atMe)
{
    // The record starts with a default for every key, so the early returns below still hand over a
    // complete object: a person's message, a team not in the cache or custom data that is no JSON
    // object keeps category and task at 0.
    QJsonObject record {{QStringLiteral("session_type"), msg.session_type},
        {QStringLiteral("msg_type"), msg.type}, {QStringLiteral("at_me"), atMe},
        {QStringLiteral("sender"), Q(msg.sender_accid)}, {QStringLiteral("receiver"), Q(msg.receiver_accid)},
        {QStringLiteral("attach"), Q(msg.attach)}, {QStringLiteral("text"), Q(msg.content)},
        {QStringLiteral("team_custom"), QString()}, {QStringLiteral("tCategory"), 0},
        {QStringLiteral("taskId"), 0}};
    if (msg.session_type != dvz::kDVZSessionTypeTeam)
        return record;
    // The two-argument form of arg fills both places in one pass, so a nickname that itself
    // contains "%2" is not filled with the message text.
    record.insert(QStringLiteral("text"),
        QStringLiteral("%1: %2").arg(Q(msg.readonly_sender_nickname), Q(msg.content)));
    dvz::TeamInfo info;
    if (!TeamService::GetInstance()->GetTeamInfo(msg.receiver_accid, info))
        return record;
    const std::string custom = info.GetServerCustom();
    record.insert(QStringLiteral("team_custom"), Q(custom));
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(custom));
    if (!doc.isObject())
        return record;
    const QJsonObject object = doc.object();
    const QJsonValue category = object.value(QStringLiteral("tCategory"));
    // Both "3" and 3 give 3; a text that is no number, or a missing key, gives 0.
    record.insert(
        QStringLiteral("tCategory"), category.isString() ? category.toString().toInt() : category.toInt());
    const QJsonValue task = object.value(QStringLiteral("taskId"));
    // Read through double because toInt yields 0 for a number beyond 32 bits, such as 5000000000.
    // A task id given as text is parsed as a 64-bit integer directly.
    record.insert(QStringLiteral("taskId"),
        task.isString() ? task.toString().toLongLong() : static_cast<qint64>(task.toDouble()));
    return record;
}

void SessionManager::NotifyHostNewMsg(const dvz::IMMessage &msg, bool atMe)
{
    // Checked first, so no record is built and no team looked up when nobody takes it.
    const auto &callback = dvz_ui::HostCallbacks::Get().newMessage;
    if (!callback)
        return;
    callback(QJsonDocument(HostMessageRecord(msg, atMe)).toJson(QJsonDocument::Compact).toStdString());
}

void SessionManager::NotifyTeamInfoChanged(const std::string &tid, const std::string &name)
{
    const auto &callback = dvz_ui::HostCallbacks::Get().teamInfoChanged;
    if (callback)
        callback(tid, name);
}

void SessionManager::CopyToCloudViaHost(
    const std::string &name, const std::string &archiveIds, const std::string &url, int64_t size)
{
    const auto &callback = dvz_ui::HostCallbacks::Get().copyToCloud;
    if (!callback)
        return;
    // The host's slot takes (link, archive ids, name); it finds the size itself.
    Q_UNUSED(size);
    callback(url, archiveIds, name);
}

void SessionManager::AddUploadProgressHandler(const std::string &clientId, UploadProgress handler)
{
    // Empty handlers are refused because UpdateUploadProgress calls what it finds without a test.
    // A second handler for the same id replaces the first.
    if (clientId.empty() || !handler)
        return;
    m_uploadProgress[clientId] = std::move(handler);
}

void SessionManager::RemoveUploadProgressHandler(const std::string &clientId)
{
    m_uploadProgress.erase(clientId);
}

bool SessionManager::HasUploadProgressHandler(const std::string &clientId) const
{
    return m_uploadProgress.count(clientId) > 0;
}

void SessionManager::UpdateUploadProgress(const std::string &clientId, int64_t done, int64_t total)
{
    const auto found = m_uploadProgress.find(clientId);
    if (found == m_uploadProgress.end())
        return;
    // A copy: the handler may remove itself.
    const UploadProgress handler = found->second;
    handler(done, total);
}

void SessionManager::UploadFilesViaHost(
    const std::string &sessionId, const std::string &clientId, const std::string &path, bool withProgress)
{
    const auto &callback = dvz_ui::HostCallbacks::Get().uploadFiles;
    if (!callback)
        return;
    // Stays an empty function without withProgress, which is how the callee can tell the two cases
    // apart.
    dvz_ui::HostCallbacks::UploadProgress progress;
    if (withProgress) {
        // The host may report from its own thread.
        progress = [clientId](int64_t done, int64_t total) {
            // The handler is looked up when the task runs, not when the report is made: if the id
            // was removed in between, the report ends in UpdateUploadProgress without effect. If
            // peek gives null because the manager was dropped, it is discarded as well.
            GetInstance()->PostPumpTask([clientId, done, total] {
                if (SessionManager *sessions = Instance().peek())
                    sessions->UpdateUploadProgress(clientId, done, total);
            });
        };
    }
    callback(sessionId, clientId, path, progress);
}

void SessionManager::PostPumpTask(const std::function<void()> &task)
{
    // The host bridge's pump runs it on the GUI thread; before the bridge made
    // its pump the kit's own GUI loop does.
    if (!CSessionWindowHelper::PostToPump(task))
        kitbase::ThreadManager::PostTask(kitbase::kThreadUI, task);
}

void SessionManager::ResetSessionUnread(const std::string &sessionId, int sessionType)
{
    if (!sessionId.empty())
        dvz::Session::SetUnreadCountZeroAsync(sessionType, sessionId);
}

void SessionManager::ShowTeamInfoViaHost(const std::string &tid)
{
    const auto &callback = dvz_ui::HostCallbacks::Get().showTeamInfo;
    if (!callback)
        return;
    dvz::TeamInfo info;
    // A team missing from the cache does not stop the call; the host then gets the id with empty
    // custom data.
    const std::string custom
        = TeamService::GetInstance()->GetTeamInfo(tid, info) ? info.GetServerCustom() : std::string();
    callback(tid, custom);
}

void SessionManager::ShowContactCardViaHost(const std::string &account)
{
    const auto &callback = dvz_ui::HostCallbacks::Get().showContactCard;
    if (callback)
        callback(account);
}

} // namespace dvz_comp
