// The windows that one feature library opens for another: the library that
// owns a window installs its opener when the program starts, and the others
// open it through this small table, so that none links the other's library
// (as the task dialog's opener, app/mainpages/taskinfoopener.h). Until its owner
// has installed it (a test of one library alone) an opener does nothing and
// answers null.
//
// Callbacks are tied to a context object: they are dropped with it, and a
// window brought back for a new opener drops the callbacks of the previous
// one that had the same context.
//
// GUI thread (and static initialisation) only; no lock.
#pragma once

#include <core/records/schedulerecords.h>
#include <core/records/statisticsrecords.h>

#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <functional>

class QObject;
class QWidget;

namespace windowopeners {

// The contact card of a person (contacts). Its chat button calls `chat`
// while `context` lives; without `chat` it opens the conversation on the
// contacts page.
using ContactCard = std::function<QWidget *(qint64 personId, QObject *context, std::function<void()> chat)>;
void setContactCard(ContactCard opener);
QWidget *contactCard(qint64 personId, QObject *context = nullptr, std::function<void()> chat = {});

// The evaluation of a member's work on a project (the project members tab).
using MemberEvaluation = std::function<QWidget *(const MemberAssessBean &record)>;
void setMemberEvaluation(MemberEvaluation opener);
QWidget *memberEvaluation(const MemberAssessBean &record);

// The statistics of a task group, over its parent window (the project pages).
using PlanStatistics = std::function<QWidget *(qint64 summaryId)>;
void setPlanStatistics(PlanStatistics opener);
QWidget *planStatistics(qint64 summaryId);

// The dialog of a task group (the project pages): a new group of the owner
// (a project or company id, and its kind) when `group` is null, else that
// group's edit, of that owner.
using PlanDialog = std::function<QWidget *(const ScheduleSummaryBo *group, qint64 ownerId, int ownerKind)>;
void setPlanDialog(PlanDialog opener);
QWidget *planDialog(const ScheduleSummaryBo *group, qint64 ownerId, int ownerKind);

// The decision on a document review (the documents): mode 2 approves, 3
// rejects. `decided` hears of each decision sent while `context` lives.
using ReviewDecided = std::function<void(int mode, qint64 auditId, const QString &opinion)>;
using ReviewDecision
    = std::function<QWidget *(qint64 auditId, int mode, QObject *context, ReviewDecided decided)>;
void setReviewDecision(ReviewDecision opener);
QWidget *reviewDecision(qint64 auditId, int mode, QObject *context = nullptr, ReviewDecided decided = {});

// Turning a chat team into a project (the project settings), from the team's
// information dialog `dialog`, with the team's record id, name and members.
using TeamToProject = std::function<QWidget *(
    QWidget *dialog, qint64 recordId, const QString &name, const QVariant &members)>;
void setTeamToProject(TeamToProject opener);
// Whether an opener is installed (the dialog offers the conversion only then).
bool hasTeamToProject();
QWidget *teamToProject(QWidget *dialog, qint64 recordId, const QString &name, const QVariant &members);

// The attachments of a task (type 1) or of a bookkeeping entry (2): the
// upload dialog and the chooser of files already in the cloud drive (the
// documents), for at most `remaining` more files. `closed` is called when
// the dialog closes, while `context` lives.
struct AttachmentTarget
{
    int type = 0;
    qint64 id = 0;
    int remaining = 0;
};
using AttachmentDialog = std::function<QWidget *(
    const AttachmentTarget &target, QObject *context, std::function<void()> closed)>;
void setAttachmentUpload(AttachmentDialog opener);
QWidget *attachmentUpload(
    const AttachmentTarget &target, QObject *context = nullptr, std::function<void()> closed = {});
void setCloudAttachments(AttachmentDialog opener);
QWidget *cloudAttachments(
    const AttachmentTarget &target, QObject *context = nullptr, std::function<void()> closed = {});

} // namespace windowopeners
