/*
 * Runs one chat window, for a single partner or a team: it shows messages, sends new ones and
 * keeps send status, receipts, recalls and the typing cell current. The list control and m_rows
 * run in parallel, with a row at the same index in both, so insertions and removals must touch
 * both. m_idMap finds a message's data by client id and keeps repeats out. InitWindow finds the
 * controls and registers the callbacks that the destructor unregisters. Incoming messages enter
 * through ShowMsg, own ones through AddSendingMsg and history pages through ShowMsgs, and all
 * three add their rows with AddMsgBubble.
 */
#include <im/gui/session/session_form.h>

#include <app/imhost/callback/login/login_manager.h>
#include <app/imhost/imframe/msgbox/msgbox.h>
#include <im/capture/capture_launcher.h>
#include <im/gui/broad/broad_form.h>
#include <im/gui/session/audio_capture_view.h>
#include <im/gui/session/msg_bubble_item.h>
#include <im/gui/session/msg_bubble_writing.h>
#include <im/gui/session/msg_record_form.h>
#include <im/gui/session/rich_content.h>
#include <im/gui/session/richedit_ole_callback.h>
#include <im/gui/session/session_util.h>
#include <im/gui/session/team_item.h>
#include <im/gui/video/video_manager.h>
#include <im/module/msglog/msg_attach.h>
#include <im/module/rts/rts_manager.h>
#include <im/module/service/photo_service.h>
#include <im/module/service/team_service.h>
#include <im/module/service/user_service.h>
#include <im/module/session/notify_center.h>
#include <im/module/session/session_manager.h>
#include <platform/kitbase/digest.h>
#include <platform/kitbase/logger.h>
#include <platform/kitbase/stringutil.h>
#include <platform/kitbase/threadmanager.h>
#include <platform/sdk/wrapper/dvztalk.h>
#include <platform/sdk/wrapper/dvzteam.h>
#include <platform/ui/globalmanager.h>
#include <platform/ui/label.h>
#include <platform/ui/richedit.h>
#include <platform/ui/scrollablebox.h>

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace dvz_comp {

SessionForm::SessionForm(const std::string &sessionId, int sessionType)
    : m_sessionId(sessionId)
    , m_sessionType(sessionType)
{
}

SessionForm::~SessionForm()
{
    // The chat goes: files still on their way have no row left to show or cancel them.
    for (const Row &row : m_rows) {
        // The typing cell and the load-more cell have rows without message data, so the pointer
        // can be null.
        if (row.data)
            StopOwnFileSend(row.data->msg);
    }
    ReleaseMentionInput();
    // Runs the undo functions kept from registration, so that the services let go of this form's
    // callbacks.
    for (const UnregisterCallback &unregister : m_unregister)
        unregister();
    SessionManager::GetInstance()->RemoveSessionBox(m_sessionId, this);
}

std::u16string SessionForm::WindowId() const
{
    return kitbase::UTF8ToUTF16(m_sessionId);
}

void SessionForm::InitWindow()
{
    // A general title until RefreshTitle knows a name; an empty name leaves this one in place.
    SetWindowText(u"会话窗口");
    m_title = dynamic_cast<ui::Label *>(FindControl(u"label_title"));
    m_memberInfo = dynamic_cast<ui::Label *>(FindControl(u"label_member"));
    m_ownerLine = dynamic_cast<ui::Label *>(FindControl(u"label_tid"));
    m_header = FindControl(u"btn_header");
    m_msgList = dynamic_cast<ui::ListBox *>(FindControl(u"msg_list"));
    // Rows come and go, so the list listens for the events that bubble up from them instead of
    // each row getting a handler here.
    if (m_msgList)
        m_msgList->AttachBubbledEvent(
            ui::kEventNotify, ToWeakCallback([this](ui::EventArgs *args) { return OnListNotify(args); }));
    m_input = dynamic_cast<ui::RichEdit *>(FindControl(u"input_edit"));
    // Buttons without a handler of their own are told apart by name.
    if (ui::Box *root = GetRoot()) {
        root->AttachBubbledEvent(
            ui::kEventClick, ToWeakCallback([this](ui::EventArgs *args) { return OnClicked(args); }));
        for (const ui::EventType type : {ui::kEventSelect, ui::kEventUnSelect})
            root->AttachBubbledEvent(
                type, ToWeakCallback([this](ui::EventArgs *args) { return OnSelChanged(args); }));
    }
    m_audioCapture = dynamic_cast<AudioCaptureView *>(FindControl(u"audio_capture_view"));
    if (m_audioCapture)
        m_audioCapture->InitControl(m_sessionId,
            ToWeakCallback(
                [this](int code, const std::string &sid, const std::string &path, const std::string &ext,
                    int size, int duration) { OnAudioCaptured(code, sid, path, ext, size, duration); }));
    m_unregister.push_back(NotifyCenter::GetInstance()->RegNotify(
        kNotifyLink, ToWeakCallback([this](const Json::Value &data) { OnLinkNotify(data); })));
    if (m_input) {
        m_input->AttachEvent(ui::kEventMouseMenu, ToWeakCallback([this](ui::EventArgs *) {
            PopupInputMenu();
            return true;
        }));
        m_input->AttachReturn(ToWeakCallback([this](ui::EventArgs *) {
            DoBtnSend();
            return true;
        }));
        // Install sets the copy, paste and drop hooks, and the calls below then put this form's
        // own paste and drop handlers in their place. Install must therefore come first; the copy
        // hook stays the one it set.
        m_inputCallback = IRichEditOleCallbackEx::Install(m_input, kitbase::Closure());
        // The two hooks test the form's weak flag by hand. Once the form is gone they return
        // false, which leaves the data to the edit.
        const auto alive = GetWeakFlag();
        m_input->SetPasteHook(
            [this, alive](const QMimeData *data) { return !alive.expired() && PasteClipboard(data); });
        m_input->SetDropHook([this, alive](const QMimeData *data) {
            if (alive.expired())
                return false;
            // Local files go to OnDropFiles, and web addresses are skipped. A drop without a local
            // file, such as content dragged from another rich edit, goes to QueryAcceptData, which
            // takes it only in the private format.
            QStringList files;
            for (const QUrl &url : data->urls()) {
                if (url.isLocalFile())
                    files << url.toLocalFile();
            }
            if (files.isEmpty())
                return m_inputCallback->QueryAcceptData(data);
            OnDropFiles(files);
            return true;
        });
    }
    if (ui::Control *send = FindControl(u"btn_send"))
        send->AttachClick(ToWeakCallback([this](ui::EventArgs *) {
            DoBtnSend();
            return true;
        }));
    if (m_msgList)
        m_msgList->AttachBubbledEvent(ui::kEventCustomLinkClick, [](ui::EventArgs *args) {
            // wParam carries the address of the link's text. A null address opens nothing, but the
            // click still counts as handled.
            if (const auto *url = reinterpret_cast<const std::u16string *>(args->wParam))
                OpenLinkInBrowser(*url);
            return true;
        });
    if (ui::Control *history = FindControl(u"btn_msg_record"))
        history->AttachClick(ToWeakCallback([this](ui::EventArgs *) {
            ShowMsgRecordForm(m_sessionId, m_sessionType);
            return true;
        }));
    // Only a team has an announcement to write.
    if (ui::Control *broad = FindControl(u"btn_new_broad")) {
        broad->SetVisible(IsTeam());
        broad->AttachClick(ToWeakCallback([this](ui::EventArgs *) {
            if (IsTeam())
                ShowBroadForm(m_sessionId);
            return true;
        }));
    }
    // Calls are one-to-one: a team chat offers none.
    for (const bool video : {false, true})
        if (ui::Control *call = FindControl(video ? u"btn_video" : u"btn_audio")) {
            call->SetVisible(!IsTeam());
            call->AttachClick(ToWeakCallback([this, video](ui::EventArgs *) {
                if (!IsTeam())
                    VideoManager::GetInstance()->ShowVideoChatForm(video, 0, m_sessionId);
                return true;
            }));
        }
    // The whiteboard is one-to-one too, with data and audio.
    if (ui::Control *board = FindControl(u"btn_rts")) {
        board->SetVisible(!IsTeam());
        board->AttachClick(ToWeakCallback([this](ui::EventArgs *) {
            if (!IsTeam())
                RtsManager::GetInstance()->StartRtsForm(
                    RtsManager::kTypeDataAndAudio, m_sessionId, std::string());
            return true;
        }));
    }
    m_memberList = dynamic_cast<ui::ListBox *>(FindControl(u"member_list"));
    if (m_memberList)
        m_memberList->AttachEvent(ui::kEventScrollChange,
            ToWeakCallback([this](ui::EventArgs *args) { return OnMemberListScroll(args); }));
    if (ui::Control *refresh = FindControl(u"btn_refresh_member"))
        refresh->SetVisible(false);
    ShowTeamPanel(IsTeam());
    if (IsTeam()) {
        RegisterTeamHandlers();
        InitMentionInput();
    }
    m_unregister.push_back(UserService::GetInstance()->RegUserInfoChange(
        ToWeakCallback([this](const std::list<dvz::UserNameCard> &cards) {
            for (const dvz::UserNameCard &card : cards) {
                // In a one-to-one chat the session id is the partner's account, so a changed card
                // of that account can change the title and the header picture.
                if (card.accid == m_sessionId) {
                    RefreshTitle();
                    RefreshHeader();
                }
                if (m_memberMap.count(card.accid))
                    ShowOwnerLine();
                // The member's row names the member anew (its team card still wins).
                if (TeamItem *row = FindMemberRow(card.accid))
                    row->InitInfo(m_memberMap[card.accid]);
                RefreshRowsOf(card.accid);
            }
        })));
    m_unregister.push_back(PhotoService::GetInstance()->RegPhotoReady(
        ToWeakCallback([this](PhotoType type, const std::string &id, const std::u16string &) {
            // An id alone does not tell a team from a user, so the kind of picture must fit the
            // kind of session too: both team, or both not.
            if (id == m_sessionId && (type == kTeam) == IsTeam())
                RefreshHeader();
            // Message rows belong to user accounts, so a team picture refreshes none of them.
            if (type != kTeam)
                RefreshRowsOf(id);
        })));
    RefreshTitle();
    RefreshHeader();
    if (IsTeam()) {
        QueryTeamInfo();
    } else if (m_memberInfo) {
        m_memberInfo->SetVisible(false);
    }
}

// Apart from Escape, which ends here with result 1, the messages handled in the switch still go on
// to WindowEx::HandleMessage.
ui::LRESULT SessionForm::HandleMessage(ui::UINT uMsg, ui::WPARAM wParam, ui::LPARAM lParam)
{
    switch (uMsg) {
    case ui::WM_KEYDOWN:
        // Escape never closes a chat (OnEsc); swallowed here before any base sees it.
        if (wParam == ui::VK_ESCAPE)
            return 1;
        break;
    case ui::WM_SIZE:
        // Other size changes, such as minimizing, leave the button as it was.
        if (wParam == ui::SIZE_RESTORED || wParam == ui::SIZE_MAXIMIZED)
            UpdateMaxRestoreButton(wParam == ui::SIZE_MAXIMIZED);
        // A taller window shows more member rows.
        FillMemberView();
        break;
    case ui::WM_ACTIVATE:
        // The user looks at the chat: nothing in it is unread any more.
        if (wParam != ui::WA_INACTIVE) {
            SessionManager::ResetSessionUnread(m_sessionId, m_sessionType);
            // Passing false skips the tests for the front window and the scroll position, so
            // activating the chat can send a receipt even when the list is not at its end.
            SendReceipt(false);
        }
        break;
    case ui::WM_SETFOCUS:
        // Focus given to the window itself moves on to the input box, unless that is disabled.
        if (m_input && m_input->IsEnabled())
            m_input->SetFocus();
        break;
    default:
        break;
    }
    return WindowEx::HandleMessage(uMsg, wParam, lParam);
}

void SessionForm::UpdateMaxRestoreButton(bool maximized)
{
    if (ui::Control *button = FindControl(u"btn_max_restore"))
        button->SetClass(maximized ? u"btn_wnd_restore" : u"btn_wnd_max");
}

void SessionForm::OnEsc(ui::BOOL &handled)
{
    // Escape never closes a chat: typed text is never lost by a stray key.
    handled = ui::TRUE;
}

void SessionForm::RefreshTitle()
{
    // A chat with the user's own account reaches the user's other device.
    const std::u16string name = IsTeam() ? TeamService::GetInstance()->GetTeamName(m_sessionId)
        : IsFileTransPhone()             ? std::u16string(u"我的手机")
                                         : UserService::GetInstance()->GetUserName(m_sessionId);
    if (m_title)
        m_title->SetText(name);
    if (!name.empty())
        SetWindowText(name);
}

void SessionForm::RefreshHeader()
{
    PhotoService *photos = PhotoService::GetInstance();
    if (IsTeam()) {
        dvz::TeamInfo info;
        // The value -1 means that no category is known, and it stays when the team's info is not
        // available.
        int category = -1;
        if (TeamService::GetInstance()->GetTeamInfo(m_sessionId, info)) {
            const QJsonObject custom
                = QJsonDocument::fromJson(QByteArray::fromStdString(info.GetServerCustom())).object();
            // The category may be stored as a number or as a string: 3 and "3" both give 3. A
            // missing entry, or custom data that is not a JSON object, gives -1 through the
            // default text, while a string that is not a number gives 0, as toInt does.
            const QJsonValue value = custom.value(QStringLiteral("tCategory"));
            category = value.isDouble() ? value.toInt() : value.toString(QStringLiteral("-1")).toInt();
        }
        m_headerImage = photos->GetTeamPhotoByCategory(m_sessionId, category);
    } else if (IsFileTransPhone()) {
        m_headerImage = photos->GetDevicePhotoPath(0);
    } else {
        m_headerImage = photos->GetUserPhoto(m_sessionId);
    }
    if (m_header)
        m_header->SetBkImage(kitbase::UTF16ToQString(m_headerImage));
    SetTaskbarIcon(m_headerImage);
}

std::u16string SessionForm::GetTitleText() const
{
    return m_title ? m_title->GetText() : std::u16string();
}

int64_t &SessionForm::TypingDelayMicros()
{
    // One value for all chats, in microseconds, handed out by reference so that a caller can
    // change how long the typing cell stays. The initial 7000000 is 7 seconds.
    static int64_t delay = 7000000;
    return delay;
}

void SessionForm::OnCustomNotification(const dvz::IMMessage &msg)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(msg.attach));
    const QJsonValue id = doc.object().value(QStringLiteral("id"));
    // Accepts only a JSON object whose id is the string "1". A numeric 1 fails isString and is
    // ignored like other notifications.
    if (!doc.isObject() || !id.isString() || id.toString() != QLatin1String("1"))
        return;
    // Must be read before the cell is added: a new row at the bottom moves the end of the list,
    // and the answer would then be false for a user who was there.
    const bool atEnd = m_msgList && m_msgList->IsAtEnd();
    // Each notice restarts the time the cell stays.
    m_typingFlag.Cancel();
    // The new callback is taken from the flag after Cancel, because Cancel voids the ones taken
    // earlier. The other way round the new timer would be void as well.
    kitbase::ThreadManager::PostDelayedTask(
        kitbase::kThreadUI, m_typingFlag.ToWeakCallback([this] { RemoveWriting(); }), TypingDelayMicros());
    // While the cell is shown, a further notice only restarts the timer above.
    if (!m_typingShown && m_msgList) {
        auto *cell = new MsgBubbleWriting;
        cell->LoadLayout(false);
        cell->SetSessionId(m_sessionId);
        cell->SetSessionType(m_sessionType);
        cell->BuildControls(false);
        cell->LoadMessage(msg);
        cell->ShowTime(false);
        cell->ShowSenderName(false, std::u16string());
        cell->SetName(QString::fromLatin1(kWritingCell));
        const int index = static_cast<int>(m_rows.size());
        // Once added, the cell belongs to the list, and m_rows gets a matching row without data.
        // If the list refuses it, the cell is still owned here and must be deleted.
        if (m_msgList->AddAt(cell, index)) {
            InsertRow(index, Row {kWritingCell, nullptr});
            m_typingShown = true;
        } else {
            delete cell;
        }
    }
    if (atEnd && m_msgList)
        m_msgList->EndDown(false);
}

bool SessionForm::IsTypingShown() const
{
    return m_typingShown;
}

void SessionForm::RemoveWriting()
{
    // May be called when no typing cell is shown: the timer is cancelled, the search below finds
    // nothing and the list stays as it is.
    m_typingFlag.Cancel();
    m_typingShown = false;
    const int index = RowIndexOf(kWritingCell);
    if (index < 0 || !m_msgList)
        return;
    const bool atEnd = m_msgList->IsAtEnd();
    m_rows.erase(m_rows.begin() + index);
    m_msgList->RemoveAt(index);
    if (atEnd)
        m_msgList->EndDown(false);
}

namespace {

    int64_t NowMs()
    {
        // The result is in milliseconds but steps by whole seconds, so two messages made within
        // one second can carry the same time.
        return QDateTime::currentSecsSinceEpoch() * 1000;
    }

} // namespace

bool SessionForm::IsOwnOutgoing(const dvz::IMMessage &msg) const
{
    // The sender alone does not settle it: in a chat with the user's own account, both devices
    // send under the same account. IsShownOnRight must agree as well.
    return LoginManager::GetInstance()->IsSelf(msg.sender_accid) && IsShownOnRight(msg);
}

bool SessionForm::IsInFront() const
{
    QWidget *window = GetHWND();
    // A visible window behind another one does not count; it must also be the active one.
    return window && window->isVisible() && !window->isMinimized() && window->isActiveWindow();
}

bool SessionForm::ShowsTimeAfter(int64_t timeMs) const
{
    // The exact gap already earns a label. m_lastMsgTime follows only messages that are not
    // notices, and a message older than it gets no label.
    return timeMs >= m_lastMsgTime + kTimeLabelGapMs;
}

void SessionForm::InsertRow(int index, Row row)
{
    // Keeps m_rows in step with the list. Callers first add the row to the list at this index and
    // come here only when that worked; otherwise later indexes would point at the wrong rows.
    m_rows.insert(m_rows.begin() + index, std::move(row));
}

int SessionForm::RowIndexOf(const std::string &clientId) const
{
    // Searches from the top, over the ids of messages as well as the fixed ids of the typing and
    // load-more cells. The result holds only until rows are added or removed.
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].id == clientId)
            return static_cast<int>(i);
    }
    return -1;
}

void SessionForm::RefreshRowsOf(const std::string &account)
{
    // Names and head pictures arrive after the rows were filled.
    if (!m_msgList)
        return;
    const std::string nick = MemberNick(account);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const std::shared_ptr<MsgRowData> &data = m_rows[i].data;
        if (!data || data->msg.sender_accid != account)
            continue;
        // The nick is stored for each row of this sender, but only rows whose controls are already
        // made need filling again now.
        data->senderNick = nick;
        if (m_msgList->GetItemIfMade(static_cast<int>(i)))
            m_msgList->RefillRow(static_cast<int>(i));
    }
}

void SessionForm::RefreshRow(const std::string &clientId)
{
    // Callers change the row's data first; filling the row again is what makes the change visible.
    // An id without a row is ignored.
    const int index = RowIndexOf(clientId);
    if (index >= 0 && m_msgList)
        m_msgList->RefillRow(index);
}

// Adds a message to the list, m_rows and m_idMap, at the top for history and at the bottom
// otherwise. Null means that nothing was added (empty or repeated id, no list, no row kind, or a
// refusal by the list), but it is also the answer for a notice, which gets a row and no bubble.
// Callers can't take null as a failure.
MsgRowData *SessionForm::AddMsgBubble(const dvz::IMMessage &msg, bool atTop, bool showTime)
{
    if (msg.client_msg_id.empty()) {
        KITLOG_WAR("msg id empty");
        return nullptr;
    }
    // A message can arrive live and turn up again in a history page; its id keeps it to one row.
    if (m_idMap.count(msg.client_msg_id)) {
        KITLOG_WAR("repeat msg: {0}") << msg.client_msg_id;
        return nullptr;
    }
    if (!m_msgList || MsgRowKind(msg).isEmpty())
        return nullptr;
    auto data = std::make_shared<MsgRowData>();
    data->msg = msg;
    data->sessionId = m_sessionId;
    data->sessionType = m_sessionType;
    data->showTime = showTime;
    data->senderNick = MemberNick(msg.sender_accid);
    // Appended without scrolling: a user reading older messages is not
    // pulled to the end (ShowMsg follows the end only when it was there).
    const int index = atTop ? 0 : static_cast<int>(m_rows.size());
    if (!AddMsgRow(m_msgList, data, index))
        return nullptr;
    InsertRow(index, Row {msg.client_msg_id, data});
    FetchMissingMedia(msg);
    // Stored inverted as the entry's bubble flag. OnSendMsgCallback and the read mark step of
    // RemoveMsgItem pass over entries without a bubble.
    const bool notice = ShowsNoticeCell(msg);
    // Recall notices may come again (a refused recall list, a reloaded page).
    if (!IsRecallNotice(msg))
        m_idMap[msg.client_msg_id] = Entry {data, !notice};
    return notice ? nullptr : data.get();
}

void SessionForm::FetchMissingMedia(const dvz::IMMessage &msg)
{
    // Nothing needs fetching when the message has a local file or was sent from here.
    if (!OwnLocalResPath(msg).empty() || IsOwnOutgoing(msg))
        return;
    // Only pictures and audio set a folder. For other types it stays empty, and the test below
    // ends the method, so files are not fetched just because their row appears.
    std::u16string folder;
    if (msg.type == dvz::kDVZMsgTypeImage)
        folder = UserImageFolder();
    else if (msg.type == dvz::kDVZMsgTypeAudio)
        folder = UserAudioFolder();
    const std::string md5 = dvz::FileAttach::FromJson(ParseAttach(msg.attach).object).md5;
    // The md5 arrives with the message and is joined to the folder as a file name, so it has to be
    // a plain name.
    if (folder.empty() || !IsPlainFileName(md5))
        return;
    // Files are looked up by their md5, so content that is already there under that name is not
    // fetched again for a second message.
    if (!QFileInfo::exists(QString::fromStdU16String(folder) + QString::fromStdString(md5)))
        dvz::NOS::FetchMedia(msg);
}

void SessionForm::OnMsgResourceFetched(const std::string &clientId, bool ok)
{
    const int index = RowIndexOf(clientId);
    if (index < 0 || !m_msgList)
        return;
    if (ok) {
        // Filled again, the row finds the file.
        const bool atEnd = m_msgList->IsAtEnd();
        // Filling the row can change its height, so a list that stood at its end is scrolled there
        // again afterwards.
        m_msgList->RefillRow(index);
        if (atEnd)
            m_msgList->EndDown(false);
    } else if (auto *bubble = dynamic_cast<MsgBubbleItem *>(m_msgList->GetItemIfMade(index))) {
        // After a failure there is no file to show, so the bubble is only told about it. A row
        // whose controls are not made yet is left alone.
        bubble->OnResourceFetched(false);
    }
}

void SessionForm::ShowMsg(const dvz::IMMessage &msg, bool forceFlash)
{
    const bool atEnd = m_msgList && m_msgList->IsAtEnd();
    bool showTime = false;
    // The first message gets a time label and sets the time from which QueryHistoryMsgs later
    // pages back.
    if (m_firstShow) {
        m_earliestTime = msg.timetag;
        showTime = true;
    } else {
        showTime = ShowsTimeAfter(msg.timetag);
    }
    AddMsgBubble(msg, false, showTime);
    // Notices do not move this time, so the gap is measured between ordinary messages. After a
    // message at 10:00 and a notice at 10:04, the next label is still decided from 10:00.
    if (!IsNoticeMsg(msg))
        m_lastMsgTime = msg.timetag;
    m_firstShow = false;
    // The new row went in below the typing cell; taking that cell out moves the message up by one
    // in both the list and m_rows.
    RemoveWriting();
    m_lastTypingSent = 0;
    FlashTaskbar(forceFlash, msg.feature != 3 && msg.type != dvz::kDVZMsgTypeNotification);
    if (atEnd && m_msgList)
        m_msgList->EndDown(false);
    // Comes after the scroll above, because the check asks for a list at its end. If the check
    // fails, SendReceipt only notes that a receipt is due.
    SendReceipt(true);
}

// Hands a message over to the GUI thread: the task is queued under the lock, and the wake-up lets
// RunPostedTasks show it there, in the order of posting.
void SessionForm::PostShowMsg(const dvz::IMMessage &msg, bool forceFlash)
{
    std::weak_ptr<PostQueue> queue = m_posted;
    const auto run = ToWeakCallback([this] { RunPostedTasks(); });
    {
        std::lock_guard<std::mutex> lock(m_posted->lock);
        // The message is captured by value, so the caller's object need not live until the task
        // runs.
        m_posted->incoming.push_back(ToWeakCallback([this, msg, forceFlash] { ShowMsg(msg, forceFlash); }));
    }
    // Queued on the application object, which lives on the GUI thread and
    // outlives every window: the wake-up cannot be lost, and one that comes
    // after the window closed finds its flag gone.
    QMetaObject::invokeMethod(
        qApp,
        [queue, run] {
            if (!queue.expired())
                run();
        },
        Qt::QueuedConnection);
}

void SessionForm::RunPostedTasks()
{
    // The waiting tasks are taken over in one swap, so the lock is held only briefly and not while
    // a task runs. A task that posts another message would otherwise wait for a lock its own
    // thread holds.
    if (m_working.empty()) {
        std::lock_guard<std::mutex> lock(m_posted->lock);
        m_working.swap(m_posted->incoming);
    }
    const auto alive = GetWeakFlag();
    while (!m_working.empty() && !alive.expired()) {
        // Taken out of the queue before it runs, so that a nested call of this method during the
        // task cannot run it a second time.
        std::function<void()> task = std::move(m_working.front());
        m_working.pop_front();
        task();
    }
}

// Shows an own message at once, without waiting for the send result, which OnSendMsgCallback adds
// later. Unlike ShowMsg it scrolls to the end wherever the user was reading.
void SessionForm::AddSendingMsg(const dvz::IMMessage &msg)
{
    RemoveWriting();
    m_lastTypingSent = 0;
    bool showTime = false;
    // Zero means that no ordinary message has set the time yet. m_earliestTime is filled only if
    // it is zero too, so that the older start of a loaded history page is kept.
    if (m_lastMsgTime == 0) {
        if (m_earliestTime == 0)
            m_earliestTime = msg.timetag;
        showTime = true;
    } else {
        showTime = ShowsTimeAfter(msg.timetag);
    }
    if (!IsNoticeMsg(msg))
        m_lastMsgTime = msg.timetag;
    AddMsgBubble(msg, false, showTime);
    if (m_msgList)
        m_msgList->EndDown(false);
}

// Takes a message out of the list, m_rows and m_idMap, and returns the index it had, or -1 when no
// row has this id.
int SessionForm::RemoveMsgItem(const std::string &clientId)
{
    const int index = RowIndexOf(clientId);
    if (index < 0)
        return -1;
    auto entry = m_idMap.find(clientId);
    if (entry != m_idMap.end() && entry->second.bubble && clientId == m_readMarkId) {
        // The read mark goes to the next older own message, if any.
        m_readMarkId.clear();
        // The search goes upwards from the removed row. A message older than a read one counts as
        // read too, so the next own one takes over the status as well as the mark.
        for (int i = index - 1; i >= 0; --i) {
            const std::shared_ptr<MsgRowData> &data = m_rows[i].data;
            if (data && !ShowsNoticeCell(data->msg)
                && LoginManager::GetInstance()->IsSelf(data->msg.sender_accid)) {
                data->msg.status = dvz::kDVZMsgLogStatusReceipt;
                data->readMark = true;
                m_readMarkId = m_rows[i].id;
                RefreshRow(m_readMarkId);
                break;
            }
        }
    }
    // Must come before the row is erased, since the message is read from it.
    if (const std::shared_ptr<MsgRowData> &data = m_rows[index].data)
        StopOwnFileSend(data->msg);
    m_idMap.erase(clientId);
    m_rows.erase(m_rows.begin() + index);
    if (m_msgList)
        m_msgList->RemoveAt(index);
    return index;
}

int SessionForm::FindInsertIndex(int64_t timeMs) const
{
    // Finds the first message at or after the given time. With message rows at 100, 200 and 300
    // and no other rows, 200 gives index 1 and 350 gives 3, the end. Rows without data, such as
    // the load-more cell, have no time and are passed over.
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].data && m_rows[i].data->msg.timetag >= timeMs)
            return static_cast<int>(i);
    }
    return static_cast<int>(m_rows.size());
}

// Asks the SDK for up to kPageSize messages from m_earliestTime on back and hands them to
// ShowMsgs. The flag stored here decides there whether the list goes to its end or keeps its view.
void SessionForm::QueryHistoryMsgs(bool first)
{
    m_firstShow = first;
    KITLOG_APP("query begin: id={0} type={1} farst_time={2}")
        << m_sessionId << m_sessionType << m_earliestTime;
    dvz::MsgLog::QueryMsgAsync(m_sessionId, m_sessionType, kPageSize, m_earliestTime,
        ToWeakCallback(
            [this](int code, const std::string &id, int type, const dvz::QueryMsglogResult &result) {
                KITLOG_APP("query end: id={0} type={1} code={2}") << id << type << code;
                ShowMsgs(std::vector<dvz::IMMessage>(result.msglogs.begin(), result.msglogs.end()));
            }));
}

void SessionForm::RecreateLoadMore(bool allShown)
{
    if (!m_msgList)
        return;
    // ShowMsgs has just inserted its page above the old cell, so that cell now stands in the
    // middle of the messages. It is removed, and a new one is made at the top.
    const int old = RowIndexOf(kLoadMoreCell);
    if (old >= 0) {
        m_rows.erase(m_rows.begin() + old);
        m_msgList->RemoveAt(old);
    }
    ui::Box *cell = ui::GlobalManager::CreateBox(u"session/cell_more_msg.xml");
    if (!cell)
        return;
    cell->SetName(QString::fromLatin1(kLoadMoreCell));
    if (!m_msgList->AddAt(cell, 0)) {
        delete cell;
        return;
    }
    InsertRow(0, Row {kLoadMoreCell, nullptr});
    ui::Control *button = cell->FindSubControl(QStringLiteral("CELL_BTN_LOAD_MORE_MSG"));
    if (!button)
        return;
    if (allShown) {
        button->SetText(u"已显示全部历史消息");
        button->SetEnabled(false);
        return;
    }
    button->AttachClick(ToWeakCallback([this](ui::EventArgs *) {
        // The row goes while its own click runs: later, on the loop.
        kitbase::ThreadManager::PostTask(kitbase::kThreadUI, ToWeakCallback([this] {
            // The row is only hidden here. RecreateLoadMore takes it out of the list and m_rows
            // together when the page has come. Its index is looked up anew, since rows may have
            // moved since the click.
            const int index = RowIndexOf(kLoadMoreCell);
            if (index >= 0 && m_msgList)
                if (ui::Control *row = m_msgList->GetItemIfMade(index))
                    row->SetVisible(false);
            QueryHistoryMsgs(false);
        }));
        return true;
    }));
}

ui::Control *SessionForm::GetLoadMoreButton() const
{
    // Null when there is no load-more cell or when the list has not made its controls yet.
    const int index = RowIndexOf(kLoadMoreCell);
    ui::Control *cell = index >= 0 && m_msgList ? m_msgList->GetItemIfMade(index) : nullptr;
    auto *box = dynamic_cast<ui::Box *>(cell);
    return box ? box->FindSubControl(QStringLiteral("CELL_BTN_LOAD_MORE_MSG")) : nullptr;
}

void SessionForm::ShowMsgs(const std::vector<dvz::IMMessage> &msgs)
{
    if (!m_msgList)
        return;
    // The distance to the bottom does not change when rows are added above, so it can restore the
    // view. With range 1000 and position 100 it is 900; if the page raises the range to 1600, the
    // new position is 1600 - 900 - 50 = 650, which is 50 above the old view at 700.
    const int distance = m_msgList->GetScrollRange() - m_msgList->GetScrollPos();
    const size_t n = msgs.size();
    const std::vector<bool> times = PageTimeLabels(msgs);
    // The page comes newest first, and each message goes in at the top, so the oldest ends up
    // highest: times 300, 200, 100 are shown as 100, 200, 300. The labels are worked out for the
    // whole page beforehand.
    for (size_t i = 0; i < n; ++i)
        AddMsgBubble(msgs[i], true, times[i]);
    // A page with fewer messages than asked for means that the history has no more, so the button
    // is shown disabled.
    RecreateLoadMore(n < static_cast<size_t>(kPageSize));
    if (m_firstShow) {
        m_firstShow = false;
        m_msgList->EndDown();
        // A live message that came before the page has set this time already, and it is kept.
        // Otherwise the first message that is not a notice gives it, being the newest in the page.
        if (n > 0 && m_lastMsgTime == 0) {
            for (const dvz::IMMessage &msg : msgs) {
                if (!IsNoticeMsg(msg)) {
                    m_lastMsgTime = msg.timetag;
                    break;
                }
            }
        }
        if (!IsTeam()) {
            InitReadMark();
            dvz::IMMessage receipt;
            if (GetLastReceiptMsg(receipt)) {
                // Noted before the answer comes, so that GetLastReceiptMsg does not offer the same
                // message again meanwhile.
                m_receiptSentId = receipt.client_msg_id;
                const std::string session = m_sessionId;
                const int64_t time = receipt.timetag;
                dvz::MsgLog::SendReceiptAsync(
                    receipt.ToJsonString(), [session, time](const dvz::MessageStatusChangedResult &result) {
                        KITLOG_APP("mark receipt id:{0} time:{1} rescode:{2}")
                            << session << time << result.rescode;
                    });
            }
        }
    } else {
        // What was in view stays there, the end of the new page showing above it.
        m_msgList->SetScrollPos(m_msgList->GetScrollRange() - distance - 50);
    }
    // The last message is the oldest, so the next page starts from it. An empty page leaves the
    // start unchanged.
    if (n > 0)
        m_earliestTime = msgs[n - 1].timetag;
}

// Fills in what the outgoing messages have in common; callers add content and settings. The new
// client id is the key by which OnSendMsgCallback later finds the row.
dvz::IMMessage SessionForm::PackMsg(int type) const
{
    dvz::IMMessage msg;
    msg.session_type = m_sessionType;
    msg.receiver_accid = m_sessionId;
    msg.sender_accid = LoginManager::GetInstance()->GetAccount();
    msg.readonly_sender_client_type = dvz::kDVZClientTypePCWindows;
    msg.client_msg_id = kitbase::CreateUuid();
    msg.msg_setting.resend_flag = false;
    msg.timetag = NowMs();
    msg.type = type;
    msg.status = dvz::kDVZMsgLogStatusSending;
    return msg;
}

QJsonObject SessionForm::PushPayload() const
{
    return PushPayloadOf(m_sessionType, m_sessionId);
}

void SessionForm::SendMessageJson(const dvz::IMMessage &msg)
{
    dvz::Talk::SendMsg(msg.ToJsonString());
}

void SessionForm::SendText(const std::string &text)
{
    dvz::IMMessage msg = PackMsg(dvz::kDVZMsgTypeText);
    msg.content = text;
    AddSendingMsg(msg);
    msg.msg_setting.push_payload = PushPayload();
    if (IsTeam() && !m_atMembers.empty()) {
        // Each entry pairs the name shown in a mention with the member's account. It counts only
        // if the mention is still in the text with the blank after it: for the name "abc" the text
        // must hold "@abc ". A mention that the user deleted again forces no push.
        for (const auto &member : m_atMembers) {
            if (text.find("@" + member.first + " ") != std::string::npos)
                msg.msg_setting.force_push_ids_list.push_back(member.second);
        }
        if (!msg.msg_setting.force_push_ids_list.empty()) {
            msg.msg_setting.is_force_push = true;
            msg.msg_setting.force_push_content = text;
        }
        // Cleared after the message took them, so that they do not carry over to the next one.
        m_atMembers.clear();
    }
    SendMessageJson(msg);
}

void SessionForm::SendTip(const std::u16string &text)
{
    // A reminder line for everyone in the chat: shown as a notice, no push.
    dvz::IMMessage msg = PackMsg(dvz::kDVZMsgTypeTips);
    msg.content = kitbase::UTF16ToUTF8(text);
    msg.msg_setting.push_enable = false;
    // Marked as sent from the start: a notice has no bubble, so OnSendMsgCallback would pass over
    // it and a sending status would stay.
    msg.status = dvz::kDVZMsgLogStatusSent;
    AddSendingMsg(msg);
    SendMessageJson(msg);
}

void SessionForm::ReSendMsg(dvz::IMMessage msg)
{
    // A local file whose upload failed goes up again before it leaves.
    if (msg.type == dvz::kDVZMsgTypeFile
        && dvz::FileAttach::FromJson(dvz::ParseJsonObject(msg.attach)).ids.empty()
        && !OwnLocalResPath(msg).empty()) {
        SendFile(QString::fromStdString(OwnLocalResPath(msg)).toStdU16String());
        return;
    }
    msg.msg_setting.resend_flag = true;
    msg.status = dvz::kDVZMsgLogStatusSending;
    msg.timetag = NowMs();
    // The message keeps its client id, so its old row must be gone by now, or AddMsgBubble would
    // turn it away as a repeat. OnListNotify removes that row before it calls this method.
    AddSendingMsg(msg);
    SendMessageJson(msg);
}

void SessionForm::OnSendMsgCallback(const std::string &clientId, int code, int64_t serverTime)
{
    auto entry = m_idMap.find(clientId);
    // The row may have been removed while the message was on its way, and a notice has no status
    // to show; both are ignored.
    if (entry == m_idMap.end() || !entry->second.bubble)
        return;
    dvz::IMMessage &msg = entry->second.data->msg;
    switch (code) {
    case dvz::kDVZResSuccess:
        msg.status = dvz::kDVZMsgLogStatusSent;
        // The server's time replaces the local one set when the message was made. The row keeps
        // its place in the list.
        msg.timetag = serverTime;
        break;
    case 10404:
        msg.status = dvz::kDVZMsgLogStatusSendFailed;
        break;
    case 10200:
        msg.status = dvz::kDVZMsgLogStatusSendCancel;
        break;
    // A code not listed above counts as a failed send as well, but is logged.
    default:
        msg.status = dvz::kDVZMsgLogStatusSendFailed;
        KITLOG_WAR("unknown send msg callback code {0}") << code;
        break;
    }
    RefreshRow(clientId);
}

bool SessionForm::GetLastReceiptMsg(dvz::IMMessage &msg) const
{
    // Looks from the bottom for the newest incoming message that is not a notice. If its receipt
    // was already asked for or sent, the answer is false at once, without trying older messages.
    for (auto it = m_rows.rbegin(); it != m_rows.rend(); ++it) {
        const std::shared_ptr<MsgRowData> &data = it->data;
        if (!data || ShowsNoticeCell(data->msg) || IsOwnOutgoing(data->msg))
            continue;
        // The SDK learns of a receipt only when its answer comes: one asked
        // already is not asked again meanwhile (activation and a shown page
        // may both want it).
        if (data->msg.client_msg_id == m_receiptSentId || dvz::MsgLog::QueryReceiptSent(data->msg))
            return false;
        msg = data->msg;
        return true;
    }
    return false;
}

void SessionForm::SendReceipt(bool checkForeground)
{
    if (IsTeam())
        return;
    // With the check on, the newest message must be in sight: the window in front and the list at
    // its end. Otherwise it is only noted that a receipt is due.
    if (checkForeground && (!IsInFront() || !m_msgList || !m_msgList->IsAtEnd())) {
        m_receiptPending = true;
        return;
    }
    dvz::IMMessage msg;
    if (!GetLastReceiptMsg(msg))
        return;
    m_receiptPending = false;
    m_receiptSentId = msg.client_msg_id;
    const std::string session = m_sessionId;
    const int64_t time = msg.timetag;
    // The callback captures copies and not the form, so it can still log the result after the
    // window has closed.
    dvz::MsgLog::SendReceiptAsync(
        msg.ToJsonString(), [session, time](const dvz::MessageStatusChangedResult &result) {
            KITLOG_APP("mark receipt id:{0} time:{1} rescode:{2}") << session << time << result.rescode;
        });
}

// Puts the read mark on the newest own message whose stored status is already read. The search
// stops at the first hit, so older read messages get no mark, and a mark that is already set stays
// where it is.
void SessionForm::InitReadMark()
{
    if (!m_readMarkId.empty())
        return;
    for (auto it = m_rows.rbegin(); it != m_rows.rend(); ++it) {
        const std::shared_ptr<MsgRowData> &data = it->data;
        if (!data || ShowsNoticeCell(data->msg) || !IsOwnOutgoing(data->msg))
            continue;
        if (data->msg.status != dvz::kDVZMsgLogStatusReceipt)
            continue;
        data->readMark = true;
        m_readMarkId = it->id;
        RefreshRow(m_readMarkId);
        return;
    }
}

void SessionForm::UpdateReadMark()
{
    if (!m_readMarkId.empty()) {
        auto entry = m_idMap.find(m_readMarkId);
        if (entry != m_idMap.end() && entry->second.data) {
            // The old row goes back to sent before the search, even if the search then finds the
            // same message and marks it again. This keeps the mark to a single row.
            entry->second.data->msg.status = dvz::kDVZMsgLogStatusSent;
            entry->second.data->readMark = false;
            RefreshRow(m_readMarkId);
        }
        m_readMarkId.clear();
    }
    for (auto it = m_rows.rbegin(); it != m_rows.rend(); ++it) {
        const std::shared_ptr<MsgRowData> &data = it->data;
        if (!data || ShowsNoticeCell(data->msg) || !IsOwnOutgoing(data->msg))
            continue;
        // Unlike InitReadMark, this asks the SDK instead of relying on the row's stored status,
        // and writes the result into the row below.
        if (!dvz::MsgLog::QueryMessageBeReaded(data->msg))
            continue;
        data->msg.status = dvz::kDVZMsgLogStatusReceipt;
        data->readMark = true;
        m_readMarkId = it->id;
        RefreshRow(m_readMarkId);
        return;
    }
}

std::u16string SessionForm::GetRecallNotifyText(const std::string &account, const std::string &nick) const
{
    if (LoginManager::GetInstance()->IsSelf(account))
        return u"我撤回了一条消息";
    if (!IsTeam())
        return u"对方撤回了一条消息";
    // In a team the name comes from the first source that is not empty: the nick sent with the
    // recall, the member's nick, the user's name and finally the account itself.
    std::u16string name = kitbase::UTF8ToUTF16(nick);
    if (name.empty()) {
        name = kitbase::UTF8ToUTF16(MemberNick(account));
    }
    if (name.empty())
        name = UserService::GetInstance()->GetUserName(account, false, false);
    if (name.empty())
        name = kitbase::UTF8ToUTF16(account);
    return name + u" 撤回了一条消息";
}

void SessionForm::OnRecallMsg(int code, const dvz::RecallMsgNotify &notify)
{
    if (code != dvz::kDVZResSuccess) {
        ShowMsgBox(GetHWND(), u"撤销失败！发送时间已超过2分钟", MsgBoxResultCallback(), u"提示", u"确定",
            std::u16string());
        return;
    }
    // The same recall may be reported by the call and by the SDK's handler.
    if (!notify.msg_id.empty() && !m_recalled.insert(notify.msg_id).second)
        return;
    const bool atEnd = m_msgList && m_msgList->IsAtEnd();
    RemoveMsgItem(notify.msg_id);
    if (atEnd && m_msgList)
        m_msgList->EndDown(false);
    const int64_t time = notify.msglog_timetag;
    // Looked up after the removal, so that the notice takes the place of the recalled message.
    // With rows at 100, 200 and 300 and the middle one recalled, time 200 now finds the row at
    // 300, index 1, which is the gap.
    const int index = FindInsertIndex(time);
    dvz::IMMessage notice;
    notice.session_type = m_sessionType;
    notice.receiver_accid = m_sessionId;
    notice.sender_accid = notify.from_id;
    notice.timetag = time;
    notice.type = dvz::kDVZMsgTypeText;
    notice.status = dvz::kDVZMsgLogStatusSent;
    notice.client_msg_id = kitbase::CreateUuid();
    notice.content = kitbase::UTF16ToUTF8(GetRecallNotifyText(notify.from_id, notify.from_nick));
    notice.msg_setting.need_badge = false;
    // The type is plain text; the comment in the attachment is what sets the notice apart from a
    // typed message.
    notice.attach
        = dvz::ToJsonText(QJsonObject {{QStringLiteral("comment"), QStringLiteral("is_recall_notification")},
            {QStringLiteral("notify_from"), QString::fromStdString(notify.from_id)},
            {QStringLiteral("from_nick"), QString::fromStdString(notify.from_nick)}});
    // The notice goes to the message log first, and its row is added only when that worked.
    // Position and scroll state travel along, because the answer comes later.
    dvz::MsgLog::InsertMsglogAsync(m_sessionId, notice, true,
        ToWeakCallback([this, notice, index, atEnd](int result, const std::string &) {
            WriteMsglogCallback(result, notice, index, atEnd);
        }));
}

void SessionForm::WriteMsglogCallback(int code, const dvz::IMMessage &notice, int index, bool atEnd)
{
    if (code != dvz::kDVZResSuccess || !m_msgList) {
        KITLOG_APP(
            "SessionBox::WriteMsglogCallback Faild: code:{0} index:{1} msg_id:{2} sender:{3} reveiver:{4}")
            << code << index << notice.client_msg_id << notice.sender_accid << notice.receiver_accid;
        return;
    }
    auto data = std::make_shared<MsgRowData>();
    data->msg = notice;
    data->sessionId = m_sessionId;
    data->sessionType = m_sessionType;
    // Rows may have gone while the log was written, so an index beyond the end is brought back to
    // it: index 5 with 3 rows becomes 3.
    const int at
        = index < 0 || index > static_cast<int>(m_rows.size()) ? static_cast<int>(m_rows.size()) : index;
    if (!AddMsgRow(m_msgList, data, at)) {
        KITLOG_APP("SessionBox::WriteMsglogCallback Add faild: code:{0} index:{1} msg_id:{2} sender:{3} "
                   "reveiver:{4}")
            << code << index << notice.client_msg_id << notice.sender_accid << notice.receiver_accid;
        return;
    }
    // As in AddMsgBubble, a recall notice stays out of m_idMap; it is still found by id through
    // m_rows.
    InsertRow(at, Row {notice.client_msg_id, data});
    if (atEnd)
        m_msgList->EndDown(false);
}

bool SessionForm::OnListNotify(ui::EventArgs *args)
{
    auto *bubble = dynamic_cast<MsgBubbleItem *>(args->pSender);
    if (!bubble)
        return false;
    // A local copy is needed, because resending and deleting remove the row first and use the
    // message afterwards.
    const dvz::IMMessage msg = bubble->GetMessage();
    switch (static_cast<int>(args->wParam)) {
    case kBubbleResend:
        RemoveMsgItem(msg.client_msg_id);
        ReSendMsg(msg);
        return true;
    case kBubbleReload:
        bubble->FetchResource();
        return true;
    case kBubbleDelete:
        RemoveMsgItem(msg.client_msg_id);
        dvz::MsgLog::DeleteAsync(m_sessionId, m_sessionType, msg.client_msg_id);
        return true;
    case kBubbleRetweet:
        StartForward(msg);
        return true;
    case kBubbleRetsave:
        // Only pictures are copied to the cloud; for other types the action counts as handled
        // without doing anything.
        if (msg.type == dvz::kDVZMsgTypeImage) {
            const dvz::FileAttach attach = dvz::FileAttach::FromJson(dvz::ParseJsonObject(msg.attach));
            SessionManager::GetInstance()->CopyToCloudViaHost(
                attach.name, attach.ids, attach.url, attach.size);
        }
        return true;
    case kBubbleRecall:
        // No notify text of our own travels with a recall.
        dvz::Talk::RecallMsg(msg, std::string(),
            ToWeakCallback([this, msg](int code, const std::list<dvz::RecallMsgNotify> &notifies) {
                // After a failure, or a success that reports no recall, a notify is built from the
                // message itself. OnRecallMsg can then show the failure or still replace the row
                // with a notice.
                if (code != dvz::kDVZResSuccess || notifies.empty()) {
                    dvz::RecallMsgNotify own;
                    own.from_id = msg.sender_accid;
                    own.msg_id = msg.client_msg_id;
                    own.msglog_timetag = msg.timetag;
                    OnRecallMsg(code, own);
                    return;
                }
                for (const dvz::RecallMsgNotify &notify : notifies)
                    OnRecallMsg(code, notify);
            }));
        return true;
    default:
        return false;
    }
}

std::vector<std::string> SessionForm::GetRowIds() const
{
    // The ids are in display order and include the fixed ids of the typing and load-more cells.
    std::vector<std::string> ids;
    for (const Row &row : m_rows)
        ids.push_back(row.id);
    return ids;
}

const MsgRowData *SessionForm::FindMsg(const std::string &clientId) const
{
    const int index = RowIndexOf(clientId);
    // Null for an unknown id and also for a cell without message data. The row shares ownership of
    // the data, so the pointer must not be kept after the row may have gone.
    return index >= 0 ? m_rows[index].data.get() : nullptr;
}

} // namespace dvz_comp
