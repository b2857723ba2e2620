// The document permission dialog's requests: the current protection of a
// document with each member's visible and read-only flags, and setting them.
// Only the document's creator or an administrator of its project or company
// may change them; every member who may read the document may look.
#include <devservice/server/clientpaths.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/companyrecords.h>
#include <devservice/server/handlers/documentrecords.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlers/taskrecords.h>

#include <QSet>

namespace handlers {

namespace {

    using namespace documentrecords;

    // One row for each protected document and member: arcId, pid, canSee and readOnly.
    // editArcPrivilege2 writes the rows and findArcPrivilegeList reads them.
    const QString kPrivilegeKind = QStringLiteral("arcPrivilege");

    // Gives the project or company record behind a document. taskId is tried first because a
    // document placed in a project has ownerId 0; a company's own document has taskId 0 and names
    // the company in ownerId.
    QVariantMap ownerOf(const DevStore &store, const QVariantMap &arc)
    {
        const qint64 task = arc.value(QStringLiteral("taskId")).toLongLong();
        return store.row(
            taskrecords::kind(), task != 0 ? task : arc.value(QStringLiteral("ownerId")).toLongLong());
    }

    // An administrator of the document's company or project, each by the
    // list that kind of record keeps.
    bool administers(const QVariantMap &owner, qint64 personId)
    {
        return owner.value(QStringLiteral("tcategory")).toInt() == taskrecords::kCompanyCategory
            ? companyrecords::isAdmin(owner, personId)
            : taskrecords::isAdmin(owner, personId);
    }

    // Turns a JSON list of ids into a set, so duplicates collapse. An absent list gives an empty
    // set: without cantSeeIds nobody is hidden, without editIds every member is read-only.
    QSet<qint64> idsOf(const QVariant &list)
    {
        QSet<qint64> ids;
        for (const QVariant &id : list.toList())
            ids.insert(id.toString().toLongLong());
        return ids;
    }

    // The shared first step of both requests: loads the document named by arcId and checks that
    // the user may read it. On false, refusal holds the finished reply and the caller must return
    // it without using arc. A malformed id, an unknown document and a missing right all get the
    // same answer.
    bool readArc(HandlerContext &context, QVariantMap &arc, DevReply &refusal)
    {
        bool ok = false;
        const qint64 id = context.paramInt(QStringLiteral("arcId"), &ok);
        arc = ok ? context.store().row(kind(), id) : QVariantMap();
        if (arc.isEmpty() || !mayRead(context.store(), context.personId(), arc)) {
            refusal = DevReply::error(devcode::kForbidden, QStringLiteral("文件不存在或没有权限"));
            return false;
        }
        return true;
    }

    // Joins the protection flag kept on the document with the member rows kept apart from it. The
    // names are looked up at the time of the request, so a renamed person appears under the new
    // name.
    DevReply findArcPrivilegeList(HandlerContext &context)
    {
        QVariantMap arc;
        DevReply refusal;
        if (!readArc(context, arc, refusal))
            return refusal;
        DevStore &store = context.store();
        const qint64 arcId = arc.value(QStringLiteral("id")).toLongLong();
        QVariantList privileges;
        // A document that is open to all has no such rows, so its list comes back empty with
        // authorityType 0.
        for (const QVariantMap &row : store.rowsWhere(kPrivilegeKind, [arcId](const QVariantMap &candidate) {
                 return candidate.value(QStringLiteral("arcId")).toLongLong() == arcId;
             })) {
            const qint64 pid = row.value(QStringLiteral("pid")).toLongLong();
            privileges << QVariantMap {{QStringLiteral("pid"), QString::number(pid)},
                {QStringLiteral("pname"),
                    store.row(QStringLiteral("person"), pid).value(QStringLiteral("pname"))},
                {QStringLiteral("canSee"), row.value(QStringLiteral("canSee"))},
                {QStringLiteral("readOnly"), row.value(QStringLiteral("readOnly"))}};
        }
        return DevReply::ok(QVariantMap {{QStringLiteral("arcId"), QString::number(arcId)},
            {QStringLiteral("authorityType"), arc.value(QStringLiteral("authorityType")).toInt()},
            {QStringLiteral("creatorId"), arc.value(QStringLiteral("creatorId")).toString()},
            {QStringLiteral("privilegeList"), privileges}});
    }

    // "openPrivilege" 0 opens the document to every member; 1 protects it:
    // members in "cantSeeIds" lose sight of it, members not in "editIds"
    // only preview it.
    DevReply editArcPrivilege2(HandlerContext &context)
    {
        // Setting replaces the earlier state as a whole: old rows go, the flag on the document is
        // set, and new rows are written only when protecting. The client must therefore send the
        // full lists each time, not just the changes.
        QVariantMap arc;
        DevReply refusal;
        if (!readArc(context, arc, refusal))
            return refusal;
        DevStore &store = context.store();
        const qint64 me = context.personId();
        // The creator passes without being an administrator; the owner record is looked up only
        // for others.
        if (arc.value(QStringLiteral("creatorId")).toLongLong() != me
            && !administers(ownerOf(store, arc), me))
            return DevReply::error(devcode::kForbidden, QStringLiteral("只有文件上传者或管理员可以设置权限"));
        const qint64 arcId = arc.value(QStringLiteral("id")).toLongLong();
        // The old rows are removed in both cases. Otherwise a second save would leave two rows for
        // each member, and an opened document would keep its old list. The loop runs over the list
        // rowsWhere returned, not over the store itself.
        for (const QVariantMap &row : store.rowsWhere(kPrivilegeKind, [arcId](const QVariantMap &candidate) {
                 return candidate.value(QStringLiteral("arcId")).toLongLong() == arcId;
             }))
            store.removeRow(kPrivilegeKind, row.value(QStringLiteral("id")).toLongLong());
        // Only the exact value "1" protects; any other value, or none, opens the document.
        const bool protect = context.param(QStringLiteral("openPrivilege")) == QLatin1String("1");
        arc.insert(QStringLiteral("authorityType"), protect ? 1 : 0);
        store.putRow(kind(), arc);
        if (protect) {
            const QVariantMap body = context.jsonBody().toMap();
            const QSet<qint64> hidden = idsOf(body.value(QStringLiteral("cantSeeIds")));
            const QSet<qint64> editing = idsOf(body.value(QStringLiteral("editIds")));
            const QVariantMap owner = ownerOf(store, arc);
            // The loop goes over the owner's members, so ids in the lists that belong to nobody
            // there are ignored. With members 5, 6 and 7, cantSeeIds [6] and editIds [5], member 5
            // sees and edits, 6 is hidden and read-only, and 7 sees but is read-only. An id in
            // both lists is hidden yet not read-only.
            for (qint64 member : taskrecords::members(owner)) {
                store.putRow(kPrivilegeKind,
                    {{QStringLiteral("id"), store.newId()}, {QStringLiteral("arcId"), arcId},
                        {QStringLiteral("pid"), member}, {QStringLiteral("canSee"), !hidden.contains(member)},
                        {QStringLiteral("readOnly"), !editing.contains(member)}});
            }
        }
        return DevReply::ok(true);
    }

} // namespace

void addDocumentPermissionService(HandlerTable &table)
{
    table.add(clientpath::MethodType_GetArcPermission, findArcPrivilegeList);
    table.add(clientpath::MethodType_EditArcPermission, editArcPrivilege2);
}

ORV_HANDLER_GROUP(140, addDocumentPermissionService);

} // namespace handlers
