/*
 * Keeps two sets of account ids, muted and blocked, in step with the server. The constructor
 * registers for pushes and then sends two list requests whose replies may come in either order.
 * Each reply rebuilds its own set and replays the early pushes on it; a push is applied at once
 * and also queued until both replies are in.
 */
#include <im/module/service/mute_black_service.h>

#include <core/processobjects.h>
#include <platform/sdk/wrapper/dvzteam.h>

namespace dvz_comp {

namespace {
    // Dropped at every reset of the process-wide objects (a new session).
    processobjects::Renewed<MuteBlackService> &Instance()
    {
        static processobjects::Renewed<MuteBlackService> instance("MuteBlackService");
        return instance;
    }
} // namespace

MuteBlackService *MuteBlackService::GetInstance()
{
    return Instance().get([] { return new MuteBlackService; });
}

void MuteBlackService::DestroyInstance()
{
    Instance().drop();
}

MuteBlackService::MuteBlackService()
{
    // Registered before the lists are requested, so a change made between the request and its
    // reply is still heard.
    dvz::User::RegSpecialRelationshipChangedCb(ToWeakCallback(
        [this](const dvz::SpecialRelationshipChangeEvent &event) { OnSpecialRelationshipChange(event); }));
    // The same request is sent twice; the replies are handled apart, one reading is_black and the
    // other is_mute. An account with both flags lands in both sets.
    dvz::User::GetMuteAndBlacklist(
        ToWeakCallback([this](int code, const std::list<dvz::BlackMuteListInfo> &entries) {
            OnBlackListReady(code, entries);
        }));
    dvz::User::GetMuteAndBlacklist(
        ToWeakCallback([this](int code, const std::list<dvz::BlackMuteListInfo> &entries) {
            OnMuteListReady(code, entries);
        }));
}

MuteBlackService::~MuteBlackService() = default;

void MuteBlackService::OnBlackListReady(int code, const std::list<dvz::BlackMuteListInfo> &entries)
{
    // The reply replaces the set. With a failure code it starts empty and holds just what the
    // early pushes add.
    m_black.clear();
    if (code == dvz::kDVZResSuccess)
        for (const dvz::BlackMuteListInfo &entry : entries)
            if (entry.is_black)
                m_black.insert(entry.accid);
    m_blackReplied = true;
    // Replayed in order of arrival, so the last push for an account wins. If "a" was unblocked
    // while the request was under way and the reply still lists it, the loop above inserts "a" and
    // this one erases it. The mute set is left alone.
    for (const auto &event : m_early)
        Apply(event, false, true);
    // Until the mute reply comes, the queue is still needed for its replay.
    if (m_muteReplied)
        m_early.clear();
}

void MuteBlackService::OnMuteListReady(int code, const std::list<dvz::BlackMuteListInfo> &entries)
{
    m_mute.clear();
    if (code == dvz::kDVZResSuccess)
        for (const dvz::BlackMuteListInfo &entry : entries)
            if (entry.is_mute)
                m_mute.insert(entry.accid);
    m_muteReplied = true;
    for (const auto &event : m_early)
        Apply(event, true, false);
    if (m_blackReplied)
        m_early.clear();
}

void MuteBlackService::OnSpecialRelationshipChange(const dvz::SpecialRelationshipChangeEvent &event)
{
    // With one reply in and the other missing, the push is needed twice: now for the finished set,
    // and again after the missing reply has rebuilt its own.
    if (!m_muteReplied || !m_blackReplied)
        m_early.push_back(event);
    Apply(event, true, true);
}

// The flags choose which sets may change: a replay after one reply touches one set, a live push
// both.
void MuteBlackService::Apply(const dvz::SpecialRelationshipChangeEvent &event, bool mute, bool black)
{
    switch (event.type) {
    case dvz::SpecialRelationshipChangeEvent::kBlack:
        if (black)
            ApplyBlackChange(event.accid, event.set);
        break;
    case dvz::SpecialRelationshipChangeEvent::kMute:
        if (mute)
            ApplyMuteChange(event.accid, event.set);
        break;
    // A sync is applied entry by entry as changes; accounts it does not name keep their state.
    case dvz::SpecialRelationshipChangeEvent::kSync:
        if (black)
            for (const auto &entry : event.black_list)
                ApplyBlackChange(entry.accid, entry.set);
        if (mute)
            for (const auto &entry : event.mute_list)
                ApplyMuteChange(entry.accid, entry.set);
        break;
    default:
        break;
    }
}

// Inserting a present id or erasing an absent one changes nothing, so a push may be applied more
// than once.
void MuteBlackService::ApplyMuteChange(const std::string &accid, bool set)
{
    if (set)
        m_mute.insert(accid);
    else
        m_mute.erase(accid);
}

void MuteBlackService::ApplyBlackChange(const std::string &accid, bool set)
{
    if (set)
        m_black.insert(accid);
    else
        m_black.erase(accid);
}

} // namespace dvz_comp
