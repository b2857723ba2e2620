/*
 * Caches user cards, friend profiles and names supplied by the host, and tells listeners when they
 * change. A card that is missing is looked up in two steps: QueryUserInfos() asks the SDK's local
 * store, OnLocalCards() caches the result and asks the server in batches, and OnOnlineCards()
 * replaces the cards or notes the accounts nobody knew. Both answers and the SDK's own change
 * reports pass through OnUserInfoChange(), which informs the listeners and the host. m_underQuery
 * and m_notFound decide through MayQuery() whether an account may be asked for.
 */
#include <im/module/service/user_service.h>

#include <app/imhost/imsdk/host_callbacks.h>
#include <core/processobjects.h>
#include <im/module/service/photo_service.h>
#include <platform/kitbase/logger.h>
#include <platform/kitbase/stringutil.h>
#include <platform/kitbase/threadmanager.h>
#include <platform/kitbase/timeutil.h>
#include <platform/sdk/wrapper/dvzteam.h>

#include <vector>

namespace dvz_comp {

namespace {
    // Add types after which the account is a friend.
    constexpr int kAddTypeDirect = 1;
    constexpr int kAddTypeAgreed = 3;
    // In a sync, a profile with another relationship value removes the account from m_friends.
    constexpr int kRelationshipFriend = 1;

    // Dropped at every reset of the process-wide objects (a new session).
    processobjects::Renewed<UserService> &Instance()
    {
        static processobjects::Renewed<UserService> instance("UserService");
        return instance;
    }

    // Process-wide, so that an instance made anew never repeats a value.
    uint64_t g_namesGeneration = 1;
} // namespace

// Copies just the fields whose bit is set in source and ignores a card of another account. If
// target has a name and an icon and source carries only a signature, the name and icon stay and
// the signature is set.
void MergeNameCard(dvz::UserNameCard &target, const dvz::UserNameCard &source)
{
    if (target.accid != source.accid)
        return;
    using C = dvz::UserNameCard;
    // Pairs each flag bit with its text member, so one loop handles them all. Gender is copied
    // separately because the table can only point at std::string members.
    const struct
    {
        C::Bits bit;
        std::string C::*field;
    } texts[] = {{C::kName, &C::name}, {C::kIcon, &C::icon}, {C::kSign, &C::signature},
        {C::kEmail, &C::email}, {C::kBirth, &C::birth}, {C::kMobile, &C::mobile}, {C::kEx, &C::ex}};
    for (const auto &text : texts)
        if (source.ExistValue(text.bit))
            target.*(text.field) = source.*(text.field);
    if (source.ExistValue(C::kGender))
        target.gender = source.gender;
    // The bits are united: a field once available remains marked so.
    target.value_available_flag |= source.value_available_flag;
}

// Follows the same rule as MergeNameCard(). A set bit with an empty value also counts: an update
// with kAlias and an empty alias clears the alias, and GetUserName() then falls back to the other
// names.
void MergeFriendProfile(dvz::FriendProfile &target, const dvz::FriendProfile &source)
{
    if (target.accid != source.accid)
        return;
    using P = dvz::FriendProfile;
    const uint32_t flags = source.value_available_flag;
    if (flags & P::kFlag)
        target.relationship = source.relationship;
    if (flags & P::kBeFlag)
        target.passive_relationship = source.passive_relationship;
    if (flags & P::kSource)
        target.source = source.source;
    if (flags & P::kAlias)
        target.alias = source.alias;
    if (flags & P::kBits)
        target.bits = source.bits;
    if (flags & P::kEx)
        target.ex = source.ex;
    target.value_available_flag |= flags;
}

UserService *UserService::GetInstance()
{
    return Instance().get([] { return new UserService; });
}

void UserService::OnSdkStarted()
{
    // An existing instance has to register again; a new one does so in its constructor. Either way
    // this call registers once.
    if (Instance().peek())
        Instance().peek()->RegisterSdkCallbacks();
    else
        GetInstance();
}

void UserService::DestroyInstance()
{
    Instance().drop();
}

UserService::UserService()
    : m_hostUserInfo([](const std::string &accid, const std::string &name, const std::string &icon) {
        // The host bridge keeps the Qt client's callback; until the client sets one nobody hears.
        if (const auto &callback = dvz_ui::HostCallbacks::Get().userInfo)
            callback(accid, name, icon);
    })
{
    // Names remembered from an earlier instance must count as outdated, so creating an instance
    // raises the generation as well.
    NamesChanged();
    RegisterSdkCallbacks();
}

// A value that differs from one saved earlier tells the caller that cards or host names were
// written since, or that the service was made anew.
uint64_t UserService::GetNamesGeneration()
{
    return g_namesGeneration;
}

void UserService::NamesChanged()
{
    ++g_namesGeneration;
}

void UserService::RegisterSdkCallbacks()
{
    dvz::Friend::RegChangeCb(
        ToWeakCallback([this](const dvz::FriendChangeEvent &event) { OnFriendListChange(event); }));
    dvz::User::RegUserNameCardChangedCb(
        ToWeakCallback([this](const std::list<dvz::UserNameCard> &cards) { OnUserInfoChange(cards); }));
}

UserService::~UserService() = default;

void UserService::SetClock(Clock clock)
{
    m_clock = std::move(clock);
}

int64_t UserService::Now() const
{
    return m_clock ? m_clock() : kitbase::NowMilliseconds();
}

// Callers check this before QueryUserInfos(), which does not test by itself. An account is refused
// when it is empty, already being asked for, or was not found less than kRetryIntervalMs ago; at
// exactly that age it may be asked for again.
bool UserService::MayQuery(const std::string &accid) const
{
    if (accid.empty() || m_underQuery.count(accid))
        return false;
    const auto missed = m_notFound.find(accid);
    return missed == m_notFound.end() || Now() - missed->second >= kRetryIntervalMs;
}

bool UserService::GetUserInfo(const std::string &accid, dvz::UserNameCard &info, bool query)
{
    const auto found = m_cards.find(accid);
    if (found != m_cards.end()) {
        info = found->second;
        return true;
    }
    // On a miss only the id is set, and the other fields of info keep what the caller passed in.
    // The card itself arrives later through the user info listeners.
    info.accid = accid;
    if (query && MayQuery(accid))
        QueryUserInfos({accid});
    return false;
}

void UserService::GetUserInfos(const std::list<std::string> &accids, std::list<dvz::UserNameCard> &infos)
{
    infos.clear();
    std::list<std::string> missing;
    for (const std::string &accid : accids) {
        const auto found = m_cards.find(accid);
        if (found != m_cards.end()) {
            infos.push_back(found->second);
            continue;
        }
        // A missing account still gets an entry that holds just its id, so infos matches accids in
        // order and length. The missing ones are gathered and asked for in one query.
        dvz::UserNameCard bare;
        bare.accid = accid;
        infos.push_back(bare);
        if (MayQuery(accid))
            missing.push_back(accid);
    }
    if (!missing.empty())
        QueryUserInfos(missing);
}

int UserService::GetUserType(const std::string &accid) const
{
    return m_friends.count(accid) ? 1 : 0;
}

std::u16string UserService::GetFriendAlias(const std::string &accid) const
{
    const auto found = m_friends.find(accid);
    return found == m_friends.end() ? std::u16string() : kitbase::UTF8ToUTF16(found->second.alias);
}

// Tries the friend alias if wanted, then the host's name, then the cached card. An empty alias is
// passed over, but a host entry is used even when empty. With no card the result is empty, and the
// query may bring the name later.
std::u16string UserService::GetUserName(const std::string &accid, bool aliasFirst, bool query)
{
    if (aliasFirst) {
        const auto found = m_friends.find(accid);
        if (found != m_friends.end() && !found->second.alias.empty())
            return kitbase::UTF8ToUTF16(found->second.alias);
    }
    const auto host = m_hostNames.find(accid);
    if (host != m_hostNames.end())
        return kitbase::UTF8ToUTF16(host->second);
    dvz::UserNameCard card;
    GetUserInfo(accid, card, query);
    return kitbase::UTF8ToUTF16(card.name);
}

UnregisterCallback UserService::RegFriendListChange(const OnFriendListChangeCallback &callback)
{
    return MakeUnregister(*this, m_friendListeners, m_friendListeners.Add(callback));
}

UnregisterCallback UserService::RegUserInfoChange(const OnUserInfoChangeCallback &callback)
{
    return MakeUnregister(*this, m_userInfoListeners, m_userInfoListeners.Add(callback));
}

// Replaces the default set in the constructor; an empty function turns the host reports off.
void UserService::SetHostUserInfoCallback(const HostUserInfoCallback &callback)
{
    m_hostUserInfo = callback;
}

void UserService::UpdateHostNames(const std::map<std::string, std::string> &names)
{
    std::list<dvz::UserNameCard> changed;
    for (const auto &entry : names) {
        const auto known = m_hostNames.find(entry.first);
        // Unchanged names are skipped, so sending the same map again neither raises the generation
        // nor wakes the listeners. Entries absent from names are kept.
        if (known != m_hostNames.end() && known->second == entry.second)
            continue;
        m_hostNames[entry.first] = entry.second;
        NamesChanged();
        dvz::UserNameCard card;
        card.accid = entry.first;
        card.name = entry.second;
        // Only the name bit is set, so a receiver that honours the flags leaves the other fields
        // alone.
        card.value_available_flag = dvz::UserNameCard::kName;
        changed.push_back(card);
    }
    // m_hostUserInfo is not called, so names that came from the host are not sent back to it.
    if (!changed.empty())
        m_userInfoListeners.Run(changed);
}

void UserService::QueryUserInfos(const std::list<std::string> &accids)
{
    const std::list<std::string> requested = accids;
    dvz::User::GetUserNameCard(
        requested, ToWeakCallback([this, requested](const std::list<dvz::UserNameCard> &cards) {
            OnLocalCards(requested, cards);
        }));
    for (const std::string &accid : accids)
        m_underQuery.insert(accid);
}

void UserService::OnLocalCards(
    const std::list<std::string> &accids, const std::list<dvz::UserNameCard> &cards)
{
    // The set removes duplicate ids before the server is asked.
    const std::set<std::string> pending(accids.begin(), accids.end());
    for (const dvz::UserNameCard &card : cards) {
        // Cached before OnUserInfoChange() runs, which would otherwise take the account for
        // unknown. Accounts the local store lacks stay in m_underQuery until the server answers.
        m_cards[card.accid] = card;
        m_underQuery.erase(card.accid);
        m_notFound.erase(card.accid);
        NamesChanged();
    }
    OnUserInfoChange(cards);
    // The server may hold newer cards than the local store: ask it for all of them.
    std::vector<std::string> ordered(pending.begin(), pending.end());
    // Each request holds at most kMaxOnlineQuery accounts: with a limit of L, 2L + 1 accounts go
    // out as L, L and 1.
    for (size_t start = 0; start < ordered.size(); start += kMaxOnlineQuery) {
        const size_t end = std::min(ordered.size(), start + size_t(kMaxOnlineQuery));
        const std::list<std::string> batch(ordered.begin() + long(start), ordered.begin() + long(end));
        // Each answer is compared with its own batch, so accounts of the other batches are not
        // mistaken for missing.
        const std::set<std::string> batchSet(batch.begin(), batch.end());
        dvz::User::GetUserNameCardOnline(
            batch, ToWeakCallback([this, batchSet](const std::list<dvz::UserNameCard> &online) {
                OnOnlineCards(batchSet, online);
            }));
    }
}

void UserService::OnOnlineCards(
    const std::set<std::string> &requested, const std::list<dvz::UserNameCard> &cards)
{
    std::set<std::string> left = requested;
    for (const dvz::UserNameCard &card : cards) {
        // The server's card replaces the local one as a whole instead of being merged.
        m_cards[card.accid] = card;
        m_underQuery.erase(card.accid);
        m_notFound.erase(card.accid);
        left.erase(card.accid);
        NamesChanged();
    }
    OnUserInfoChange(cards);
    // What remains was asked for but not answered. Accounts without a local card leave the pending
    // set and get a miss time, from which MayQuery() counts the wait.
    for (const std::string &accid : left) {
        if (m_cards.count(accid))
            continue; // the local store had it
        KITLOG_APP("Can't get user's name card from server. Account id: {0}.") << accid;
        m_underQuery.erase(accid);
        m_notFound[accid] = Now();
    }
}

void UserService::OnUserInfoChange(const std::list<dvz::UserNameCard> &cards)
{
    std::list<dvz::UserNameCard> changed;
    for (const dvz::UserNameCard &card : cards) {
        const auto cached = m_cards.find(card.accid);
        if (cached != m_cards.end()) {
            MergeNameCard(cached->second, card);
            // A reported card may hold only some fields, so it is merged into a cached one. For an
            // unknown account it is not stored; the full card is queried instead.
            NamesChanged();
        } else if (MayQuery(card.accid))
            QueryUserInfos({card.accid});
        if (!card.icon.empty())
            PhotoService::GetInstance()->DownloadUserPhoto(card);
        // Changes to other fields, such as the signature, reach the cache but not the listeners.
        if (card.ExistValue(dvz::UserNameCard::kName) || card.ExistValue(dvz::UserNameCard::kIcon))
            changed.push_back(card);
    }
    // Runs even when no name or icon changed, so listeners must accept an empty list.
    m_userInfoListeners.Run(changed);
    // Calling an empty std::function would throw.
    if (!m_hostUserInfo)
        return;
    for (const dvz::UserNameCard &card : changed)
        m_hostUserInfo(card.accid, card.name, card.icon);
}

// Updates m_friends first and informs the listeners afterwards. Added and deleted accounts go to
// the friend listeners in a later turn of the UI thread, while accounts whose display name may
// differ go to the user info listeners at once.
void UserService::OnFriendListChange(const dvz::FriendChangeEvent &event)
{
    std::list<std::string> added;
    std::list<std::string> deleted;
    std::list<std::string> changed;
    switch (event.type) {
    case dvz::FriendChangeEvent::kAdd:
        if (event.add_type != kAddTypeDirect && event.add_type != kAddTypeAgreed)
            break;
        // The event carries no profile that is used here, so it is fetched first. The account
        // becomes a friend when the answer arrives, and the three lists stay empty for this event.
        dvz::Friend::GetFriendProfile(
            event.accid, ToWeakCallback([this](const std::string &, const dvz::FriendProfile &profile) {
                if (profile.accid.empty())
                    return; // the SDK knows no such friend
                m_friends[profile.accid] = profile;
                PostFriendListChange(kFriendAdded, profile.accid);
            }));
        break;
    case dvz::FriendChangeEvent::kDelete:
        deleted.push_back(event.accid);
        changed.push_back(event.accid);
        // With the profile gone, GetUserName() no longer finds the alias when the listeners ask
        // for the name.
        m_friends.erase(event.accid);
        break;
    case dvz::FriendChangeEvent::kUpdate: {
        const auto found = m_friends.find(event.profile.accid);
        if (found == m_friends.end())
            break; // an update makes nobody a friend
        changed.push_back(event.profile.accid);
        MergeFriendProfile(found->second, event.profile);
        break;
    }
    case dvz::FriendChangeEvent::kSync:
        for (const dvz::FriendProfile &profile : event.profiles) {
            const auto found = m_friends.find(profile.accid);
            // A friend not yet known is stored whole, a known one is merged so that fields the
            // sync leaves out survive, and any other relationship ends the friendship.
            if (profile.relationship == kRelationshipFriend && found == m_friends.end()) {
                added.push_back(profile.accid);
                m_friends[profile.accid] = profile;
            } else if (profile.relationship == kRelationshipFriend) {
                changed.push_back(profile.accid);
                MergeFriendProfile(found->second, profile);
            } else {
                deleted.push_back(profile.accid);
                changed.push_back(profile.accid);
                m_friends.erase(profile.accid);
            }
        }
        break;
    default:
        break;
    }
    for (const std::string &accid : added)
        PostFriendListChange(kFriendAdded, accid);
    for (const std::string &accid : deleted)
        PostFriendListChange(kFriendDeleted, accid);
    if (changed.empty())
        return;
    // Aliases or friendships changed: display names may differ now.
    std::list<dvz::UserNameCard> cards;
    // Accounts without a cached card are passed on with their id alone, and a query is started for
    // them where MayQuery() allows it.
    GetUserInfos(changed, cards);
    m_userInfoListeners.Run(cards);
}

void UserService::PostFriendListChange(FriendChangeType type, const std::string &accid)
{
    // Posted rather than called, so listeners run after the current SDK callback has finished with
    // m_friends. The weak binding drops the task if the service is gone by then.
    kitbase::ThreadManager::PostTask(
        kitbase::kThreadUI, ToWeakCallback([this, type, accid] { InvokeFriendListChange(type, accid); }));
}

void UserService::InvokeFriendListChange(FriendChangeType type, const std::string &accid)
{
    m_friendListeners.Run(type, accid);
}

} // namespace dvz_comp
