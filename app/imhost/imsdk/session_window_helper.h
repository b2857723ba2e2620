// CSessionWindowHelper: the one way the Qt client drives the IM side. It
// opens, places, shows and hides the chat window the Qt chat pages embed,
// hands texts and files into it, passes Qt-side data (user names, server
// addresses, the tone switch) to the IM services, installs the host
// callbacks through which the IM side calls the Qt client, starts the IM
// login and owns the pump that runs closures from other threads on the GUI
// thread. No instance: free functions over process-wide state.
//
// The chat windows themselves belong to the IM session manager; it fills
// SessionWindowHooks (open or activate the window of a session, find an open
// one, and the services the data setters feed). A chat window implements
// ISessionBox. Every operation on the current chat window does nothing when
// there is none; a window that closes (its widget is destroyed) leaves the
// shown set and, when current, stops being current.
//
// Threads: every function but PostToPump runs on the GUI thread, no lock.
#pragma once

#include <app/imhost/imsdk/host_callbacks.h>

#include <QString>

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <string>

class QWidget;

namespace dvz_comp {

// What the bridge asks of a chat window.
class ISessionBox
{
public:
    virtual ~ISessionBox() = default;
    virtual QWidget *GetWidget() = 0;
    virtual std::string GetSessionId() const = 0;
    virtual int GetSessionType() const = 0;
    // Shown normally and activated, or hidden.
    virtual void ShowBox(bool show) = 0;
    virtual void SendText(const std::string &text) = 0;
    // Shows the input area with the text.
    virtual void SetInputText(const std::string &text) = 0;
    // The peer's display name (team windows ignore it).
    virtual void SetPeerName(const std::string &name) = 0;
    // Shows the peer's account under the name (team windows ignore it).
    virtual void SetAccountText(const std::string &account) { (void)account; }
    virtual void SendCloudFile(
        const std::string &name, const std::string &path, int64_t id, int64_t size, int64_t kind)
        = 0;
    virtual void SendUploadedFile(const std::string &name, const std::string &info) = 0;
    virtual void ForwardMsgTo(const std::list<std::string> &persons,
        const std::list<std::string> &projectTeams, const std::list<std::string> &groups)
        = 0;
};

struct SessionWindowHooks
{
    // Opens, or activates, the chat window of a session (type 0 person,
    // 1 team) as a child of parent; null when none results.
    std::function<ISessionBox *(QWidget *parent, int type, const std::string &id)> openSessionBox;
    // The open chat window of a session, null when none.
    std::function<ISessionBox *(const std::string &id)> findSessionBox;
    // Sends a cloud-drive folder or a custom notification into a session.
    std::function<void(int type, const std::string &id, const std::string &a, const std::string &b, int64_t x,
        int64_t y, int64_t z)>
        sendFolderOrNotify;
    std::function<void(const std::map<std::string, std::string> &)> updateUserNames;
    std::function<void(int)> setPromptTone;
    std::function<void(const std::string &)> setFileServerUrl;
    std::function<void(const std::string &)> setPhotoServerUrl;
    std::function<void(const std::wstring &path, int page, int count)> previewImage;
    std::function<void(const std::wstring &path)> previewImageList;

    static SessionWindowHooks &Get();
};

class CSessionWindowHelper
{
public:
    // Session window.
    static void OpenSessionWindow(
        QWidget *parent, bool team, const std::string &sessionId, const std::string &text);
    static void ShowSessionWindow(bool show);
    static void HideSessionWindow();
    // Hides the current chat window only when it is the chat with account.
    static void HideSessionWindowFor(const std::string &account);
    // Closes the chat window of a conversation that is gone (a group the
    // user left or that was dissolved); nothing when none is open.
    static void CloseSessionWindow(const std::string &sessionId);
    static void SetSessionWindowPos(int x, int y, int width, int height);
    static void SetInputText(const std::string &text);
    static void SetPeerName(const std::string &name);
    static void SetSessionAccountText(const std::string &account);
    static ISessionBox *CurrentSessionBox();

    // Sending.
    static void SendCloudFile(
        const std::string &name, const std::string &path, int64_t id, int64_t size, int64_t kind);
    static void SendCloudFiles(int type, const std::string &sessionId, const std::string &a,
        const std::string &b, int64_t x, int64_t y, int64_t z);
    static void SendUploadedFile(
        const std::string &sessionId, const std::string &name, const std::string &info);
    static void UpdateUploadProgress(
        int64_t done, int64_t total, const dvz_ui::HostCallbacks::UploadProgress &progress);
    static void ForwardMessage(const std::list<std::string> &persons,
        const std::list<std::string> &projectTeams, const std::list<std::string> &groups);

    // Data for the IM side.
    static void UpdateUserNames(const std::map<std::string, std::string> &names);
    static void DeleteRecentSession(int type, int64_t sessionId);
    static void SetPromptTone(int on);
    static void SetFileServerUrl(const std::string &address);
    static void SetPhotoServerUrl(const std::string &address);
    static void PreviewImage(const std::string &utf8Path, int page, int count);
    static void PreviewImageList(const std::string &utf8Path);

    // Host callbacks (stored in dvz_ui::HostCallbacks).
    static void SetHostWindowCallbacks(std::function<void(const std::string &)> newMessage,
        std::function<void(const std::string &, const std::string &)> showUserInfo,
        std::function<void(int)> restoreMainWindow);
    static void SetLinkStateCallback(std::function<void(int)> callback);
    static void SetUserInfoCallback(
        std::function<void(const std::string &, const std::string &, const std::string &)> callback);
    static void SetSelectCloudFileCallback(std::function<void(const std::string &)> callback);
    static void SetShowContactCardCallback(std::function<bool(const std::string &)> callback);
    static void SetShowTeamInfoCallback(
        std::function<void(const std::string &, const std::string &)> callback);
    static void SetTeamInfoChangedCallback(
        std::function<void(const std::string &, const std::string &)> callback);
    static void SetImagePagingCallback(std::function<void(int)> callback);
    static void SetForwardMsgCallback(std::function<void(const std::string &)> callback);
    static void SetCopyToCloudCallback(
        std::function<void(const std::string &, const std::string &, const std::string &)> callback);
    static void SetUploadFilesCallback(std::function<void(const std::string &, const std::string &,
            const std::string &, dvz_ui::HostCallbacks::UploadProgress)>
            callback);
    static void SetCheckUploadFileCallback(std::function<int(const std::string &)> callback);
    static void SetRecentListCallback(
        std::function<void(const RecentSessionRecordList &, const RecentSessionRecordList &)> callback);
    static void SetSessionChangeCallback(std::function<void(const RecentSessionRecord &)> callback);

    // Start-up, login and log.
    static void CreateMessagePump();
    // Runs the closure on the GUI thread (any thread); false before the pump exists.
    static bool PostToPump(std::function<void()> closure);
    // account: the person's numeric id as decimal text; password: the person's "username".
    static void LoginIM(const std::string &account, const std::string &password);
    // The account text of a person id: decimal digits, no sign or separators.
    static std::string ImAccountOf(qint64 personId);
    static void WriteImLog(const std::string &utf8Text);
    // The end of a signed-in run: destroys every IM window and logs the IM
    // side out; restart records the restart of the program (log-out type 4, else 3).
    static void QuitIM(bool restart);

    // Forgets the windows and the pump (tests).
    static void Reset();
};

} // namespace dvz_comp
