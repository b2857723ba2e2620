/*
 * Mirrors a discussion group into two store rows that share the team's number as their id, and has
 * the IM seed written after each change. follow and drop both stop before touching the store when
 * the group carries no team number. Otherwise they change both rows first and call writeSeed last,
 * so the seed is written once the store holds the new state.
 */
#include <devservice/server/handlers/chatgroupteams.h>

#include <devservice/server/devservice.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlertable.h>

namespace handlers {

namespace chatgroupteams {

    namespace {
        const QString kTeamKind = QStringLiteral("imTeam");
        const QString kCustomKind = QStringLiteral("imTeamCustom");
        // A discussion group's team is a plain team without applications.
        constexpr int kGroupTeamType = 0;
        constexpr int kGroupCategory = 4;

        qint64 teamOf(const QVariantMap &group)
        {
            // A missing, empty or non-numeric "teamId" becomes 0 here, which both callers take as
            // "no team".
            return group.value(QStringLiteral("teamId")).toString().toLongLong();
        }

        void writeSeed(HandlerContext &context)
        {
            QString error;
            // A failed write is only logged: the rows stay changed and the caller is not told.
            if (!context.service().writeImSeed(&error))
                context.log(QStringLiteral("the IM seed was not written: %1").arg(error));
        }
    } // namespace

    void follow(HandlerContext &context, const QVariantMap &group)
    {
        const qint64 team = teamOf(group);
        if (team == 0)
            return;
        DevStore &store = context.store();
        // Starting from the stored row keeps the fields that are not set below, among them a type
        // the team already has.
        QVariantMap row = store.row(kTeamKind, team);
        row.insert(QStringLiteral("id"), team);
        row.insert(QStringLiteral("name"), group.value(QStringLiteral("title")).toString());
        if (!row.contains(QStringLiteral("type")))
            row.insert(QStringLiteral("type"), kGroupTeamType);
        row.insert(QStringLiteral("owner"), group.value(QStringLiteral("manager")).toLongLong());
        row.insert(QStringLiteral("members"), group.value(QStringLiteral("_members")).toList());
        store.putRow(kTeamKind, row);
        store.putRow(kCustomKind,
            QVariantMap {{QStringLiteral("id"), team}, {QStringLiteral("tCategory"), kGroupCategory},
                {QStringLiteral("taskId"), group.value(QStringLiteral("id")).toString()}});
        writeSeed(context);
    }

    void drop(HandlerContext &context, const QVariantMap &group)
    {
        const qint64 team = teamOf(group);
        if (team == 0)
            return;
        context.store().removeRow(kTeamKind, team);
        context.store().removeRow(kCustomKind, team);
        writeSeed(context);
    }

} // namespace chatgroupteams

} // namespace handlers
