// dvz_comp::UserService: what the IM side knows of other accounts: their
// name cards, the user's friend list and the display names the Qt client
// hands over for its contacts. It answers display names (friend alias, then
// the Qt client's name, then the name card), keeps itself fresh from the
// SDK's pushes and its own queries, and tells registered listeners and the
// Qt client (through the host user-info callback) what changed.
//
// Name cards are asked for in the SDK's local store first, then online in
// requests of at most 150 accounts. An account under query is not asked for
// again; one that neither store knows is asked for again at most once a
// minute (by the injectable clock), however many rows look it up.
//
// Friend changes are told to the friend-change listeners in a later turn of
// the GUI loop, after the whole event was applied. A profile update for an
// account that is not a friend is ignored: it makes nobody a friend.
//
// The friend list arrives as the sync the SDK pushes right after each login,
// so the service must be registered with the SDK before the login: it is
// made when the SDK starts (OnSdkStarted), not at the first lookup, and an
// instance kept across a new start of the SDK registers again.
//
// Threads: GUI thread only (kit thread 0); no lock.
#pragma once

#include <im/module/service/callback_registry.h>
#include <platform/sdk/wrapper/dvztypes.h>

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace dvz_comp {

enum FriendChangeType { kFriendAdded = 0, kFriendDeleted = 1 };

using OnFriendListChangeCallback = std::function<void(FriendChangeType type, const std::string &accid)>;
using OnUserInfoChangeCallback = std::function<void(const std::list<dvz::UserNameCard> &)>;
// (account, name, icon address), UTF-8.
using HostUserInfoCallback
    = std::function<void(const std::string &accid, const std::string &name, const std::string &icon)>;

class UserService : public kitbase::SupportWeakCallback
{
public:
    static constexpr int kMaxOnlineQuery = 150;
    static constexpr int64_t kRetryIntervalMs = 60 * 1000;
    using Clock = std::function<int64_t()>; // milliseconds

    static UserService *GetInstance();
    // The SDK has started: makes the service (registering its handlers) or,
    // when one was kept from an earlier start, registers it again.
    static void OnSdkStarted();
    // Tests: drops the instance (its pending answers are then ignored).
    static void DestroyInstance();
    ~UserService() override;

    // True when the card was cached (then copied into info); else info carries
    // only the account and, with query, the card is asked for.
    bool GetUserInfo(const std::string &accid, dvz::UserNameCard &info, bool query = true);
    // One card per requested account, in order; one query for the missing ones.
    void GetUserInfos(const std::list<std::string> &accids, std::list<dvz::UserNameCard> &infos);
    // 1 for a friend, else 0.
    int GetUserType(const std::string &accid) const;
    std::u16string GetUserName(const std::string &accid, bool aliasFirst = true, bool query = true);
    std::u16string GetFriendAlias(const std::string &accid) const;
    // Moves on whenever an answer of GetUserName without the alias may have
    // changed (a name card stored or merged, a host name changed, a new
    // instance): a holder of many names reads them again only when it moved.
    static uint64_t GetNamesGeneration();
    const std::map<std::string, dvz::FriendProfile> &GetFriendList() const { return m_friends; }

    UnregisterCallback RegFriendListChange(const OnFriendListChangeCallback &callback);
    UnregisterCallback RegUserInfoChange(const OnUserInfoChangeCallback &callback);
    void SetHostUserInfoCallback(const HostUserInfoCallback &callback);
    // The Qt client's display names, account (decimal user id) to name.
    void UpdateHostNames(const std::map<std::string, std::string> &names);

    void SetClock(Clock clock);

    // SDK pushes (public for the SDK registration and tests).
    void OnFriendListChange(const dvz::FriendChangeEvent &event);
    void OnUserInfoChange(const std::list<dvz::UserNameCard> &cards);

private:
    UserService();
    void RegisterSdkCallbacks();
    bool MayQuery(const std::string &accid) const;
    void QueryUserInfos(const std::list<std::string> &accids);
    void OnLocalCards(const std::list<std::string> &accids, const std::list<dvz::UserNameCard> &cards);
    void OnOnlineCards(const std::set<std::string> &requested, const std::list<dvz::UserNameCard> &cards);
    void PostFriendListChange(FriendChangeType type, const std::string &accid);
    void InvokeFriendListChange(FriendChangeType type, const std::string &accid);
    int64_t Now() const;
    static void NamesChanged();

    std::map<std::string, std::string> m_hostNames;
    std::map<std::string, dvz::UserNameCard> m_cards;
    std::map<std::string, dvz::FriendProfile> m_friends;
    CallbackRegistry<FriendChangeType, const std::string &> m_friendListeners;
    CallbackRegistry<const std::list<dvz::UserNameCard> &> m_userInfoListeners;
    std::set<std::string> m_underQuery;
    // Accounts no store knew, with the time of that answer.
    std::map<std::string, int64_t> m_notFound;
    HostUserInfoCallback m_hostUserInfo;
    Clock m_clock;
};

// Copies the fields that source carries into target (same account only).
void MergeNameCard(dvz::UserNameCard &target, const dvz::UserNameCard &source);
void MergeFriendProfile(dvz::FriendProfile &target, const dvz::FriendProfile &source);

} // namespace dvz_comp
