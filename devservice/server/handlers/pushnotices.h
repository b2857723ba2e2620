// What a write tells the other people it concerns: the data-sync notice the
// hosted service pushes after a change, as an IM system message (type 100)
// from the service's own account, whose attachment the client's push hub
// and data-sync handler read:
//
//     {"msg": {"type", "businessType", "unreadNum"?, "desc", "accId", "fromId",
//              "data": {the activity: "tCategory", "behType", "resId", "ext1",
//                       "belongToResId", "taskId", "childTaskId", "summaryId",
//                       "itemId", "personName", "descript", "createTime", "id"}}}
//
// A handler says what changed and for whom, after the change is stored; this
// is the one place that builds the notice. The writer never hears of his own
// write. A notice is either a pure data sync (open pages reload; no unread
// number, so the client counts nothing) or an item of the person's notice
// centre: then the row her centre's list reads is written first (a task
// dynamic for a task, a project notice otherwise; friend requests and shares
// are their own rows) and the notice carries her unread number of that list.
//
// Texts quote titles the people typed: each quote is cut to a bounded length,
// so a notice stays small whatever was typed.
#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

class DevStore;
class HandlerContext;

namespace pushnotices {

// The push types the client's hub tells apart.
enum class Type {
    Friend = 1, // a friend request or its answer
    Project = 2, // a project, discussion group, company or sales approval
    Share = 3, // a document shared with the person
    Task = 7, // a task of a project or company
};

// Pure data sync, or also an item of the person's notice centre.
enum class Shown { DataOnly, InCentre };

struct Notice
{
    Type type = Type::Project;
    int behType = 0;
    int tCategory = 0; // 0: a project (or its task), 5: a company (or its task)
    qint64 resId = 0; // the project, company, group or task acted on
    qint64 taskId = 0; // the project or company
    qint64 childTaskId = 0; // the sub-project, for a task of one
    qint64 summaryId = 0; // the task group
    qint64 itemId = 0; // the task
    QString ext1; // the person the change is about, when there is one
    QString desc; // what happened, in the person's words: "把你加入了项目「…」"
};

// The service's own IM account, the sender of every notice.
QString serviceAccount();

// Sends the notice to each of `people` once, the writer left out.
void send(HandlerContext &context, const Notice &notice, const QList<qint64> &people, Shown shown);

// A notice about a project, discussion group or company row ("task" kind):
// its kind (tCategory), resId and taskId filled from the row.
Notice aboutRecord(const QVariantMap &row, int behType, const QString &desc = QString());
// A notice about a task ("schedule" kind) of its project or company.
Notice aboutTask(const DevStore &store, const QVariantMap &item, int behType, const QString &desc);

// The people a task concerns: its executor, participants and the person
// who made it, each once.
QList<qint64> taskPeople(const QVariantMap &item);

// A company's administrators: its list, its person in charge and its
// team manager, each once.
QList<qint64> companyAdmins(const QVariantMap &company);

// People who joined or left a project or company (its row after the
// change). Each of them hears it in her notice centre; the others a project
// names in `others`, or the company's administrators, hear it as a data
// sync.
void tellMembers(HandlerContext &context, const QVariantMap &row, const QList<qint64> &joined,
    const QList<qint64> &left, const QList<qint64> &others);

// A person named an administrator of a project or company (its row after
// the change), or no longer one: she hears it in her notice centre, the
// project's other members or the company's other administrators as a data
// sync.
void tellAdministrator(HandlerContext &context, const QVariantMap &row, qint64 person, bool named);

// A company's project list changed: each administrator is told that his
// list changed.
void tellCompanyProjects(HandlerContext &context, qint64 companyId);

// A title as a notice quotes it: on one line, at most a few dozen characters.
QString quoted(const QString &title);

} // namespace pushnotices
