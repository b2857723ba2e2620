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
    // A window that closes leaves the manager (called by the window).
    void RemoveSessionBox(const std::string &sessionId, const SessionForm *form);

    // Asks for the logged-in account's member record in the team.
    void QueryMyTeamMemberInfo(const std::string &tid);
    bool GetMyTeamMemberInfo(const std::string &tid, dvz::TeamMemberProperty &member) const;

    // The host's record of an incoming message (JSON text) to its new-message callback.
    void NotifyHostNewMsg(const dvz::IMMessage &msg, bool atMe);
    // The host's team-info-changed callback with the team's new name.
    void NotifyTeamInfoChanged(const std::string &tid, const std::string &name);
    // Runs the task later on the GUI thread, after what was queued before.
    void PostPumpTask(const std::function<void()> &task);

    // The host record NotifyHostNewMsg hands over.
    static QJsonObject HostMessageRecord(const dvz::IMMessage &msg, bool atMe);

private:
    SessionManager() = default;

    std::map<std::string, SessionForm *> m_boxes;
    std::map<std::string, dvz::TeamMemberProperty> m_myTeamMembers;
};

} // namespace dvz_comp
