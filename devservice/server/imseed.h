// The IM seed file: the accounts, friends, teams and simulated peers that the
// IM SDK stand-in loads at IM login, built from the local service's data set.
//
// Every person is an IM account whose accid is the person's id as decimal
// text; a person with a head picture carries its id as the card's icon, and
// the picture file is listed under the person-icon address the client
// builds for it (base address, "/tc/spaceService/showPIcon/", icon,
// "/66/66"), so the stand-in hands it out without a network. Friends come
// from the "friend" records (an "imAlias" record sets the alias), teams from
// the "imTeam" records (which may name managers, muted members and team
// cards of their members; "imTeamCustom" adds the team's category and the
// project or company it belongs to), the answering peers from the "imPeer"
// records (an "imApplicant" record makes one apply to join a team after the
// login), and the mute and black lists from the "imRelation" records.
#pragma once

#include <QByteArray>
#include <QString>

class DevStore;

namespace imseed {

// baseUrl: the service's address ("http://127.0.0.1:<port>"); filesDir: where its files are kept.
QByteArray build(const DevStore &store, const QString &baseUrl, const QString &filesDir);

} // namespace imseed
