/*
 * Shows a chat's stored messages page by page in one shared window. ShowMsgRecordForm finds or
 * creates the window and RefreshRecord resets it for a session; QueryMsg then asks for a page,
 * OnQueryMsg takes the answer and ShowMsgs puts the rows on top. Scrolling to the top starts the
 * next round from m_lastTime. m_rows mirrors the list row for row, with a null entry for the
 * loading cell, so both must change together. m_generation marks which visit to a session an
 * answer belongs to.
 */
#include <im/gui/session/msg_record_form.h>

#include <app/imhost/callback/login/login_manager.h>
#include <app/imhost/imframe/util/windows_manager.h>
#include <im/callback/audio/audio_manager.h>
#include <im/gui/session/session_util.h>
#include <im/module/msglog/service_lookups.h>
#include <im/module/service/team_service.h>
#include <im/module/service/user_service.h>
#include <platform/kitbase/logger.h>
#include <platform/kitbase/stringutil.h>
#include <platform/sdk/wrapper/dvztalk.h>
#include <platform/sdk/wrapper/dvzteam.h>
#include <platform/ui/box.h>
#include <platform/ui/globalmanager.h>
#include <platform/ui/label.h>
#include <platform/ui/scrollablebox.h>

#include <QWidget>

namespace dvz_comp {

namespace {
    const char kLoadingCell[] = "LoadingOnlineMsg";
    const std::string kRecordSession = "MsgRecordForm";
} // namespace

MsgRecordForm *ShowMsgRecordForm(const std::string &sessionId, int sessionType)
{
    WindowsManager *windows = WindowsManager::GetInstance();
    auto *form = dynamic_cast<MsgRecordForm *>(
        windows->GetWindow(MsgRecordForm::kClassName, MsgRecordForm::kClassName));
    if (form) {
        form->ActivateWindow();
    } else {
        form = new MsgRecordForm;
        if (!form->Create(nullptr, MsgRecordForm::kClassName, ui::UI_WNDSTYLE_FRAME, 0, true)) {
            delete form;
            return nullptr;
        }
        form->CenterWindow();
        form->ShowWindow(true, true);
    }
    // RefreshRecord needs the title and list that InitWindow looks up, so the window must exist by
    // now.
    form->RefreshRecord(sessionId, sessionType);
    return form;
}

MsgRecordForm::~MsgRecordForm()
{
    for (const UnregisterCallback &unregister : m_unregister)
        unregister();
    AudioManager::GetInstance()->StopPlayAudio(kRecordSession);
}

void MsgRecordForm::InitWindow()
{
    SetWindowText(u"消息记录");
    m_title = dynamic_cast<ui::Label *>(FindControl(u"title"));
    m_maxRestore = FindControl(u"btn_max_restore");
    m_msgList = dynamic_cast<ui::ListBox *>(FindControl(u"msg_list"));
    Q_ASSERT_X(m_title && m_maxRestore && m_msgList, "MsgRecordForm", "the msg_record skin lacks a control");
    m_maxRestore->AttachClick(ToWeakCallback([this](ui::EventArgs *) {
        ToggleMaximized(GetHWND());
        return true;
    }));
    // The peer's name may come after the window opened.
    m_unregister.push_back(UserService::GetInstance()->RegUserInfoChange(
        ToWeakCallback([this](const std::list<dvz::UserNameCard> &cards) {
            for (const dvz::UserNameCard &card : cards) {
                if (card.accid == m_sessionId && m_sessionType != dvz::kDVZSessionTypeTeam)
                    RefreshTitle();
            }
        })));
    m_msgList->AttachEvent(ui::kEventScrollChange, ToWeakCallback([this](ui::EventArgs *) {
        OnScrollChange();
        return true;
    }));
}

void MsgRecordForm::RefreshRecord(const std::string &sessionId, int sessionType)
{
    if (sessionId == m_sessionId)
        return;
    m_sessionId = sessionId;
    m_sessionType = sessionType;
    m_firstPage = true;
    m_lastTime = 0;
    m_lastServerId = 0;
    m_hasMore = true;
    // An answer still on its way is dropped by its generation and so cannot clear this flag; left
    // true, it would block paging in the new session.
    m_loading = false;
    // Session ids alone cannot tell visits apart: chat A asks in generation 1, B makes it 2 and A
    // again makes it 3, so A's first answer no longer matches.
    ++m_generation;
    RefreshTitle();
    // Another chat's rows go.
    if (m_msgList->GetCount() > 0)
        m_msgList->RemoveAll();
    m_rows.clear();
    m_shownIds.clear();
    m_members.clear();
    AudioManager::GetInstance()->StopPlayAudio(kRecordSession);
    if (sessionType != dvz::kDVZSessionTypeTeam) {
        QueryMsg();
    } else {
        // Members come before messages, because MakeRow copies the sender's team nick into the row
        // once, while making it.
        const int generation = m_generation;
        dvz::Team::QueryTeamMembersAsync(sessionId, false,
            ToWeakCallback(
                [this, generation](const std::string &, int, const std::list<dvz::TeamMemberProperty> &list) {
                    if (generation != m_generation)
                        return;
                    m_members.clear();
                    for (const dvz::TeamMemberProperty &member : list)
                        m_members[member.accid] = member;
                    QueryMsg();
                }));
    }
    // Made while the first page is asked for (its answer comes through the
    // event loop): that page is then only filled.
    PrepareMsgRows(m_msgList, m_sessionId, m_sessionType, kPageSize);
}

void MsgRecordForm::RefreshTitle()
{
    const std::u16string title = m_sessionType == dvz::kDVZSessionTypeTeam
        ? TeamService::GetInstance()->GetTeamName(m_sessionId)
        : ServiceLookups::Get().UserName(m_sessionId, true, true);
    m_title->SetText(title);
    SetWindowText(title);
}

void MsgRecordForm::QueryMsg()
{
    m_loading = true;
    KITLOG_APP("query online msg begin: id={0} type={1} last_time={2} last_server_id={3}")
        << m_sessionId << m_sessionType << m_lastTime << m_lastServerId;
    const int generation = m_generation;
    dvz::MsgLog::QueryMsgAsync(m_sessionId, m_sessionType, kPageSize, m_lastTime,
        ToWeakCallback([this, generation](
                           int code, const std::string &id, int type, const dvz::QueryMsglogResult &result) {
            // Asked before the window switched sessions (and maybe back): stale.
            if (generation == m_generation)
                OnQueryMsg(code, id, type, result);
            else
                KITLOG_APP("query online msg dropped: id={0}") << id;
        }));
}

void MsgRecordForm::OnQueryMsg(
    int code, const std::string &sessionId, int sessionType, const dvz::QueryMsglogResult &result)
{
    KITLOG_APP("query online msg end: code={0} id={1} type={2} count={3}")
        << code << sessionId << sessionType << result.msglogs.size();
    if (sessionId != m_sessionId || sessionType != m_sessionType)
        return;
    // Cleared before ShowMsgs, which may ask for a further page and set it again.
    m_loading = false;
    if (code != dvz::kDVZResSuccess) {
        // m_lastTime and m_hasMore stay as they were, so scrolling to the top tries the same page
        // again.
        ShowLoadingCell(false);
        return;
    }
    ShowMsgs(std::vector<dvz::IMMessage>(result.msglogs.begin(), result.msglogs.end()));
    // A page of 20 may have older messages behind it; 19 or fewer mean the end of the history.
    if (result.msglogs.size() < size_t(kPageSize))
        m_hasMore = false;
}

bool MsgRecordForm::MakeRow(const dvz::IMMessage &msg, bool showTime, ui::VirtualRow &row)
{
    if (msg.client_msg_id.empty()) {
        KITLOG_WAR("msg id empty");
        return false;
    }
    // Pages are asked for by time alone, so a message could come back on the next page; its id
    // keeps it from being shown twice.
    if (m_shownIds.count(msg.client_msg_id)) {
        KITLOG_WAR("repeat msg: {0}") << msg.client_msg_id;
        return false;
    }
    auto data = std::make_shared<MsgRowData>();
    data->msg = msg;
    // Voice played here is reported to this window, not to the chat.
    data->sessionId = kRecordSession;
    data->sessionType = m_sessionType;
    data->showTime = showTime;
    data->readOnly = true;
    const auto member = m_members.find(msg.sender_accid);
    if (member != m_members.end())
        data->senderNick = member->second.nick;
    if (!MakeMsgRow(data, row))
        return false;
    // Noted after MakeMsgRow succeeded, so a kind without a row leaves no id or entry behind. The
    // entry goes to the end of m_rows; ShowMsgs moves it to its place.
    m_shownIds.insert(msg.client_msg_id);
    m_rows.push_back(std::move(data));
    return true;
}

void MsgRecordForm::ShowMsgs(const std::vector<dvz::IMMessage> &msgs)
{
    // Measured with the loading cell still there, so the rows in view do not
    // move when it goes.
    const int distance = m_msgList->GetScrollRange() - m_msgList->GetScrollPos();
    // For example, range 900 at position 0 with a loading cell of 40 gives distance 900. Without
    // the cell and with a page of 800 above, the range is 1660 and the position becomes 760, so
    // the old first row, now at 800, is again 40 below the top edge.
    ShowLoadingCell(false);
    const std::vector<bool> times = PageTimeLabels(msgs);
    // Made oldest first, the page goes above the rows shown in one step.
    std::vector<ui::VirtualRow> page;
    std::vector<std::shared_ptr<MsgRowData>> pageRows;
    const size_t before = m_rows.size();
    for (size_t i = msgs.size(); i-- > 0;) {
        ui::VirtualRow row;
        if (MakeRow(msgs[i], times[i], row))
            page.push_back(std::move(row));
    }
    // MakeRow appended this page behind the entries made earlier. With 20 rows before and 18 new
    // ones, entries 20 to 37 are cut off the end and put in front, matching the list's order.
    pageRows.assign(m_rows.begin() + long(before), m_rows.end());
    m_rows.resize(before);
    m_rows.insert(m_rows.begin(), pageRows.begin(), pageRows.end());
    if (!page.empty())
        m_msgList->AddVirtualRowsAt(std::move(page), 0);
    if (m_firstPage) {
        m_firstPage = false;
        m_msgList->EndDown();
    } else {
        // The rows seen before stay where they were.
        m_msgList->SetScrollPos(m_msgList->GetScrollRange() - distance);
    }
    // Moves on by the last message received, even when it made no row; otherwise a page without
    // rows would be asked for again and again.
    if (!msgs.empty()) {
        m_lastTime = msgs.back().timetag;
        m_lastServerId = msgs.back().readonly_server_id;
    }
    // A page of kinds without rows would leave nothing to scroll: ask on.
    if (m_rows.size() < size_t(kPageSize) && msgs.size() >= size_t(kPageSize))
        QueryMsg();
}

void MsgRecordForm::ShowLoadingCell(bool show)
{
    // A null first entry is the loading cell. It goes before another is added, so there is at most
    // one.
    if (!m_rows.empty() && !m_rows.front()) {
        m_rows.erase(m_rows.begin());
        m_msgList->RemoveAt(0);
    }
    if (!show)
        return;
    ui::Box *cell = ui::GlobalManager::CreateBox(u"session/loading_online_msg.xml");
    if (!cell)
        return;
    cell->SetName(QString::fromLatin1(kLoadingCell));
    if (!m_msgList->AddAt(cell, 0)) {
        delete cell;
        return;
    }
    m_rows.insert(m_rows.begin(), nullptr);
}

void MsgRecordForm::OnScrollChange()
{
    if (m_msgList->GetScrollPos() > 10 || !m_hasMore || m_loading)
        return;
    // Set before the list changes, so that scroll events raised by the new cell or by ScrollHome
    // stop at the check above.
    m_loading = true;
    ShowLoadingCell(true);
    m_msgList->ScrollHome();
    QueryMsg();
}

std::vector<std::string> MsgRecordForm::ShownIds() const
{
    std::vector<std::string> ids;
    for (const auto &row : m_rows) {
        if (row)
            ids.push_back(row->msg.client_msg_id);
    }
    return ids;
}

int MsgRecordForm::RowIndexOf(const std::string &clientId) const
{
    // The index is also the list's row index, since the loading cell has its entry in m_rows too;
    // -1 means not shown.
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i] && m_rows[i]->msg.client_msg_id == clientId)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace dvz_comp
