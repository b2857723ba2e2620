/*
 * Connects the Qt client with the chat windows of the IM side. BridgeState holds one current chat
 * window and a list of those shown so far; OpenSessionWindow gets a window from a hook, makes it
 * current and lets ShowSessionWindow hide the rest. Operations on the current chat go through
 * Current(), which drops a window whose widget has gone. Other calls pass data to
 * SessionWindowHooks, or store the client's functions in HostCallbacks for the IM side to call.
 * Closures from other threads need CreateMessagePump to have run first.
 */
#include <app/imhost/imsdk/session_window_helper.h>

#include <app/imhost/callback/login/login_callback.h>
#include <app/imhost/callback/login/login_controller.h>
#include <app/imhost/imsdk/message_pump.h>
#include <app/mainpages/logcategories.h>
#include <platform/kitbase/logger.h>
#include <platform/kitbase/threadmanager.h>
#include <platform/sdk/wrapper/dvztalk.h>
#include <platform/ui/window.h>
#include <widgets/cwidgetmanager.h>

#include <QDebug>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

namespace dvz_comp {

namespace {
    // A chat window the bridge handled; its widget pointer clears when it closes.
    struct Box
    {
        // box is a plain pointer that does not clear itself, so it may be used only after alive()
        // has confirmed that the widget still exists.
        QPointer<QWidget> widget;
        ISessionBox *box = nullptr;
        bool alive() const { return box && !widget.isNull(); }
    };

    struct BridgeState
    {
        Box current;
        // Windows shown through the bridge, so that switching chats can hide the earlier ones.
        // Closed ones stay listed until the next ShowSessionWindow sweeps them out.
        std::vector<Box> shown;
        std::unique_ptr<MessagePump> pump;
    };

    BridgeState &State()
    {
        static BridgeState state;
        return state;
    }

    // The current chat window while it exists.
    ISessionBox *Current()
    {
        Box &current = State().current;
        // Resetting the whole entry also drops the dangling box pointer, so nothing can compare or
        // call it later.
        if (!current.alive()) {
            current = Box();
            return nullptr;
        }
        return current.box;
    }

    // Decodes the UTF-8 into the platform's wchar_t form: UTF-16 on Windows, UCS-4 where wchar_t
    // has four bytes.
    std::wstring Wide(const std::string &utf8)
    {
        return QString::fromStdString(utf8).toStdWString();
    }
} // namespace

SessionWindowHooks &SessionWindowHooks::Get()
{
    // One table for the process. Members may stay empty, since the functions here test a hook
    // before calling it.
    static SessionWindowHooks hooks;
    return hooks;
}

ISessionBox *CSessionWindowHelper::CurrentSessionBox()
{
    return Current();
}

void CSessionWindowHelper::OpenSessionWindow(
    QWidget *parent, bool team, const std::string &sessionId, const std::string &text)
{
    ISessionBox *box = nullptr;
    // An empty session id or a missing hook leaves box null and is treated like a window that
    // could not be opened.
    if (!sessionId.empty() && SessionWindowHooks::Get().openSessionBox)
        box = SessionWindowHooks::Get().openSessionBox(parent, team ? 1 : 0, sessionId);
    // On failure the previous chat is hidden too, so the page does not go on showing a
    // conversation other than the one asked for.
    if (!box || box->GetWidget() == nullptr) {
        HideSessionWindow();
        return;
    }
    // The other chats go; the one opened (often shown already) is never
    // hidden on its way: a window unmapped and mapped again at once may be
    // left unmapped by the window manager while Qt takes it for shown.
    State().current = Box {box->GetWidget(), box};
    // Works on the current window, so current has to be set first. The text is sent after this,
    // into a window already shown.
    ShowSessionWindow(true);
    if (!text.empty())
        box->SendText(text);
}

void CSessionWindowHelper::ShowSessionWindow(bool show)
{
    ISessionBox *box = Current();
    if (!box)
        return;
    auto &shown = State().shown;
    // Dead entries must go before the loop below, which uses each widget without another check.
    shown.erase(
        std::remove_if(shown.begin(), shown.end(), [](const Box &b) { return !b.alive(); }), shown.end());
    // Windows are told apart by their box pointer, so showing the same chat again adds no second
    // entry.
    if (std::none_of(shown.begin(), shown.end(), [box](const Box &b) { return b.box == box; }))
        shown.push_back(State().current);
    // With A and B listed and B current, show true hides A and leaves B untouched, while show
    // false hides both.
    for (const Box &b : shown) {
        if (!show || b.box != box)
            b.widget->hide();
    }
    box->ShowBox(show);
    // Shown, it stands for a part of the page: a dialog's shade dims it too.
    CWidgetManager::instance()->setPageWindow(show ? box->GetWidget() : nullptr);
    qCDebug(lcImSdk).noquote() << QString::asprintf(
        "CSessionWindowHelper::ShowSessionWindow --- %llx %d\n", qulonglong(quintptr(box)), show ? 1 : 0);
}

void CSessionWindowHelper::HideSessionWindow()
{
    // The order counts: hiding needs the current window, so it is forgotten only afterwards. The
    // window is not closed and stays in the shown list, ready to be opened again.
    ShowSessionWindow(false);
    State().current = Box();
}

void CSessionWindowHelper::CloseSessionWindow(const std::string &sessionId)
{
    const auto &find = SessionWindowHooks::Get().findSessionBox;
    // Looks the window up by session, so it also closes a chat that is open but not current.
    ISessionBox *box = find && !sessionId.empty() ? find(sessionId) : nullptr;
    if (!box)
        return;
    // Forgotten before closing, so that calls made while the window closes no longer reach it as
    // the current one.
    if (Current() == box)
        State().current = Box();
    QWidget *widget = box->GetWidget();
    widget->hide();
    // A widget that belongs to a ui::Window is closed through that window; any other is closed as
    // a plain Qt widget.
    if (ui::Window *window = ui::Window::FromWidget(widget))
        window->Close();
    else
        widget->close();
}

void CSessionWindowHelper::HideSessionWindowFor(const std::string &account)
{
    ISessionBox *box = Current();
    // Another person's chat stays as it is.
    if (!box || box->GetSessionType() != 0 || box->GetSessionId() != account)
        return;
    HideSessionWindow();
}

void CSessionWindowHelper::SetSessionWindowPos(int x, int y, int width, int height)
{
    ISessionBox *box = Current();
    if (!box)
        return;
    // For a child widget Qt takes x and y relative to the parent, here the page the chat was
    // opened in, and not to the screen.
    QWidget *widget = box->GetWidget();
    widget->resize(width, height);
    widget->setGeometry(x, y, width, height);
}

void CSessionWindowHelper::SetInputText(const std::string &text)
{
    if (ISessionBox *box = Current())
        box->SetInputText(text);
}

void CSessionWindowHelper::SetPeerName(const std::string &name)
{
    if (ISessionBox *box = Current())
        box->SetPeerName(name);
}

void CSessionWindowHelper::SetSessionAccountText(const std::string &account)
{
    if (ISessionBox *box = Current())
        box->SetAccountText(account);
}

void CSessionWindowHelper::SendCloudFile(
    const std::string &name, const std::string &path, int64_t id, int64_t size, int64_t kind)
{
    if (ISessionBox *box = Current())
        box->SendCloudFile(name, path, id, size, kind);
}

void CSessionWindowHelper::SendCloudFiles(int type, const std::string &sessionId, const std::string &a,
    const std::string &b, int64_t x, int64_t y, int64_t z)
{
    // Addresses the session by id, so it does not depend on which chat is current.
    if (const auto &hook = SessionWindowHooks::Get().sendFolderOrNotify)
        hook(type, sessionId, a, b, x, y, z);
}

void CSessionWindowHelper::SendUploadedFile(
    const std::string &sessionId, const std::string &name, const std::string &info)
{
    // The target is found by session id and not through Current(), so a file whose upload ends
    // after the user has switched chats still goes to its own conversation. Without an open window
    // for that session nothing is sent.
    if (sessionId.empty() || !SessionWindowHooks::Get().findSessionBox)
        return;
    if (ISessionBox *box = SessionWindowHooks::Get().findSessionBox(sessionId))
        box->SendUploadedFile(name, info);
}

void CSessionWindowHelper::UpdateUploadProgress(
    int64_t done, int64_t total, const dvz_ui::HostCallbacks::UploadProgress &progress)
{
    // Tested before posting, because calling an empty std::function on the UI thread would throw.
    if (!progress)
        return;
    // The lambda copies progress and both numbers: it runs later, when the caller's reference may
    // no longer be valid.
    kitbase::ThreadManager::PostTask(kitbase::kThreadUI, [progress, done, total] { progress(done, total); });
}

void CSessionWindowHelper::ForwardMessage(const std::list<std::string> &persons,
    const std::list<std::string> &projectTeams, const std::list<std::string> &groups)
{
    if (ISessionBox *box = Current())
        box->ForwardMsgTo(persons, projectTeams, groups);
}

void CSessionWindowHelper::UpdateUserNames(const std::map<std::string, std::string> &names)
{
    // Nothing is kept when the hook is empty, so names sent too early have to be sent again. The
    // tone, server address and preview calls below behave the same way.
    if (const auto &hook = SessionWindowHooks::Get().updateUserNames)
        hook(names);
}

void CSessionWindowHelper::DeleteRecentSession(int type, int64_t sessionId)
{
    // The SDK takes the session id as text, so 42 is passed as "42".
    dvz::Session::DeleteRecentSession(type, std::to_string(sessionId));
}

void CSessionWindowHelper::SetPromptTone(int on)
{
    if (const auto &hook = SessionWindowHooks::Get().setPromptTone)
        hook(on);
}

void CSessionWindowHelper::SetFileServerUrl(const std::string &address)
{
    if (const auto &hook = SessionWindowHooks::Get().setFileServerUrl)
        hook(address);
}

void CSessionWindowHelper::SetPhotoServerUrl(const std::string &address)
{
    if (const auto &hook = SessionWindowHooks::Get().setPhotoServerUrl)
        hook(address);
}

void CSessionWindowHelper::PreviewImage(const std::string &utf8Path, int page, int count)
{
    if (const auto &hook = SessionWindowHooks::Get().previewImage)
        hook(Wide(utf8Path), page, count);
}

void CSessionWindowHelper::PreviewImageList(const std::string &utf8Path)
{
    if (const auto &hook = SessionWindowHooks::Get().previewImageList)
        hook(Wide(utf8Path));
}

void CSessionWindowHelper::SetHostWindowCallbacks(std::function<void(const std::string &)> newMessage,
    std::function<void(const std::string &, const std::string &)> showUserInfo,
    std::function<void(int)> restoreMainWindow)
{
    // The three are replaced together; passing an empty function for one of them clears it. The
    // other setters likewise overwrite what was stored before.
    auto &host = dvz_ui::HostCallbacks::Get();
    host.newMessage = std::move(newMessage);
    host.showUserInfo = std::move(showUserInfo);
    host.restoreMainWindow = std::move(restoreMainWindow);
}

void CSessionWindowHelper::SetLinkStateCallback(std::function<void(int)> callback)
{
    // Unlike the neighbouring callbacks, this one is handed to the login controller and not stored
    // in HostCallbacks.
    dvz_ui::LoginController::GetInstance()->SetLinkStateCallback(std::move(callback));
}

void CSessionWindowHelper::SetUserInfoCallback(
    std::function<void(const std::string &, const std::string &, const std::string &)> callback)
{
    dvz_ui::HostCallbacks::Get().userInfo = std::move(callback);
}

void CSessionWindowHelper::SetSelectCloudFileCallback(std::function<void(const std::string &)> callback)
{
    dvz_ui::HostCallbacks::Get().selectCloudFile = std::move(callback);
}

void CSessionWindowHelper::SetShowContactCardCallback(std::function<bool(const std::string &)> callback)
{
    dvz_ui::HostCallbacks::Get().showContactCard = std::move(callback);
}

void CSessionWindowHelper::SetShowTeamInfoCallback(
    std::function<void(const std::string &, const std::string &)> callback)
{
    dvz_ui::HostCallbacks::Get().showTeamInfo = std::move(callback);
}

void CSessionWindowHelper::SetTeamInfoChangedCallback(
    std::function<void(const std::string &, const std::string &)> callback)
{
    dvz_ui::HostCallbacks::Get().teamInfoChanged = std::move(callback);
}

void CSessionWindowHelper::SetImagePagingCallback(std::function<void(int)> callback)
{
    dvz_ui::HostCallbacks::Get().imagePaging = std::move(callback);
}

void CSessionWindowHelper::SetForwardMsgCallback(std::function<void(const std::string &)> callback)
{
    dvz_ui::HostCallbacks::Get().forwardMessage = std::move(callback);
}

void CSessionWindowHelper::SetCopyToCloudCallback(
    std::function<void(const std::string &, const std::string &, const std::string &)> callback)
{
    dvz_ui::HostCallbacks::Get().copyToCloud = std::move(callback);
}

void CSessionWindowHelper::SetUploadFilesCallback(std::function<void(
        const std::string &, const std::string &, const std::string &, dvz_ui::HostCallbacks::UploadProgress)>
        callback)
{
    // The client's function receives an UploadProgress as its last argument; UpdateUploadProgress
    // takes that same type and calls it on the UI thread.
    dvz_ui::HostCallbacks::Get().uploadFiles = std::move(callback);
}

void CSessionWindowHelper::SetCheckUploadFileCallback(std::function<int(const std::string &)> callback)
{
    dvz_ui::HostCallbacks::Get().checkUploadFile = std::move(callback);
}

void CSessionWindowHelper::SetRecentListCallback(
    std::function<void(const RecentSessionRecordList &, const RecentSessionRecordList &)> callback)
{
    dvz_ui::HostCallbacks::Get().recentList = std::move(callback);
}

void CSessionWindowHelper::SetSessionChangeCallback(std::function<void(const RecentSessionRecord &)> callback)
{
    dvz_ui::HostCallbacks::Get().sessionChange = std::move(callback);
}

void CSessionWindowHelper::CreateMessagePump()
{
    // A second call keeps the existing pump and the closures waiting in it. It must run on the GUI
    // thread, because the pump's queued calls run in the thread that created it.
    if (!State().pump)
        State().pump = std::make_unique<MessagePump>();
}

bool CSessionWindowHelper::PostToPump(std::function<void()> closure)
{
    // The pump is created once on the GUI thread and kept for the process.
    MessagePump *pump = State().pump.get();
    // False means that the closure was dropped and will not run. True means that it is queued, not
    // that it has already run.
    if (!pump)
        return false;
    pump->Post(std::move(closure));
    return true;
}

void CSessionWindowHelper::LoginIM(const std::string &account, const std::string &password)
{
    dvz_ui::LoginController::GetInstance()->DoLogin(account, password);
}

std::string CSessionWindowHelper::ImAccountOf(qint64 personId)
{
    // A plain %1 ignores the locale's digit grouping, so 1234567 gives "1234567"; %L1 could insert
    // separators and yield a different account.
    return QStringLiteral("%1").arg(personId).toStdString();
}

void CSessionWindowHelper::WriteImLog(const std::string &utf8Text)
{
    // Entries carry this fixed file name and line number whoever the caller is, so the text itself
    // has to say where it comes from.
    kitbase::LogStream(kitbase::LV_APP, "immain.cpp", __LINE__, "{0}") << utf8Text;
}

void CSessionWindowHelper::QuitIM(bool restart)
{
    // restart is used twice: it is passed on as a flag and also selects the log-out type.
    dvz_ui::LoginController::GetInstance()->DoLogout(
        restart, restart ? dvz::kDVZLogoutRelogin : dvz::kDVZLogoutAppExit);
}

void CSessionWindowHelper::Reset()
{
    // Chat windows are only forgotten here, not hidden or closed. Closures still waiting in the
    // pump are destroyed without running, and PostToPump returns false until CreateMessagePump is
    // called again.
    State().current = Box();
    State().shown.clear();
    State().pump.reset();
}

} // namespace dvz_comp
