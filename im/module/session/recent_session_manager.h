// dvz_ui::RecentSessionManager: the recent-session list of the host (the Qt
// client). LoadSessionList asks the SDK for every recent session and hands
// the host's recent-list callback one JSON text {"p2p":[..],"team":[..]} of
// records {"id","type","time","summary","team_name","server_custom",
// "t_category","task_id"}; team records take their names and custom data
// from the team service, so the list is loaded again once the teams arrived.
// Deleted sessions (last message status 3) and custom messages are left out.
//
// Threads: GUI thread only; the SDK's answer is bound to the manager's weak flag.
#pragma once

#include <platform/kitbase/weakcallback.h>
#include <platform/sdk/wrapper/dvztypes.h>

#include <memory>

namespace dvz_ui {

class RecentSessionManager : public kitbase::SupportWeakCallback
{
public:
    static RecentSessionManager *GetInstance();
    static void DestroyInstance();

    void LoadSessionList();
    // The host's list text for an SDK session list ("" when there is nothing to show).
    static std::string HostListText(const dvz::SessionDataList &sessions);

private:
    RecentSessionManager() = default;
};

} // namespace dvz_ui
