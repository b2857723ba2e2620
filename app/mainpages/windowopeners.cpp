/*
 * Holds one replaceable function per window and forwards each call to it with the arguments
 * unchanged. A setter and its opening function meet only through installed(), where both must name
 * the same Window value and the same function type. Installing again replaces the earlier opener,
 * and a call without an opener returns null.
 */
#include <app/mainpages/windowopeners.h>

namespace windowopeners {

namespace {

    // One installed opener per window. Made on first use: owners install
    // theirs during static initialisation.
    enum Window {
        kContactCard,
        kMemberEvaluation,
        kPlanStatistics,
        kPlanDialog,
        kReviewDecision,
        kTeamToProject,
        kAttachmentUpload,
        kCloudAttachments
    };

    // Each pair of Window value and Opener type gets its own static. The type alone would not do:
    // kAttachmentUpload and kCloudAttachments both use AttachmentDialog and would share one
    // opener.
    template <Window, class Opener>
    Opener &installed()
    {
        static Opener opener;
        return opener;
    }

} // namespace

void setContactCard(ContactCard opener)
{
    installed<kContactCard, ContactCard>() = std::move(opener);
}

QWidget *contactCard(qint64 personId, QObject *context, std::function<void()> chat)
{
    const ContactCard &open = installed<kContactCard, ContactCard>();
    // The context is only passed along; tying the callback to its lifetime is the installed
    // opener's task. With no opener, chat is dropped without being called.
    return open ? open(personId, context, std::move(chat)) : nullptr;
}

void setMemberEvaluation(MemberEvaluation opener)
{
    installed<kMemberEvaluation, MemberEvaluation>() = std::move(opener);
}

QWidget *memberEvaluation(const MemberAssessBean &record)
{
    const MemberEvaluation &open = installed<kMemberEvaluation, MemberEvaluation>();
    return open ? open(record) : nullptr;
}

void setPlanStatistics(PlanStatistics opener)
{
    installed<kPlanStatistics, PlanStatistics>() = std::move(opener);
}

QWidget *planStatistics(qint64 summaryId)
{
    const PlanStatistics &open = installed<kPlanStatistics, PlanStatistics>();
    return open ? open(summaryId) : nullptr;
}

void setPlanDialog(PlanDialog opener)
{
    installed<kPlanDialog, PlanDialog>() = std::move(opener);
}

QWidget *planDialog(const ScheduleSummaryBo *group, qint64 ownerId, int ownerKind)
{
    const PlanDialog &open = installed<kPlanDialog, PlanDialog>();
    // A null group is a valid argument, asking for a new group, so it goes through unchecked.
    return open ? open(group, ownerId, ownerKind) : nullptr;
}

void setReviewDecision(ReviewDecision opener)
{
    installed<kReviewDecision, ReviewDecision>() = std::move(opener);
}

QWidget *reviewDecision(qint64 auditId, int mode, QObject *context, ReviewDecided decided)
{
    const ReviewDecision &open = installed<kReviewDecision, ReviewDecision>();
    return open ? open(auditId, mode, context, std::move(decided)) : nullptr;
}

void setTeamToProject(TeamToProject opener)
{
    installed<kTeamToProject, TeamToProject>() = std::move(opener);
}

bool hasTeamToProject()
{
    // The conversion of std::function to bool is explicit, so a return statement needs the cast.
    return bool(installed<kTeamToProject, TeamToProject>());
}

QWidget *teamToProject(QWidget *dialog, qint64 recordId, const QString &name, const QVariant &members)
{
    const TeamToProject &open = installed<kTeamToProject, TeamToProject>();
    return open ? open(dialog, recordId, name, members) : nullptr;
}

void setAttachmentUpload(AttachmentDialog opener)
{
    installed<kAttachmentUpload, AttachmentDialog>() = std::move(opener);
}

QWidget *attachmentUpload(const AttachmentTarget &target, QObject *context, std::function<void()> closed)
{
    const AttachmentDialog &open = installed<kAttachmentUpload, AttachmentDialog>();
    // Without an opener, closed is never called, so a caller that waits for it must look at the
    // null result first.
    return open ? open(target, context, std::move(closed)) : nullptr;
}

void setCloudAttachments(AttachmentDialog opener)
{
    installed<kCloudAttachments, AttachmentDialog>() = std::move(opener);
}

QWidget *cloudAttachments(const AttachmentTarget &target, QObject *context, std::function<void()> closed)
{
    const AttachmentDialog &open = installed<kCloudAttachments, AttachmentDialog>();
    // Independent of the upload dialog: with only that one installed, this still returns null.
    return open ? open(target, context, std::move(closed)) : nullptr;
}

} // namespace windowopeners
