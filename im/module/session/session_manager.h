// dvz_comp::SessionManager: the owner of the open chat windows, one per
// session id. This is the part that the people and team services rely on:
// finding and opening a session's window, the logged-in account's member
// record in each team, handing incoming messages and team renames to the
// host (the Qt client, through dvz_ui::HostCallbacks) and running queued
// closures on the GUI thread through the host bridge's pump.
//
// Threads: GUI thread only (kit thread 0); PostPumpTask may be called from
// any thread.
#pragma once

#include <platform/kitbase/weakcallback.h>
#include <platform/sdk/wrapper/dvztypes.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

class QWidget;

namespace dvz_comp {

class SessionForm;

class SessionManager : public kitbase::SupportWeakCallback
{
public:
    static SessionManager *GetInstance();
    // Tests: drops the instance (open windows stay with the window registry).
    static void DestroyInstance();
    ~SessionManager() override;

    // The open chat window of a session (team id or account), null when none.
    SessionForm *FindSessionBox(const std::string &sessionId) const;
    // type 1 team, 0 person. An open window is activated (reopen false) or
    // closed and replaced (reopen true); null for an empty id or when the
    // window cannot be made (the IM windows are closing).
    SessionForm *OpenSessionBox(const std::string &sessionId, int type, bool reopen = false);
    // The same for the host: the window is made with the host's widget as
    // parent, and keeps it (SetHostWindowHandle).
    SessionForm *OpenSessionBoxForHost(
        QWidget *parent, const std::string &sessionId, int type, bool reopen = false);
    // A window that closes leaves the manager (called by the window).
    void RemoveSessionBox(const std::string &sessionId, const SessionForm *form);

    // Asks for the logged-in account's member record in the team.
    void QueryMyTeamMemberInfo(const std::string &tid);
    bool GetMyTeamMemberInfo(const std::string &tid, dvz::TeamMemberProperty &member) const;

    // The user has the chat in front: the SDK's recent session of it drops
    // its unread count (the host's list hears of it as a session change).
    static void ResetSessionUnread(const std::string &sessionId, int sessionType);

    // The host's team information of the team (with its cached custom
    // data, empty when not cached), respectively the contact card of the
    // account; nothing when the host set no such callback.
    void ShowTeamInfoViaHost(const std::string &tid);
    void ShowContactCardViaHost(const std::string &account);

    // The host's record of an incoming message (JSON text) to its new-message callback.
    void NotifyHostNewMsg(const dvz::IMMessage &msg, bool atMe);
    // The host's team-info-changed callback with the team's new name.
    void NotifyTeamInfoChanged(const std::string &tid, const std::string &name);
    // Runs the task later on the GUI thread, after what was queued before.
    void PostPumpTask(const std::function<void()> &task);

    // Files: the cloud file server's address (download links are
    // "<address>?arcIds=<ids>").
    void SetFileServerUrl(const std::string &address) { m_fileServerUrl = address; }
    std::string GetFileServerUrl() const { return m_fileServerUrl; }
    // The file picker hands the chat window its paths as a list
    // (CSelvane::GetSelectFilesW), so the manager keeps no shared table of
    // fixed-width path slots for it: such a table would cut a long path at
    // its slot's width, stop at its slot count and keep the last pick's
    // paths in memory for the rest of the run.
    // The host's copy-to-cloud callback with a received file (name, archive
    // ids, link, size); nothing without the callback.
    void CopyToCloudViaHost(
        const std::string &name, const std::string &archiveIds, const std::string &url, int64_t size);
    // A cloud-drive item picked by the host: through the session's open
    // window, else sent without one (same message, no bubble).
    void SendCloudFile(int sessionType, const std::string &sessionId, const std::string &ids,
        const std::string &path, bool isFolder, int64_t size);
    // The host finished an upload: the open window sends the message; without one it is dropped.
    void SendUploadedFile(const std::string &sessionId, const std::string &ids, const std::string &clientId);
    // Upload progress of files the host uploads, by client message id. The
    // host is handed a closure that carries the key, never the handler: a
    // report for a key that was removed (the send was acknowledged or
    // cancelled) is dropped, and a replaced handler is released.
    using UploadProgress = std::function<void(int64_t done, int64_t total)>;
    void AddUploadProgressHandler(const std::string &clientId, UploadProgress handler);
    void RemoveUploadProgressHandler(const std::string &clientId);
    bool HasUploadProgressHandler(const std::string &clientId) const;
    void UpdateUploadProgress(const std::string &clientId, int64_t done, int64_t total);
    // Hands a local file to the host's upload callback (session, client id,
    // path); with withProgress the host's reports reach the handler of the
    // client id, without it the host is told to stop (cancel).
    void UploadFilesViaHost(const std::string &sessionId, const std::string &clientId,
        const std::string &path, bool withProgress);

    // The host record NotifyHostNewMsg hands over.
    static QJsonObject HostMessageRecord(const dvz::IMMessage &msg, bool atMe);

private:
    SessionManager() = default;
    SessionForm *CreateSessionBox(QWidget *parent, const std::string &sessionId, int type, bool reopen);

    std::map<std::string, SessionForm *> m_boxes;
    std::map<std::string, dvz::TeamMemberProperty> m_myTeamMembers;
    std::map<std::string, UploadProgress> m_uploadProgress;
    std::string m_fileServerUrl;
};

} // namespace dvz_comp
