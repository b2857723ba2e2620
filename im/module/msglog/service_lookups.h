// dvz_comp::ServiceLookups: what the message texts and the bubbles ask of
// the user, photo and team services and of the open chat window: display
// names, head pictures, team types and team nicknames.
//
// The services fill these entries when they start (a registration hook, so
// that the texts and bubbles do not depend on the services' library order).
// Until an entry is filled it answers as the service does for an empty
// cache: the account id as the name, the default head picture, team type -1
// (not cached) and no team nickname.
//
// Threads: GUI thread only.
#pragma once

#include <functional>
#include <string>

namespace dvz_comp {

struct ServiceLookups
{
    // The display name of an account: the friend alias first when asked,
    // else the name card's name, else the account id; query fetches a
    // missing card (its answer comes later through the card-change callbacks).
    std::function<std::u16string(const std::string &account, bool aliasFirst, bool query)> userName;
    // The head picture of an account: its downloaded photo, else the default head image.
    std::function<std::u16string(const std::string &account)> userPhoto;
    // The cached team's type (0 discussion group, 1 advanced team); -1 when not cached.
    std::function<int(const std::string &teamId)> teamType;
    // The member's nickname in the team as the open chat window of that
    // session caches it; empty when no window is open or no nick is set.
    std::function<std::string(const std::string &sessionId, const std::string &account)> teamMemberNick;

    static ServiceLookups &Get();

    std::u16string UserName(const std::string &account, bool aliasFirst, bool query) const;
    std::u16string UserPhoto(const std::string &account) const;
    int TeamType(const std::string &teamId) const;
    std::string TeamMemberNick(const std::string &sessionId, const std::string &account) const;
};

// The default head picture of a person (inside the skins).
std::u16string DefaultHeadImage();

} // namespace dvz_comp
