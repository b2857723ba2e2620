// The IM seed file: the accounts, friends, teams and simulated peers that the
// IM SDK stand-in loads at IM login, built from the local service's data set.
//
// Every person is an IM account whose accid is the person's id as decimal
// text. Friends come from the "friend" records, teams from the "imTeam"
// records and the answering peers from the "imPeer" records.
#pragma once

#include <QByteArray>

class DevStore;

namespace imseed {

QByteArray build(const DevStore &store);

} // namespace imseed
