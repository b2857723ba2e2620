/*
 * Keeps a paged list of notification rows and passes name changes on to them. InitWindow finds the
 * list, registers for user and team changes, and loads the first page through GetMoreCustomMsg,
 * which the "more" button calls again for each older page. MakeRow creates the rows for both
 * stored and newly received messages. The time and serial of the last stored row read form the
 * cursor for the next query.
 */
#include <im/gui/team_info/team_event_form.h>

#include <app/imhost/imframe/util/windows_manager.h>
#include <im/callback/team/sysmsg_callback.h>
#include <im/gui/team_info/custom_msg_bubble.h>
#include <im/module/msglog/msg_extend_db.h>
#include <im/module/service/team_service.h>
#include <im/module/service/user_service.h>
#include <platform/ui/scrollablebox.h>

namespace dvz_comp {

namespace {
    constexpr char16_t kMoreButton[] = u"btn_more_custom";
} // namespace

TeamEventForm *FindTeamEventForm()
{
    return dynamic_cast<TeamEventForm *>(
        WindowsManager::GetInstance()->GetWindow(TeamEventForm::kClassName, TeamEventForm::kClassName));
}

TeamEventForm *ShowTeamEventForm()
{
    if (TeamEventForm *form = FindTeamEventForm()) {
        form->ActivateWindow();
        return form;
    }
    auto *form = new TeamEventForm;
    if (!form->Create(nullptr, TeamEventForm::kClassName, ui::UI_WNDSTYLE_FRAME, 0, true)) {
        // The IM windows are closing.
        delete form;
        // Callers must expect null here, as the form has already been deleted.
        return nullptr;
    }
    form->CenterWindow();
    form->ShowWindow(true, true);
    return form;
}

TeamEventForm::~TeamEventForm()
{
    // Removes the registrations made in InitWindow, so the services keep no callbacks of a
    // destroyed window.
    for (const UnregisterCallback &unregister : m_unregister)
        unregister();
}

void TeamEventForm::InitWindow()
{
    SetWindowText(u"系统通知");
    m_customList = dynamic_cast<ui::ListBox *>(FindControl(u"custom_list"));
    if (ui::Control *more = FindControl(kMoreButton))
        more->AttachClick(ToWeakCallback([this](ui::EventArgs *) {
            GetMoreCustomMsg();
            return true;
        }));
    m_unregister.push_back(UserService::GetInstance()->RegUserInfoChange(
        ToWeakCallback([this](const std::list<dvz::UserNameCard> &cards) { OnUserInfoChange(cards); })));
    m_unregister.push_back(TeamService::GetInstance()->RegChangeTeamInfo(
        ToWeakCallback([this](const dvz::TeamInfo &info) { OnTeamInfoChange(info); })));
    // Must come after the list lookup: without m_customList MakeRow adds nothing, yet the cursor
    // would still move past the page.
    GetMoreCustomMsg();
}

CustomMsgBubble *TeamEventForm::MakeRow(const dvz::SysMessage &msg, int index)
{
    if (!m_customList)
        return nullptr;
    // Filled before it joins the list, so the list sizes it by its text.
    auto *row = new CustomMsgBubble;
    dvz::IMMessage converted;
    CustomSysmsgToIMMessage(msg, converted);
    row->InitControl(converted);
    // The list owns the row once AddAt succeeds; a refused row is deleted here.
    if (!m_customList->AddAt(row, index)) {
        delete row;
        return nullptr;
    }
    return row;
}

void TeamEventForm::GetMoreCustomMsg()
{
    const std::list<MsgExDB::CustomRow> rows = MsgExDB::GetInstance()->QueryMsgData(m_lastTime, m_lastSerial);
    for (const MsgExDB::CustomRow &row : rows) {
        MakeRow(row.msg, RowCount());
        // Each row moves the cursor, even if it could not be shown, so the next query does not
        // return it again. An empty page leaves the cursor where it was.
        m_lastTime = row.msg.timetag;
        m_lastSerial = row.serial;
    }
    // A full page only suggests that more exist: with exactly two full pages stored, the button
    // stays after the second, and a third, empty query hides it.
    m_hasMore = rows.size() >= static_cast<size_t>(MsgExDB::kPageSize);
    ShowMoreButton();
}

void TeamEventForm::AddCustomMsg(const dvz::SysMessage &msg)
{
    // The paging cursor stays put, since it marks the oldest row loaded and this one goes on top.
    MakeRow(msg, 0);
}

void TeamEventForm::ShowMoreButton()
{
    if (ui::Control *more = FindControl(kMoreButton))
        more->SetVisible(m_hasMore);
}

int TeamEventForm::RowCount() const
{
    return m_customList ? m_customList->GetCount() : 0;
}

CustomMsgBubble *TeamEventForm::RowAt(int index) const
{
    return m_customList ? dynamic_cast<CustomMsgBubble *>(m_customList->GetItemAt(index)) : nullptr;
}

void TeamEventForm::OnUserInfoChange(const std::list<dvz::UserNameCard> &cards)
{
    for (int i = 0; i < RowCount(); ++i) {
        // An element that is not a CustomMsgBubble gives null and is skipped; a row itself ignores
        // accounts other than its sender's.
        if (CustomMsgBubble *row = RowAt(i))
            for (const dvz::UserNameCard &card : cards)
                row->OnUserInfoChange(card.accid);
    }
}

void TeamEventForm::OnTeamInfoChange(const dvz::TeamInfo &info)
{
    for (int i = 0; i < RowCount(); ++i) {
        if (CustomMsgBubble *row = RowAt(i))
            row->OnTeamNameChange(info);
    }
}

} // namespace dvz_comp
