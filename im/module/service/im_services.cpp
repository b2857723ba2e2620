/*
 * Fills the hook tables of the SDK, login, session-window and message-text code with functions
 * that call the services. No hook captures a service pointer: those that need an instance ask
 * GetInstance() each time they run, so after a reset of the process-wide objects they do not hold
 * a dropped one. Control enters through the SDK and login hooks, which start services and loads,
 * while the host bridge and the lookups pass data in and out of services.
 */
#include <im/module/service/im_services.h>

#include <app/imhost/callback/login/login_callback.h>
#include <app/imhost/imsdk/host_callbacks.h>
#include <app/imhost/imsdk/im_sdk_start.h>
#include <app/imhost/imsdk/session_window_helper.h>
#include <im/callback/audio/audio_manager.h>
#include <im/callback/audio/ring.h>
#include <im/callback/session/talk_callback.h>
#include <im/callback/team/sysmsg_callback.h>
#include <im/callback/team/team_callback.h>
#include <im/capture/image_preview_manager.h>
#include <im/gui/main/link_form.h>
#include <im/gui/session/session_form.h>
#include <im/gui/video/video_manager.h>
#include <im/module/msglog/service_lookups.h>
#include <im/module/rts/rts_manager.h>
#include <im/module/service/mute_black_service.h>
#include <im/module/service/photo_service.h>
#include <im/module/service/team_service.h>
#include <im/module/service/user_service.h>
#include <im/module/session/notify_center.h>
#include <im/module/session/recent_session_manager.h>
#include <im/module/session/session_manager.h>

namespace dvz_comp {

// The hooks must be in place before the SDK starts and the user logs in, since the first pushes
// and the login loads go through them. The assignments made directly here create no service; that
// waits until a hook runs.
void InstallImServices()
{
    ImSdkHooks &sdk = ImSdkHooks::Get();
    sdk.teamEvent = &OnTeamEventCallback;
    sdk.sysmsg = &OnReceiveSysmsgCallback;
    TalkCallback::Install();
    // The video manager is fetched when the hook runs, not at installation.
    sdk.callEngineReady = [] { VideoManager::GetInstance()->RegisterCallbacks(); };
    // The friend list comes as a push right after the login: the user service listens from the start.
    sdk.sdkStarted = [] { UserService::OnSdkStarted(); };
    RtsManager::InstallHooks();
    sdk.teamDataSync = [](int type, int status, const std::string &data) {
        TeamService::GetInstance()->InvokeTeamDataSyncCallback(type, status, data);
    };
    LoginCallback::Hooks().initAudio
        = [](const std::string &folder) { return AudioManager::GetInstance()->Init(folder); };
    // The two GetInstance() calls drop their result because the construction itself is wanted: the
    // MuteBlackService constructor registers for changes and asks for both lists.
    LoginCallback::Hooks().loadMyTeams = [] {
        TeamService::GetInstance()->QueryAllTeamInfo();
        // Made at login, so the first incoming message already finds the lists.
        MuteBlackService::GetInstance();
        // Registers the recent-session change handler before the first change.
        dvz_ui::RecentSessionManager::GetInstance();
    };
    LoginCallback::Hooks().showLinkForm = [] { ShowLinkForm(); };
    LoginCallback::Hooks().linkNotice = [](bool up) { NotifyCenter::GetInstance()->NotifyLink(up); };
    SessionWindowHooks &bridge = SessionWindowHooks::Get();
    bridge.updateUserNames = [](const std::map<std::string, std::string> &names) {
        UserService::GetInstance()->UpdateHostNames(names);
    };
    // The host passes an int; any value but 0 turns the tone on.
    bridge.setPromptTone = [](int on) { Ring::SetPromptTone(on != 0); };
    // The host gives the type before the id, while OpenSessionBoxForHost takes the id first, so
    // the two are swapped here.
    bridge.openSessionBox = [](QWidget *parent, int type, const std::string &id) -> ISessionBox * {
        return SessionManager::GetInstance()->OpenSessionBoxForHost(parent, id, type);
    };
    bridge.findSessionBox = [](const std::string &id) -> ISessionBox * {
        return SessionManager::GetInstance()->FindSessionBox(id);
    };
    // Cloud-drive items picked on the host's side (a folder when x is set, y its size).
    bridge.sendFolderOrNotify = [](int type, const std::string &id, const std::string &ids,
                                    const std::string &path, int64_t x, int64_t y, int64_t) {
        // x counts only as zero or not: x = 0 sends a file, x = 7 a folder, and y is passed on
        // unchanged. The last argument of the hook is not used.
        SessionManager::GetInstance()->SendCloudFile(type, id, ids, path, x != 0, y);
    };
    // The host's pictures: one of a list (with previous and next), or a single one.
    bridge.previewImage = [](const std::wstring &path, int hasNext, int hasPrev) {
        // QString converts the wide string properly where wchar_t has 16 bits and where it has 32,
        // which a plain copy of the elements would not.
        const QString file = QString::fromStdWString(path);
        ImagePreviewManager::GetInstance()->ShowImageForHost(
            file.toStdU16String(), true, true, hasNext != 0, hasPrev != 0);
    };
    bridge.previewImageList = [](const std::wstring &path) {
        ImagePreviewManager::GetInstance()->ShowImage(
            QString::fromStdWString(path).toStdU16String(), true, true);
    };
    bridge.setFileServerUrl
        = [](const std::string &address) { SessionManager::GetInstance()->SetFileServerUrl(address); };
    bridge.setPhotoServerUrl
        = [](const std::string &address) { PhotoService::GetInstance()->SetPhotoUrlPrefix(address); };
    // What the message texts and bubbles ask of these services.
    ServiceLookups &lookups = ServiceLookups::Get();
    lookups.userName = [](const std::string &account, bool aliasFirst, bool query) {
        // An account without a name is shown by its id, so the caller gets an empty text only for
        // an empty id. The id is widened char by char, which fits ASCII ids: "u12" gives u"u12".
        const std::u16string name = UserService::GetInstance()->GetUserName(account, aliasFirst, query);
        return name.empty() ? std::u16string(account.begin(), account.end()) : name;
    };
    lookups.userPhoto = [](const std::string &account) {
        // GetUserPhoto already falls back to the shipped default and is empty only when that file
        // is missing too; DefaultHeadImage() covers this last case.
        const std::u16string photo = PhotoService::GetInstance()->GetUserPhoto(account);
        return photo.empty() ? DefaultHeadImage() : photo;
    };
    lookups.teamType = [](const std::string &tid) { return TeamService::GetInstance()->GetTeamType(tid); };
}

} // namespace dvz_comp
