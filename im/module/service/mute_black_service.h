// dvz_comp::MuteBlackService: the logged-in user's mute list (accounts whose
// messages do not alert) and black list (blocked accounts), as the IM server
// holds them. Made when the IM login succeeds, it asks the SDK for both
// lists and follows the SDK's change pushes. A push that arrives before a
// list's reply is applied again on top of that reply, so it is not lost.
//
// Threads: GUI thread only (kit thread 0); SDK answers are bound to the
// service's weak flag.
#pragma once

#include <platform/kitbase/weakcallback.h>
#include <platform/sdk/wrapper/dvztypes.h>

#include <list>
#include <memory>
#include <set>
#include <string>

namespace dvz_comp {

class MuteBlackService : public kitbase::SupportWeakCallback
{
public:
    static MuteBlackService *GetInstance();
    // Tests: drops the instance (its pending answers are then ignored).
    static void DestroyInstance();
    ~MuteBlackService() override;

    bool IsInMuteList(const std::string &accid) const { return m_mute.count(accid) > 0; }
    bool IsInBlackList(const std::string &accid) const { return m_black.count(accid) > 0; }
    const std::set<std::string> &GetMuteList() const { return m_mute; }
    const std::set<std::string> &GetBlackList() const { return m_black; }

    // SDK answers and pushes (public for the SDK binding and tests).
    void OnBlackListReady(int code, const std::list<dvz::BlackMuteListInfo> &entries);
    void OnMuteListReady(int code, const std::list<dvz::BlackMuteListInfo> &entries);
    void OnSpecialRelationshipChange(const dvz::SpecialRelationshipChangeEvent &event);

private:
    MuteBlackService();
    void Apply(const dvz::SpecialRelationshipChangeEvent &event, bool mute, bool black);
    void ApplyMuteChange(const std::string &accid, bool set);
    void ApplyBlackChange(const std::string &accid, bool set);

    std::set<std::string> m_mute;
    std::set<std::string> m_black;
    bool m_muteReplied = false;
    bool m_blackReplied = false;
    // Pushes that came before both replies, replayed on top of each reply.
    std::list<dvz::SpecialRelationshipChangeEvent> m_early;
};

} // namespace dvz_comp
