// dvz_ui::HostCallbacks: the functions of the Qt client that the IM side
// calls back into, installed once by the main window through the bridge
// (CSessionWindowHelper). A slot that was never filled is skipped: calling
// it does nothing and returns the type's default.
//
// Link states passed to the link-state slot: 200 after a successful
// automatic re-login, 0 when the connection is lost or a log-out ended (also
// after a failed first login), 1 after a kick-out.
//
// Threads: filled and called on the GUI thread only; no lock.
#pragma once

#include <data/im/imhostrecords.h>

#include <functional>
#include <list>
#include <map>
#include <string>

namespace dvz_ui {

struct HostCallbacks
{
    // Link state towards the main window's notices.
    std::function<void(int)> linkState;
    // The three host-window functions: a new chat message record (JSON
    // text), opening a user's information (account, second text), restoring
    // (non-zero) or minimising the main window.
    std::function<void(const std::string &)> newMessage;
    std::function<void(const std::string &, const std::string &)> showUserInfo;
    std::function<void(int)> restoreMainWindow;
    // Account, display name (UTF-8), avatar reference (UTF-8).
    std::function<void(const std::string &, const std::string &, const std::string &)> userInfo;
    // Session id: choose a cloud-drive file for it.
    std::function<void(const std::string &)> selectCloudFile;
    // Account; true when a card was shown.
    std::function<bool(const std::string &)> showContactCard;
    // Team id and the team's custom data (JSON text).
    std::function<void(const std::string &, const std::string &)> showTeamInfo;
    // Team id and its new name (UTF-8).
    std::function<void(const std::string &, const std::string &)> teamInfoChanged;
    // The viewer's paging flag.
    std::function<void(int)> imagePaging;
    // A text from the chat window: open the forward picker.
    std::function<void(const std::string &)> forwardMessage;
    // Session, received files' ids ("," separated), a name text; all UTF-8.
    std::function<void(const std::string &, const std::string &, const std::string &)> copyToCloud;
    // Session, local paths, a third text (UTF-8) and the IM side's progress closure.
    using UploadProgress = std::function<void(int64_t, int64_t)>;
    std::function<void(const std::string &, const std::string &, const std::string &, UploadProgress)>
        uploadFiles;
    // A UTF-8 path; the Qt file check's verdict.
    std::function<int(const std::string &)> checkUploadFile;
    // The recent-session list (one-to-one records, team records) and one
    // changed recent session; the records live only during the call.
    std::function<void(const RecentSessionRecordList &, const RecentSessionRecordList &)> recentList;
    std::function<void(const RecentSessionRecord &)> sessionChange;

    static HostCallbacks &Get();
    // Calls the link-state slot when it is filled.
    static void NotifyLinkState(int state);
};

} // namespace dvz_ui
