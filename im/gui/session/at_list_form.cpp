#include <im/gui/session/at_list_form.h>

#include <app/imhost/callback/login/login_manager.h>
#include <im/module/service/photo_service.h>
#include <im/module/service/pinyin_table.h>
#include <im/module/service/team_service.h>
#include <im/module/service/user_service.h>
#include <platform/kitbase/stringutil.h>
#include <platform/kitbase/threadmanager.h>
#include <platform/ui/globalmanager.h>
#include <platform/ui/label.h>
#include <platform/ui/windowbuilder.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace dvz_comp {

namespace {

    const QString kRowKind = QStringLiteral("at_list_item");

    void SetForms(const std::u16string &text, std::string &plain, std::string &full, std::string &initials)
    {
        plain = kitbase::UTF16ToUTF8(text);
        full = AsciiLower(PinyinTable::GetInstance()->ToFullPinyin(text));
        initials = AsciiLower(PinyinTable::GetInstance()->ToPinyinInitials(text));
    }

} // namespace

void AtListEntry::SetAlias(const std::u16string &text)
{
    SetForms(text, alias, aliasFull, aliasInitials);
}

void AtListEntry::SetTeamCard(const std::u16string &text)
{
    SetForms(text, card, cardFull, cardInitials);
}

void AtListEntry::SetNickName(const std::u16string &text)
{
    SetForms(text, name, nameFull, nameInitials);
}

std::u16string AtListEntry::ShownName() const
{
    for (const std::string *text : {&alias, &card, &name}) {
        if (!text->empty())
            return kitbase::UTF8ToUTF16(*text);
    }
    return kitbase::UTF8ToUTF16(account);
}

bool AtListEntry::Match(const std::string &key) const
{
    for (const std::string *text : {&alias, &aliasFull, &aliasInitials, &card, &cardFull, &cardInitials,
             &name, &nameFull, &nameInitials, &account}) {
        if (!text->empty() && text->find(key) != std::string::npos)
            return true;
    }
    return false;
}

AtListItem::AtListItem(bool recentCopy)
{
    SetFixedHeight(32, false);
    SetUTF8DataID(kDataId);
    // The selected row is the one Return picks: it stands out.
    SetAttribute(QStringLiteral("selectedbkcolor"), QStringLiteral("#FFD9ECFF"));
    SetAttribute(QStringLiteral("hotbkcolor"), QStringLiteral("#FFF0F7FE"));
    if (recentCopy)
        SetName(QStringLiteral("last_five"));
}

bool AtListItem::LoadLayout()
{
    return ui::WindowBuilder::Create(ui::GlobalManager::GetResFullPath(
                                         QString(), QStringLiteral("session/at_list/at_list_item.xml")),
               {}, nullptr, this)
        != nullptr;
}

void AtListItem::InitControl()
{
    m_icon = FindSubControl(u"user_icon");
    m_name = dynamic_cast<ui::Label *>(FindSubControl(u"user_name"));
}

void AtListItem::Fill(const std::shared_ptr<AtListEntry> &entry)
{
    m_entry = entry;
    ForgetLayout();
    if (!entry)
        return;
    // A recent speaker's copy is never found by the account: the main row is.
    SetName(entry->recentCopy ? QStringLiteral("last_five") : QString::fromStdString(entry->account));
    if (m_name)
        m_name->SetText(entry->ShownName());
    if (entry->icon.empty())
        entry->icon = PhotoService::GetInstance()->GetUserPhoto(entry->account);
    SetIcon(entry->icon);
}

void AtListItem::SetUserID(const std::string &account)
{
    if (!m_entry)
        m_entry = std::make_shared<AtListEntry>();
    m_entry->account = account;
    if (!m_entry->recentCopy)
        SetName(QString::fromStdString(account));
}

std::string AtListItem::GetUserID() const
{
    return m_entry ? m_entry->account : std::string();
}

void AtListItem::SetIcon(const std::u16string &path)
{
    if (m_icon)
        m_icon->SetBkImage(QString::fromStdU16String(path));
}

std::u16string AtListItem::GetShownName() const
{
    return m_name ? m_name->GetText() : std::u16string();
}

AtlistForm::AtlistForm(const std::string &sessionId, const SelectCallback &callback)
    : m_sessionId(sessionId)
    , m_callback(callback)
{
}

AtlistForm::~AtlistForm()
{
    for (const UnregisterCallback &unregister : m_unregister)
        unregister();
}

std::u16string AtlistForm::WindowId() const
{
    return kitbase::UTF8ToUTF16(m_sessionId);
}

void AtlistForm::InitWindow()
{
    m_list = dynamic_cast<ui::ListBox *>(FindControl(u"team_list_box"));
    if (m_list) {
        for (const ui::EventType type : {ui::kEventClick, ui::kEventReturn})
            m_list->AttachBubbledEvent(
                type, ToWeakCallback([this](ui::EventArgs *args) { return OnRowPicked(args); }));
    }
    RegisterNotifications();
}

ui::LRESULT AtlistForm::OnClose(ui::UINT, ui::WPARAM, ui::LPARAM, ui::BOOL &handled)
{
    // The picker lives as long as its chat window: a close only hides it.
    ShowWindow(false, false);
    handled = true;
    return 0;
}

void AtlistForm::RegisterNotifications()
{
    UserService *users = UserService::GetInstance();
    m_unregister.push_back(users->RegUserInfoChange(
        ToWeakCallback([this](const std::list<dvz::UserNameCard> &cards) { OnNameCardsChanged(cards); })));
    m_unregister.push_back(users->RegFriendListChange(
        ToWeakCallback([this](FriendChangeType, const std::string &account) { OnFriendChanged(account); })));
    m_unregister.push_back(PhotoService::GetInstance()->RegPhotoReady(
        ToWeakCallback([this](PhotoType type, const std::string &account, const std::u16string &path) {
            OnPhotoReady(type, account, path);
        })));
    TeamService *teams = TeamService::GetInstance();
    m_unregister.push_back(teams->RegChangeTeamMember(ToWeakCallback(
        [this](const std::string &key, const std::string &card) { OnMemberCardChanged(key, card); })));
    m_unregister.push_back(teams->RegAddTeamMember(
        ToWeakCallback([this](const std::string &tid, const dvz::TeamMemberProperty &member) {
            OnMemberAdded(tid, member);
        })));
    m_unregister.push_back(teams->RegRemoveTeamMember(ToWeakCallback(
        [this](const std::string &tid, const std::string &account) { OnMemberRemoved(tid, account); })));
}

std::shared_ptr<AtListEntry> AtlistForm::MakeEntry(const std::string &account, bool recentCopy) const
{
    auto entry = std::make_shared<AtListEntry>();
    entry->account = account;
    entry->recentCopy = recentCopy;
    UserService *users = UserService::GetInstance();
    const std::u16string alias = users->GetFriendAlias(account);
    if (!alias.empty())
        entry->SetAlias(alias);
    auto member = m_members.find(account);
    if (member != m_members.end() && !member->second.nick.empty())
        entry->SetTeamCard(kitbase::UTF8ToUTF16(member->second.nick));
    FillUserName(*entry);
    return entry;
}

bool AtlistForm::FillUserName(AtListEntry &entry) const
{
    // The chat window asks for missing name cards; until one is here the
    // service answers with the account, which is no name.
    const std::u16string name = UserService::GetInstance()->GetUserName(entry.account, false, false);
    if (name.empty() || name == kitbase::UTF8ToUTF16(entry.account))
        return false;
    entry.SetNickName(name);
    return true;
}

void AtlistForm::FillMissingNames()
{
    // A walk over every member per key costs more than the key's search: it
    // is done only when a name may have come since the last one.
    const uint64_t generation = UserService::GetNamesGeneration();
    if (generation == m_namesRead)
        return;
    m_namesRead = generation;
    for (auto &entry : m_entries) {
        if (entry.second->name.empty())
            FillUserName(*entry.second);
    }
}

std::u16string AtlistForm::DisplayName(const std::string &account) const
{
    auto entry = m_entries.find(account);
    return entry != m_entries.end() ? entry->second->ShownName() : kitbase::UTF8ToUTF16(account);
}

void AtlistForm::InitTeamMembers(const std::map<std::string, dvz::TeamMemberProperty> &members)
{
    m_recent.clear();
    m_recentEntries.clear();
    m_entries.clear();
    m_members = members;
    m_members.erase(LoginManager::GetInstance()->GetAccount());
    m_namesRead = UserService::GetNamesGeneration();
    for (const auto &member : m_members)
        m_entries.emplace_hint(m_entries.end(), member.first, MakeEntry(member.first, false));
    Rebuild();
}

void AtlistForm::RemoveRecentCopies()
{
    m_recentEntries.clear();
    m_recent.clear();
}

void AtlistForm::ShowMemberItems(const std::list<std::string> &recentSpeakers)
{
    FillMissingNames();
    RemoveRecentCopies();
    for (const std::string &account : recentSpeakers) {
        if (!m_members.count(account)
            || std::find(m_recent.begin(), m_recent.end(), account) != m_recent.end())
            continue;
        m_recent.push_back(account);
        auto copy = std::make_shared<AtListEntry>(*m_entries[account]);
        copy->recentCopy = true;
        copy->visible = true;
        m_recentEntries.push_back(copy);
    }
    for (auto &entry : m_entries)
        entry.second->visible = std::find(m_recent.begin(), m_recent.end(), entry.first) == m_recent.end();
    Rebuild();
}

bool AtlistForm::Match(const std::u16string &text, bool onlyVisible)
{
    const std::string key = AsciiLower(kitbase::UTF16ToUTF8(text));
    if (key.empty())
        return false;
    FillMissingNames();
    // The main rows shown are the visible ones, in account order: a key that
    // only narrows the search tests those, not every member.
    std::vector<std::shared_ptr<AtListEntry>> hits;
    if (onlyVisible) {
        for (const auto &entry : m_shown) {
            if (entry->recentCopy)
                continue;
            entry->visible = entry->Match(key);
            if (entry->visible)
                hits.push_back(entry);
        }
    } else {
        for (const auto &entry : m_entries) {
            entry.second->visible = entry.second->Match(key);
            if (entry.second->visible)
                hits.push_back(entry.second);
        }
    }
    RemoveRecentCopies();
    m_shown = std::move(hits);
    ShowRows();
    return !m_shown.empty();
}

void AtlistForm::Rebuild()
{
    m_shown.clear();
    m_shown.reserve(m_recentEntries.size() + m_entries.size());
    for (const auto &copy : m_recentEntries)
        m_shown.push_back(copy);
    for (const auto &entry : m_entries) {
        if (entry.second->visible)
            m_shown.push_back(entry.second);
    }
    ShowRows();
}

void AtlistForm::ShowRows()
{
    if (!m_list)
        return;
    // Row i shows m_shown[i] whenever it is filled: a key changes how many
    // rows there are at the list's end and fills the made ones again, so it
    // costs the rows that come or go, not every hit taken off and put in.
    const int count = m_list->GetCount();
    const int wanted = static_cast<int>(m_shown.size());
    if (count > wanted)
        m_list->RemoveRowsFrom(wanted);
    if (wanted > count) {
        std::vector<ui::VirtualRow> rows(static_cast<size_t>(wanted - count));
        for (int i = count; i < wanted; ++i) {
            ui::VirtualRow &row = rows[static_cast<size_t>(i - count)];
            row.kind = kRowKind;
            row.estimatedHeight = 32;
            row.create = [] {
                auto *item = new AtListItem;
                item->LoadLayout();
                item->InitControl();
                return item;
            };
            // The rows go with the window's widgets, before the form.
            row.fill = [this, i](ui::Control *control) { FillRow(control, i); };
        }
        m_list->AddVirtualRowsAt(std::move(rows), count);
    }
    // The list fills a row made now and only marks the others (rows let go
    // or taken off since are no virtual rows of it any more).
    std::set<int> filled;
    filled.swap(m_filledRows);
    for (const int index : filled)
        m_list->RefillRow(index);
    // As a list filled anew: nothing selected, at its top.
    m_list->SelectItem(-1, false, false);
    m_list->ScrollHome();
}

void AtlistForm::FillRow(ui::Control *control, int index)
{
    auto *item = dynamic_cast<AtListItem *>(control);
    if (!item || index < 0 || index >= GetRowCount())
        return;
    item->Fill(m_shown[static_cast<size_t>(index)]);
    m_filledRows.insert(index);
}

void AtlistForm::ShowAt(const QRect &caret)
{
    if (m_shown.empty()) {
        ShowWindow(false, false);
        return;
    }
    if (m_list) {
        m_list->SelectItem(0, false, false);
        m_list->ScrollHome();
    }
    // Under the caret, or above it where the screen ends first.
    QRect placed(caret.bottomLeft() + QPoint(0, 4), GetPos().size());
    QScreen *screen = QGuiApplication::screenAt(caret.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen && placed.bottom() > screen->availableGeometry().bottom())
        placed.moveBottom(caret.top() - 4);
    SetPos(placed);
    ShowWindow(true, false);
    if (QWidget *window = GetHWND())
        window->update();
}

bool AtlistForm::IsShown() const
{
    QWidget *window = GetHWND();
    return window && window->isVisible();
}

bool AtlistForm::SelectBy(int step)
{
    if (!IsShown() || !m_list)
        return false;
    const int count = static_cast<int>(m_shown.size());
    if (count == 0)
        return true;
    const int index = std::clamp(m_list->GetCurSel() + step, 0, count - 1);
    m_list->SelectItem(index, false, false);
    m_list->EnsureRowVisible(index);
    return true;
}

bool AtlistForm::SelectNext()
{
    return SelectBy(1);
}

bool AtlistForm::SelectPrev()
{
    return SelectBy(-1);
}

bool AtlistForm::ActivateSelected()
{
    if (!IsShown())
        return false;
    const int index = GetSelectedIndex();
    if (index >= 0 && index < GetRowCount()) {
        const std::string account = m_shown[index]->account;
        ShowWindow(false, false);
        if (m_callback) {
            const SelectCallback callback = m_callback;
            kitbase::ThreadManager::PostTask(
                ToWeakCallback(kitbase::Closure([callback, account] { callback(account); })));
        }
    }
    return true;
}

bool AtlistForm::OnRowPicked(ui::EventArgs *args)
{
    auto *item = args ? dynamic_cast<AtListItem *>(args->pSender) : nullptr;
    if (!item || item->GetUTF8DataID() != AtListItem::kDataId)
        return false;
    const std::string account = item->GetUserID();
    if (m_callback) {
        const SelectCallback callback = m_callback;
        kitbase::ThreadManager::PostTask(
            ToWeakCallback(kitbase::Closure([callback, account] { callback(account); })));
    }
    ShowWindow(false, false);
    return true;
}

std::string AtlistForm::GetRowAccount(int index) const
{
    return index >= 0 && index < GetRowCount() ? m_shown[index]->account : std::string();
}

bool AtlistForm::IsRowRecentCopy(int index) const
{
    return index >= 0 && index < GetRowCount() && m_shown[index]->recentCopy;
}

std::u16string AtlistForm::GetRowName(int index) const
{
    return index >= 0 && index < GetRowCount() ? m_shown[index]->ShownName() : std::u16string();
}

int AtlistForm::GetSelectedIndex() const
{
    return m_list ? m_list->GetCurSel() : -1;
}

void AtlistForm::OnMemberAdded(const std::string &tid, const dvz::TeamMemberProperty &member)
{
    if (tid != m_sessionId || LoginManager::GetInstance()->IsSelf(member.accid)
        || m_members.count(member.accid))
        return;
    m_members[member.accid] = member;
    m_entries[member.accid] = MakeEntry(member.accid, false);
    Rebuild();
}

void AtlistForm::OnMemberRemoved(const std::string &tid, const std::string &account)
{
    if (tid != m_sessionId || !m_members.erase(account))
        return;
    m_entries.erase(account);
    m_recent.remove(account);
    m_recentEntries.erase(std::remove_if(m_recentEntries.begin(), m_recentEntries.end(),
                              [&account](const auto &copy) { return copy->account == account; }),
        m_recentEntries.end());
    Rebuild();
}

void AtlistForm::RefreshNames(const std::string &account)
{
    auto entry = m_entries.find(account);
    if (entry == m_entries.end())
        return;
    for (auto &copy : m_recentEntries) {
        if (copy->account == account) {
            const bool visible = copy->visible;
            *copy = *entry->second;
            copy->recentCopy = true;
            copy->visible = visible;
        }
    }
    Rebuild();
}

void AtlistForm::OnMemberCardChanged(const std::string &key, const std::string &card)
{
    const size_t hash = key.find('#');
    if (hash == std::string::npos || key.substr(0, hash) != m_sessionId)
        return;
    const std::string account = key.substr(hash + 1);
    auto member = m_members.find(account);
    if (member == m_members.end())
        return;
    member->second.nick = card;
    m_entries[account]->SetTeamCard(kitbase::UTF8ToUTF16(card));
    RefreshNames(account);
}

void AtlistForm::OnNameCardsChanged(const std::list<dvz::UserNameCard> &cards)
{
    bool changed = false;
    for (const dvz::UserNameCard &card : cards) {
        auto entry = m_entries.find(card.accid);
        if (entry == m_entries.end())
            continue;
        entry->second->SetNickName(kitbase::UTF8ToUTF16(card.name));
        RefreshNames(card.accid);
        changed = true;
    }
    Q_UNUSED(changed);
}

void AtlistForm::OnFriendChanged(const std::string &account)
{
    auto entry = m_entries.find(account);
    if (entry == m_entries.end())
        return;
    const std::u16string alias = UserService::GetInstance()->GetFriendAlias(account);
    if (alias.empty())
        return;
    entry->second->SetAlias(alias);
    RefreshNames(account);
}

void AtlistForm::OnPhotoReady(int type, const std::string &account, const std::u16string &path)
{
    if (type == kTeam || !m_members.count(account))
        return;
    m_entries[account]->icon = path;
    RefreshNames(account);
}

} // namespace dvz_comp
