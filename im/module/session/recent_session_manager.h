// dvz_ui::RecentSessionManager: the IM side's only source of the host's recent
// chats. It turns the SDK's recent sessions into RecentSessionRecords: the
// whole list (LoadSessionList, asked again each time the user's teams have
// arrived, so team names and custom data are known) and each later change
// (the SDK's change callback, registered when the facade is made). Deleted
// sessions (last message status 3) and custom messages (type 100) are never
// handed over. It also deletes a recent session on the host's request.
//
// The two host functions live in dvz_ui::HostCallbacks (recentList,
// sessionChange), filled by the bridge; before that, lists and changes are
// dropped.
//
// Threads: GUI thread only; the SDK wrapper posts its answers there. The
// list answer is bound to the facade's weak flag; the change handler is
// static because the SDK keeps it for its whole life.
#pragma once

#include <data/im/imhostrecords.h>
#include <platform/kitbase/weakcallback.h>
#include <platform/sdk/wrapper/dvztypes.h>

#include <cstdint>
#include <string>

namespace dvz_ui {

class RecentSessionManager : public kitbase::SupportWeakCallback
{
public:
    static RecentSessionManager *GetInstance();
    static void DestroyInstance();

    void LoadSessionList();
    // Builds the records of a list and calls the host's recent-list function.
    static void OnQueryRecentSessionsCallback(const dvz::SessionDataList &sessions);
    // The SDK's change handler: one record for the host's change function.
    static void OnSessionChangeCallback(int code, const dvz::SessionData &session, int totalUnread);
    // type 0 one-to-one, 1 team; nothing is reported back.
    void DeleteRecentSession(int type, int64_t id);

    // The id rule of RecentSessionRecord::id ("+007" is 7, "" is 0, an
    // overflow the largest value).
    static int64_t ParseSessionId(const std::string &text);
    // id, type, summary and the team fields (from the team cache) of one
    // session; time and the change path's extras are the caller's.
    // teamCached tells whether the team cache held the team.
    static RecentSessionRecord BuildRecord(const dvz::SessionData &session, bool *teamCached = nullptr);

private:
    RecentSessionManager();
};

} // namespace dvz_ui
