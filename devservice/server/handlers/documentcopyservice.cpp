// The copy-to dialog's requests: the project and company document trees,
// project folder pages, copying with name conflicts, replacing by move or by
// overwrite, keeping both, saving sent documents to the drive, and the
// cloud-file chooser's send.
//
// A project's documents have "taskId" and parentId 0 at their top; in the
// trees and pages the project itself is the entry (its task id) above them,
// and a company (its task id) above its projects and its own documents.
#include <devservice/server/clientpaths.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/documentrecords.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlers/handlerutil.h>
#include <devservice/server/handlers/taskrecords.h>

#include <QFileInfo>
#include <QSet>

namespace handlers {

namespace {

    using namespace documentrecords;

    // A project belongs to the company that owns it (a project made in the
    // company, or a sub-project of one, names it as its owner), the company
    // above it or that of its corporation.
    bool inCompany(const QVariantMap &project, const QVariantMap &company)
    {
        // One matching link is enough. Company 7 takes in a project owned by company 7, one whose
        // parentId is 7, and one whose orgCorporationId equals the company's own _corporationId.
        const qint64 companyId = company.value(QStringLiteral("id")).toLongLong();
        if (project.value(QStringLiteral("ownerType")).toInt() == taskrecords::kOwnerTypeCompany
            && project.value(QStringLiteral("ownerId")).toLongLong() == companyId)
            return true;
        if (project.value(QStringLiteral("parentId")).toLongLong() == companyId)
            return true;
        // The null test has to come first: a missing corporation would read as 0 and so match each
        // project that has no orgCorporationId either.
        const QVariant corporation = company.value(QStringLiteral("_corporationId"));
        return !corporation.isNull()
            && project.value(QStringLiteral("orgCorporationId")).toLongLong() == corporation.toLongLong();
    }

    // Builds the tree entry for a project or company, shaped like a folder (atype 0) so that it
    // can stand in one list with real folders. Ids go out as strings, as placedWire also writes
    // its parentId, so that parents and children can be matched. parentId is the caller's choice,
    // because the same project hangs under 0 in one tree and under its company in the other.
    QVariantMap taskEntry(
        const DevStore &store, const QVariantMap &task, qint64 parentId, int showType, bool member)
    {
        const QVariantMap manager
            = store.row(QStringLiteral("person"), task.value(QStringLiteral("manager")).toLongLong());
        const qint64 id = task.value(QStringLiteral("id")).toLongLong();
        // taskId is filled in only for showType 1, which appendProject passes; a company entry
        // gets showType 0 and taskId "0".
        return {{QStringLiteral("id"), QString::number(id)},
            {QStringLiteral("title"), task.value(QStringLiteral("title"))}, {QStringLiteral("atype"), 0},
            {QStringLiteral("parentId"), QString::number(parentId)},
            {QStringLiteral("taskId"), QString::number(showType == 1 ? id : 0)},
            {QStringLiteral("showType"), showType}, {QStringLiteral("isGetInto"), member ? 1 : 0},
            {QStringLiteral("ownerName"), manager.value(QStringLiteral("pname"))},
            {QStringLiteral("createDate"), task.value(QStringLiteral("createDate"))}};
    }

    // The folders below a top (recursively), in the tree's wire form.
    void appendFolders(const DevStore &store, qint64 parentId,
        const std::function<bool(const QVariantMap &)> &keep, QVariantList &out)
    {
        // keep applies to this level only. The top documents of all projects and companies share
        // parentId 0, so a filter must pick out one owner's; further down, the parent's id is
        // enough and the recursion passes nullptr. The walk has no depth limit, so it relies on
        // parent links that do not form a loop.
        for (const QVariantMap &row : children(store, parentId, keep)) {
            if (row.value(QStringLiteral("atype")).toInt() != 0)
                continue;
            // Subfolders are appended before the folder that holds them: top folder A with B
            // inside gives B, A. This keeps the order with entries below their parents that the
            // whole list has.
            appendFolders(store, row.value(QStringLiteral("id")).toLongLong(), nullptr, out);
            out.append(placedWire(store, row));
        }
    }

    // Adds a project's folders to one list and its own entry to another. The caller joins the
    // lists at the end, so the folders of all projects come before the first project entry. The
    // person is needed only to set isGetInto; a project the user has not entered is still added,
    // with isGetInto 0.
    void appendProject(const DevStore &store, const QVariantMap &project, qint64 personId, qint64 parentId,
        QVariantList &folders, QVariantList &tops)
    {
        const qint64 taskId = project.value(QStringLiteral("id")).toLongLong();
        // Only rows with parentId 0 and this project's taskId start the walk. placedWire then
        // gives them the project's id as parent, which is the id of the entry appended below.
        appendFolders(
            store, 0,
            [taskId](const QVariantMap &row) {
                return row.value(QStringLiteral("taskId")).toLongLong() == taskId;
            },
            folders);
        tops.append(taskEntry(store, project, parentId, 1, taskrecords::isMember(project, personId)));
    }

    // The projects of the user's companies, entered or not, each with its
    // folders; entries below their parents, the projects last.
    DevReply findTaskArcTree4Copy(HandlerContext &context)
    {
        // A project qualifies by the user's own membership or by belonging to one of the user's
        // companies. It is tested once per project row, so a project that meets both conditions is
        // listed once.
        DevStore &store = context.store();
        const QList<QVariantMap> companies
            = taskrecords::rowsOf(store, context.personId(), taskrecords::kCompanyCategory);
        QVariantList folders;
        QVariantList tops;
        for (const QVariantMap &project : store.rowsWhere(taskrecords::kind(), [&](const QVariantMap &row) {
                 if (row.value(QStringLiteral("tcategory")).toInt() != taskrecords::kProjectCategory)
                     return false;
                 // Membership is tested first, so a project outside the user's companies is kept
                 // as well.
                 if (taskrecords::isMember(row, context.personId()))
                     return true;
                 for (const QVariantMap &company : companies) {
                     if (inCompany(row, company))
                         return true;
                 }
                 return false;
             }))
            appendProject(store, project, context.personId(), 0, folders, tops);
        // Folders first, then projects, with parentId 0 on each project because this tree shows no
        // companies. count covers both kinds of entry.
        const QVariantList list = folders + tops;
        return DevReply::ok(
            QVariantMap {{QStringLiteral("count"), list.size()}, {QStringLiteral("list"), list}});
    }

    // The user's companies under the top 1, their projects and folders, the
    // companies' own folders.
    DevReply findTaskTeamArcTree4Copy(HandlerContext &context)
    {
        // Three lists are filled side by side over all companies and joined only at the end, so
        // that the order of the levels holds across companies and not just within one.
        DevStore &store = context.store();
        QVariantList folders;
        QVariantList projects;
        QVariantList tops;
        for (const QVariantMap &company :
            taskrecords::rowsOf(store, context.personId(), taskrecords::kCompanyCategory)) {
            const qint64 companyId = company.value(QStringLiteral("id")).toLongLong();
            // A company's own top folders are found by owner type and owner id together. The id
            // alone would not do, since ownerId holds a person's id when the owner type is person.
            appendFolders(
                store, 0,
                [companyId](const QVariantMap &row) {
                    return row.value(QStringLiteral("ownerType")).toInt() == taskrecords::kOwnerTypeCompany
                        && row.value(QStringLiteral("ownerId")).toLongLong() == companyId;
                },
                folders);
            // Membership in the project is not required here; the company link decides, and
            // appendProject marks whether the user is in it.
            for (const QVariantMap &project :
                store.rowsWhere(taskrecords::kind(), [&company](const QVariantMap &row) {
                    return row.value(QStringLiteral("tcategory")).toInt() == taskrecords::kProjectCategory
                        && inCompany(row, company);
                }))
                appendProject(store, project, context.personId(), companyId, folders, projects);
            // Each company hangs under 1, the fixed top of this tree. Its member flag is true
            // without a test because the loop runs over the user's own companies.
            tops.append(taskEntry(store, company, 1, 0, true));
        }
        // From the deepest level up: folders, then projects, then companies. A project's parentId
        // is its company's id, and a company's own top folders get that same id from placedWire.
        const QVariantList list = folders + projects + tops;
        return DevReply::ok(
            QVariantMap {{QStringLiteral("count"), list.size()}, {QStringLiteral("list"), list}});
    }

    // A folder's page; the folder may be a project's or company's top.
    DevReply findTaskArcTreeByParent(HandlerContext &context)
    {
        // The id in parentId can name a project, a company or a folder. It is looked up among the
        // tasks first and taken as a folder id only when no task has it.
        DevStore &store = context.store();
        const qint64 parentId = context.paramIntOr(QStringLiteral("parentId"), 0);
        const QVariantMap task = store.row(taskrecords::kind(), parentId);
        std::function<bool(const QVariantMap &)> keep;
        qint64 level = parentId;
        // A task's top documents are stored with parentId 0, not with the task's id, so the search
        // moves to level 0 and keep narrows it to this owner. For project 42 that means parentId 0
        // and taskId 42. For a plain folder keep stays empty and children applies no filter.
        if (!task.isEmpty()) {
            level = 0;
            const bool company
                = task.value(QStringLiteral("tcategory")).toInt() == taskrecords::kCompanyCategory;
            keep = [parentId, company](const QVariantMap &row) {
                return company
                    ? row.value(QStringLiteral("ownerType")).toInt() == taskrecords::kOwnerTypeCompany
                        && row.value(QStringLiteral("ownerId")).toLongLong() == parentId
                    : row.value(QStringLiteral("taskId")).toLongLong() == parentId;
            };
        }
        QVariantList list;
        // Rows the user may not read are dropped before counting and paging, so count is the
        // number of readable rows and no page comes out short because of hidden ones.
        for (const QVariantMap &row : children(store, level, keep)) {
            if (mayRead(store, context.personId(), row))
                list.append(placedWire(store, row));
        }
        // count is the full number while list holds one page, by default the first 30 rows. With
        // 45 readable rows the reply carries count 45 and 30 entries.
        return DevReply::ok(QVariantMap {{QStringLiteral("count"), list.size()},
            {QStringLiteral("list"),
                handlerutil::page(list, context.paramIntOr(QStringLiteral("start"), 0),
                    context.paramIntOr(QStringLiteral("pageSize"), 30))}});
    }

    // Each source copied into the target, or, where the target holds a
    // document of its name, that document reported with "exists" (its id,
    // the source's stored file as "resource", the source as "oldId", and
    // privType -1 where the user may not change it).
    DevReply copyArc(HandlerContext &context)
    {
        // The target is resolved once for all sources, and place then serves two purposes: it is
        // compared with existing rows to find a name conflict, and its keys are written over those
        // of the copy. Nothing is written for a conflict. Its reply carries the ids that the
        // replacing requests take: id and resource suit overwrite, id and oldId suit moveArcSums.
        DevStore &store = context.store();
        QVariantMap place;
        if (!placeOf(context.store(), context.personId(),
                context.paramIntOr(QStringLiteral("targetFolder"), 0), place))
            return DevReply::error(devcode::kForbidden, QStringLiteral("目标文件夹不存在或没有权限"));
        QVariantList result;
        for (const QVariant &id : context.jsonBody().toList()) {
            const QVariantMap source = store.row(kind(), id.toString().toLongLong());
            if (source.isEmpty() || !mayRead(store, context.personId(), source))
                return DevReply::error(devcode::kForbidden, QStringLiteral("没有权限复制该文件"));
            const QString title = source.value(QStringLiteral("title")).toString();
            // Titles must match exactly, including case. The store is searched again for each
            // source, so a copy made earlier in the same request counts: two sources called
            // "a.txt" give one copy and one conflict. A source copied into the folder it already
            // lies in conflicts with itself.
            const QList<QVariantMap> same = store.rowsWhere(kind(), [&](const QVariantMap &row) {
                return samePlace(row, place) && row.value(QStringLiteral("title")).toString() == title;
            });
            if (!same.isEmpty()) {
                // The entry describes the document already in the target. resource is then
                // replaced with the source's file, because that is the content that would go into
                // it.
                QVariantMap conflict = placedWire(store, same.first());
                conflict.insert(QStringLiteral("exists"), true);
                conflict.insert(QStringLiteral("resource"), source.value(QStringLiteral("_fileId")));
                conflict.insert(QStringLiteral("oldId"), source.value(QStringLiteral("id")));
                conflict.insert(QStringLiteral("privType"),
                    same.first().value(QStringLiteral("_readOnly")).toBool() ? -1 : 0);
                result.append(conflict);
                continue;
            }
            // The copy starts as the full source row, so title, type, size and _fileId carry over
            // and both documents point to the same stored file. Only the record is new.
            QVariantMap copy = source;
            copy.insert(QStringLiteral("id"), store.newId());
            // place holds ownerType, ownerId, taskId and parentId. All four must be replaced
            // together, or the copy would keep the source's owner and be readable by the wrong
            // members.
            for (auto it = place.cbegin(); it != place.cend(); ++it)
                copy.insert(it.key(), it.value());
            copy.insert(QStringLiteral("creatorId"), context.personId());
            copy.insert(QStringLiteral("createDate"), QString::number(context.nowMs()));
            copy.insert(QStringLiteral("operateDate"), QString::number(context.nowMs()));
            // Marks of the source that must not follow the copy: _readOnly would stop the user
            // from changing the new document, and the sent mark makes mayRead accept any person.
            copy.remove(QStringLiteral("_readOnly"));
            copy.remove(kSentMark);
            store.putRow(kind(), copy);
            QVariantMap added = placedWire(store, copy);
            added.insert(QStringLiteral("exists"), false);
            result.append(added);
        }
        return DevReply::ok(result);
    }

    // The documents "arcIds" take the stored files "spaceFileIds", one each.
    DevReply overwrite(HandlerContext &context, const QStringList &ids, const QStringList &files)
    {
        // The two lists are paired by position, so unequal lengths are refused before any row is
        // touched. Each document keeps its id, title and place; only its content, size, version
        // and operate date change.
        DevStore &store = context.store();
        if (ids.isEmpty() || ids.size() != files.size())
            return badRequest(QStringLiteral("arcIds"));
        QVariantList result;
        for (int i = 0; i < ids.size(); ++i) {
            QVariantMap row = store.row(kind(), ids.at(i).toLongLong());
            if (row.isEmpty() || !mayChange(context.store(), context.personId(), row))
                return DevReply::error(devcode::kForbidden, QStringLiteral("无编辑权限，无法替换"));
            // The size is taken from the stored file, not from the request, and the same call
            // shows whether the file exists.
            qint64 size = 0;
            if (!store.fileInfo(files.at(i).toLongLong(), nullptr, &size))
                return badRequest(QStringLiteral("spaceFileIds"));
            row.insert(QStringLiteral("_fileId"), files.at(i).toLongLong());
            row.insert(QStringLiteral("asize"), size);
            // A row without a version reads as 0 and becomes 1; version 3 becomes 4.
            row.insert(QStringLiteral("version"), row.value(QStringLiteral("version")).toInt() + 1);
            row.insert(QStringLiteral("operateDate"), QString::number(context.nowMs()));
            store.putRow(kind(), row);
            result.append(placedWire(store, row));
        }
        return DevReply::ok(result);
    }

    // Reads a list of ids from the JSON object in the request body. An absent key gives an empty
    // list, which the callers turn down as a bad request.
    QStringList bodyIds(HandlerContext &context, const char *key)
    {
        QStringList ids;
        for (const QVariant &id : context.jsonBody().toMap().value(QLatin1String(key)).toList())
            ids << id.toString();
        return ids;
    }

    // Replaces by overwrite with both lists taken from the body. It is registered under a
    // knowledge and a task path, so a change here affects both.
    DevReply overridArc(HandlerContext &context)
    {
        return overwrite(context, bodyIds(context, "arcIds"), bodyIds(context, "spaceFileIds"));
    }

    // Keep both: a new document beside the existing one, "name(1).ext".
    DevReply overridTaskArc4Rename(HandlerContext &context)
    {
        // Unlike overridArc, both lists come from the request's parameters, not from the body.
        // They are again paired by position.
        DevStore &store = context.store();
        const QStringList ids = context.paramList(QStringLiteral("arcIds"));
        const QStringList files = context.paramList(QStringLiteral("spaceFileIds"));
        if (ids.isEmpty() || ids.size() != files.size())
            return badRequest(QStringLiteral("arcIds"));
        QVariantList result;
        for (int i = 0; i < ids.size(); ++i) {
            // Reading rights are enough here because the existing document is left as it is;
            // overwrite asks for the right to change.
            const QVariantMap existing = store.row(kind(), ids.at(i).toLongLong());
            if (existing.isEmpty() || !mayRead(store, context.personId(), existing))
                return DevReply::error(devcode::kForbidden, QStringLiteral("没有权限"));
            qint64 size = 0;
            if (!store.fileInfo(files.at(i).toLongLong(), nullptr, &size))
                return badRequest(QStringLiteral("spaceFileIds"));
            // The number goes before the last suffix: "report.docx" becomes "report(1).docx",
            // "data.tar.gz" becomes "data.tar(1).gz", and "notes", having no suffix, becomes
            // "notes(1)".
            const QFileInfo name(existing.value(QStringLiteral("title")).toString());
            // Starting from the existing row keeps its owner, task and parent, which is what
            // places the new document beside it. Id, title, file and size are then its own, and
            // its version starts again at 1.
            QVariantMap copy = existing;
            copy.insert(QStringLiteral("id"), store.newId());
            copy.insert(QStringLiteral("title"),
                name.suffix().isEmpty() ? name.fileName() + QStringLiteral("(1)")
                                        : name.completeBaseName() + QStringLiteral("(1).") + name.suffix());
            copy.insert(QStringLiteral("_fileId"), files.at(i).toLongLong());
            copy.insert(QStringLiteral("asize"), size);
            copy.insert(QStringLiteral("version"), 1);
            copy.insert(QStringLiteral("creatorId"), context.personId());
            copy.insert(QStringLiteral("createDate"), QString::number(context.nowMs()));
            copy.remove(QStringLiteral("_readOnly"));
            store.putRow(kind(), copy);
            result.append(placedWire(store, copy));
        }
        return DevReply::ok(result);
    }

    // Replace by move: each "ids" document takes the file of the "oldIds"
    // document, which goes away.
    DevReply moveArcSums(HandlerContext &context)
    {
        // Works on documents that both exist already, so no file id comes from the client. The
        // surviving document keeps its id, title and place.
        DevStore &store = context.store();
        const QStringList ids = bodyIds(context, "ids");
        const QStringList old = bodyIds(context, "oldIds");
        if (ids.isEmpty() || ids.size() != old.size())
            return badRequest(QStringLiteral("ids"));
        for (int i = 0; i < ids.size(); ++i) {
            QVariantMap target = store.row(kind(), ids.at(i).toLongLong());
            QVariantMap source = store.row(kind(), old.at(i).toLongLong());
            // Both sides are changed, the target by new content and the source by its removal, so
            // both need the right to change.
            if (target.isEmpty() || source.isEmpty()
                || !mayChange(context.store(), context.personId(), target)
                || !mayChange(context.store(), context.personId(), source))
                return DevReply::error(devcode::kForbidden, QStringLiteral("无编辑权限，无法替换"));
            // File and size must move together, since asize is stored on the document. A target at
            // version 3 holding 10 bytes that takes a 25-byte source ends at version 4 with 25
            // bytes.
            target.insert(QStringLiteral("_fileId"), source.value(QStringLiteral("_fileId")));
            target.insert(QStringLiteral("asize"), source.value(QStringLiteral("asize")));
            target.insert(QStringLiteral("version"), target.value(QStringLiteral("version")).toInt() + 1);
            store.putRow(kind(), target);
            // The source row stays in the store with deleteFlag 1. children and samePlace skip
            // such rows, so it leaves the listings and no longer blocks its name in the folder.
            source.insert(QStringLiteral("deleteFlag"), 1);
            store.putRow(kind(), source);
        }
        // The client reads the outcome from the envelope itself.
        return DevReply::envelope(devcode::kOk, QVariant(), QStringLiteral("success"),
            QVariantMap {{QStringLiteral("result"), true}});
    }

    // Sent or received documents saved into a drive folder ("ids", "parentId").
    DevReply saveArc(HandlerContext &context)
    {
        // Recipients get past mayRead through the sent mark that sendOnlineArc sets. There is no
        // check for equal names here, so a save does not report conflicts the way copyArc does.
        DevStore &store = context.store();
        const QVariantMap body = context.jsonBody().toMap();
        QVariantMap place;
        if (!placeOf(context.store(), context.personId(), body.value(QStringLiteral("parentId")).toLongLong(),
                place))
            return DevReply::error(devcode::kForbidden, QStringLiteral("目标文件夹不存在或没有权限"));
        QVariantList result;
        for (const QVariant &id : body.value(QStringLiteral("ids")).toList()) {
            QVariantMap copy = store.row(kind(), id.toString().toLongLong());
            if (copy.isEmpty() || !mayRead(store, context.personId(), copy))
                return DevReply::error(devcode::kForbidden, QStringLiteral("没有权限"));
            // A new id makes this a separate record; the row handed out by sendOnlineArc is not
            // changed, so other recipients can still save it.
            copy.insert(QStringLiteral("id"), store.newId());
            for (auto it = place.cbegin(); it != place.cend(); ++it)
                copy.insert(it.key(), it.value());
            // Without this the saved document would stay readable by any person, whatever folder
            // it lies in.
            copy.remove(kSentMark);
            store.putRow(kind(), copy);
            result.append(wire(store, copy));
        }
        return DevReply::ok(result);
    }

    // Documents put into the send-and-receive store: a copy of each (the
    // stored file shared) that the chat's recipients may read and save,
    // while the sender's own document stays theirs alone. The records the
    // chat gets as cloud files are the copies.
    DevReply sendOnlineArc(HandlerContext &context)
    {
        // Two passes: all sources are checked before the first copy is written, so one refused
        // document means that none is sent and no stray copies remain.
        DevStore &store = context.store();
        QList<QVariantMap> sources;
        for (const QVariant &id : context.jsonBody().toList()) {
            const QVariantMap row = store.row(kind(), id.toString().toLongLong());
            // mayRead does not look at deleteFlag, so removed documents have to be turned away
            // here.
            if (row.isEmpty() || row.value(QStringLiteral("deleteFlag")).toInt() != 0
                || !mayRead(store, context.personId(), row))
                return DevReply::error(devcode::kForbidden, QStringLiteral("没有权限发送该文件"));
            sources.append(row);
        }
        QVariantList result;
        for (QVariantMap copy : qAsConst(sources)) {
            copy.insert(QStringLiteral("id"), store.newId());
            // The copy is owned by the sender and cut loose from any project. parentId -1 matches
            // neither the drive's top (1) nor a project's or company's top (0), so the copy does
            // not show up in those listings.
            copy.insert(QStringLiteral("ownerType"), kOwnerTypePerson);
            copy.insert(QStringLiteral("ownerId"), context.personId());
            copy.insert(QStringLiteral("taskId"), 0);
            copy.insert(QStringLiteral("parentId"), -1);
            copy.insert(QStringLiteral("creatorId"), context.personId());
            copy.insert(QStringLiteral("createDate"), QString::number(context.nowMs()));
            copy.remove(QStringLiteral("_readOnly"));
            // This mark alone opens the copy to its recipients: mayRead accepts any person for a
            // row that has it.
            copy.insert(kSentMark, true);
            store.putRow(kind(), copy);
            result.append(wire(store, copy));
        }
        return DevReply::ok(result);
    }

    // Bookkeeping entries take documents as attachments.
    DevReply uploadAccountOnlineArc(HandlerContext &context)
    {
        // Nothing is stored or copied. The reply gives the wire form of the documents themselves
        // under their own ids, after checking that the user may read each one.
        DevStore &store = context.store();
        QVariantList result;
        for (const QVariant &id : context.jsonBody().toList()) {
            const QVariantMap row = store.row(kind(), id.toString().toLongLong());
            if (row.isEmpty() || !mayRead(store, context.personId(), row))
                return DevReply::error(devcode::kForbidden, QStringLiteral("没有权限使用该文件"));
            result.append(wire(store, row));
        }
        return DevReply::ok(result);
    }

} // namespace

// Ties the handlers to the client's paths. overridArc and moveArcSums each serve a task path and a
// knowledge path, so their replies must suit both callers.
void addDocumentCopyService(HandlerTable &table)
{
    table.add(clientpath::g_url_taskService_findTaskArcTree4Copy, findTaskArcTree4Copy);
    table.add(clientpath::g_url_taskService_findTaskTeamArcTree4Copy, findTaskTeamArcTree4Copy);
    table.add(clientpath::g_url_taskService_findTaskArcTreeByParent, findTaskArcTreeByParent);
    table.add(clientpath::g_url_taskService_copyArc, copyArc);
    table.add(clientpath::g_url_knowledgeService_overridArc, overridArc);
    table.add(clientpath::g_url_taskService_overridTaskArc, overridArc);
    table.add(clientpath::g_url_taskService_overridTaskArc4Rename, overridTaskArc4Rename);
    table.add(clientpath::g_url_taskService_moveArcSums, moveArcSums);
    table.add(clientpath::g_url_knowledgeService_moveArcSums, moveArcSums);
    table.add(clientpath::g_url_sendReceiveService_saveArc, saveArc);
    table.add(clientpath::g_url_sendReceiveService_sendOnlineArc, sendOnlineArc);
    table.add(clientpath::g_url_taskAccountService_uploadOnlineArc, uploadAccountOnlineArc);
}

ORV_HANDLER_GROUP(120, addDocumentCopyService);

} // namespace handlers
