// The chat team of a discussion group: the "imTeam" and "imTeamCustom" rows
// that the IM seed file hands the IM stand-in. A group made, renamed, whose
// members changed or that its last member left updates them and writes the
// seed file again, so the group's chat carries its name and its members
// (the IM stand-in reads a team it does not know yet from that file).
#pragma once

#include <QVariantMap>

class HandlerContext;

namespace handlers {

namespace chatgroupteams {

    // The team of the group row (its "teamId"), its name, owner (the
    // manager) and members ("_members") as the row has them.
    void follow(HandlerContext &context, const QVariantMap &group);
    // The group is gone: so is its team.
    void drop(HandlerContext &context, const QVariantMap &group);

} // namespace chatgroupteams

} // namespace handlers
