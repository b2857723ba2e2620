// /tc/knowledgeService and /tc/IArcSumManagerService: the document centre,
// folder trees, folder listings and the document page's overview.
#include <devservice/server/clientpaths.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/documentrecords.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlers/handlerutil.h>
#include <devservice/server/handlers/planrecords.h>
#include <devservice/server/handlers/taskrecords.h>

#include <QHash>
#include <QSet>

#include <algorithm>

namespace handlers {

namespace {

    using namespace documentrecords;

    // The roots of the document centre; the client asks without its token.
    DevReply findArcSummaryFolders(HandlerContext &context)
    {
        return DevReply::ok(DevStore::wireList(context.store().rows(QStringLiteral("arcCentre"))));
    }

    // Whether the person may see documents of this owner.
    bool maySee(HandlerContext &context, int ownerType, qint64 ownerId, qint64 taskId)
    {
        DevStore &store = context.store();
        if (ownerType == kOwnerTypeTemplate)
            return true;
        if (ownerType == kOwnerTypePerson)
            return ownerId == context.personId();
        const qint64 task = taskId != 0 ? taskId : ownerId;
        return taskrecords::isMember(store.row(taskrecords::kind(), task), context.personId());
    }

    // arcType 1: the user's drive folders; 3: the templates.
    constexpr qint64 kTemplateLibraryRoot = 3;

    DevReply showArcTree(HandlerContext &context)
    {
        const int arcType = int(context.paramIntOr(QStringLiteral("arcType"), 0));
        int ownerType = 0;
        qint64 ownerId = 0;
        if (arcType == 1) {
            ownerType = kOwnerTypePerson;
            ownerId = context.personId();
        } else if (arcType == 3) {
            ownerType = kOwnerTypeTemplate;
        } else {
            return badRequest(QStringLiteral("arcType"));
        }
        const auto keep = [&](const QVariantMap &row) {
            return row.value(QStringLiteral("ownerType")).toInt() == ownerType
                && (ownerType == kOwnerTypeTemplate
                    || row.value(QStringLiteral("ownerId")).toLongLong() == ownerId);
        };
        QVariantList roots;
        for (const QVariantMap &row : children(context.store(), 0, keep))
            roots.append(tree(context.store(), row, arcType == 3));
        // The template library's own root, the document centre's "文件模板".
        if (arcType == 3) {
            for (const QVariantMap &row : children(context.store(), kTemplateLibraryRoot, keep))
                roots.append(tree(context.store(), row, true));
        }
        return DevReply::ok(roots);
    }

    // Whether the person may list this folder of a drive: their own drive,
    // or a folder of another person's drive shared with them. Another
    // person's private folders stay closed, with or without a token.
    bool mayListDrive(HandlerContext &context, qint64 ownerId, qint64 folderId)
    {
        if (context.personId() == 0)
            return false;
        if (ownerId == context.personId())
            return true;
        const QVariantMap folder = context.store().row(kind(), folderId);
        return folder.value(QStringLiteral("ownerType")).toInt() == kOwnerTypePerson
            && folder.value(QStringLiteral("ownerId")).toLongLong() == ownerId
            && mayRead(context.store(), context.personId(), folder);
    }

    // One page of a folder: {"count", "list"}. Templates are listed to
    // anyone (their page is asked for without a token); every other folder
    // only to a person allowed to see it.
    DevReply findArcSummarys(HandlerContext &context)
    {
        // Category 14: the attachments of the task "taskId", to the members
        // of its project or company.
        if (context.paramIntOr(QStringLiteral("category"), 0) == 14
            && context.paramIntOr(QStringLiteral("taskId"), 0) != 0) {
            const qint64 itemId = context.paramIntOr(QStringLiteral("taskId"), 0);
            const QVariantMap item = context.store().row(planrecords::itemKind(), itemId);
            if (context.personId() == 0
                || planrecords::ownerOf(
                    context.store(), item.value(QStringLiteral("taskId")).toLongLong(), context.personId())
                       .isEmpty())
                return DevReply::error(devcode::kForbidden, QStringLiteral("没有权限查看该任务的附件"));
            const QVariantList list = planrecords::arcList(context.store(), itemId);
            return DevReply::ok(QVariantMap {{QStringLiteral("count"), list.size()},
                {QStringLiteral("list"),
                    handlerutil::page(list, context.paramIntOr(QStringLiteral("start"), 0),
                        context.paramIntOr(QStringLiteral("pageSize"), 99))}});
        }
        const int ownerType = int(context.paramIntOr(QStringLiteral("ownerType"), 0));
        const qint64 ownerId = context.paramIntOr(QStringLiteral("ownerId"), 0);
        const qint64 folderId = context.paramIntOr(QStringLiteral("folderId"), 0);
        const bool allowed = ownerType == kOwnerTypeTemplate
            || (ownerType == kOwnerTypePerson
                    ? mayListDrive(context, ownerId, folderId)
                    : context.personId() != 0 && maySee(context, ownerType, ownerId, 0));
        if (!allowed)
            return DevReply::error(devcode::kForbidden, QStringLiteral("没有权限查看该文件夹"));
        QVariantList list;
        for (const QVariantMap &row : children(context.store(), folderId, [&](const QVariantMap &row) {
                 // A person's drive lists only that person's documents, in every folder.
                 return row.value(QStringLiteral("ownerType")).toInt() == ownerType
                     && (ownerType == kOwnerTypeTemplate || (folderId != 0 && ownerType != kOwnerTypePerson)
                         || row.value(QStringLiteral("ownerId")).toLongLong() == ownerId);
             }))
            list.append(wire(context.store(), row));
        return DevReply::ok(QVariantMap {{QStringLiteral("count"), list.size()},
            {QStringLiteral("list"),
                handlerutil::page(list, context.paramIntOr(QStringLiteral("start"), 0),
                    context.paramIntOr(QStringLiteral("pageSize"), 20))}});
    }

    // The document trees of the user's projects: {"count", "list"} of the
    // projects' root folders with their sub-folders.
    DevReply showArcTaskTree(HandlerContext &context)
    {
        const qint64 arcId = context.paramIntOr(QStringLiteral("arcId"), 0);
        DevStore &store = context.store();
        QVariantList list;
        if (arcId != 0) {
            const QVariantMap folder = store.row(kind(), arcId);
            if (folder.isEmpty()
                || !maySee(context, 0, 0, folder.value(QStringLiteral("taskId")).toLongLong()))
                return DevReply::error(devcode::kForbidden, QStringLiteral("没有权限查看该文件夹"));
            list.append(tree(store, folder, false));
        } else {
            for (const QVariantMap &project :
                taskrecords::rowsOf(store, context.personId(), taskrecords::kProjectCategory)) {
                const qint64 taskId = project.value(QStringLiteral("id")).toLongLong();
                for (const QVariantMap &row : children(store, 0, [taskId](const QVariantMap &row) {
                         return row.value(QStringLiteral("taskId")).toLongLong() == taskId;
                     }))
                    list.append(tree(store, row, false));
            }
        }
        return DevReply::ok(
            QVariantMap {{QStringLiteral("count"), list.size()}, {QStringLiteral("list"), list}});
    }

    // The folders from the top of the drive down to the document, the
    // document last: the client caches them and shows the path.
    DevReply getArcCatalogById(HandlerContext &context)
    {
        DevStore &store = context.store();
        QVariantMap row = store.row(kind(), context.paramIntOr(QStringLiteral("arcId"), 0));
        if (row.isEmpty() || !mayRead(store, context.personId(), row))
            return DevReply::error(devcode::kForbidden, QStringLiteral("未找到文件（夹）所在路径！"));
        QVariantList chain;
        QSet<qint64> seen;
        while (!row.isEmpty() && !seen.contains(row.value(QStringLiteral("id")).toLongLong())) {
            seen.insert(row.value(QStringLiteral("id")).toLongLong());
            chain.prepend(wire(store, row));
            row = store.row(kind(), row.value(QStringLiteral("parentId")).toLongLong());
        }
        return DevReply::ok(chain);
    }

    // "arcId" and "tag" (0 no colour .. 6 red) of a document the user may change.
    DevReply updateArcTag(HandlerContext &context)
    {
        DevStore &store = context.store();
        QVariantMap row = store.row(kind(), context.paramIntOr(QStringLiteral("arcId"), 0));
        bool ok = false;
        const qint64 tag = context.paramInt(QStringLiteral("tag"), &ok);
        if (!ok || tag < 0 || tag > 6)
            return badRequest(QStringLiteral("tag"));
        if (row.isEmpty() || !mayRead(store, context.personId(), row))
            return DevReply::error(devcode::kForbidden, QStringLiteral("没有权限修改该文件的标记"));
        row.insert(QStringLiteral("tag"), tag);
        store.putRow(kind(), row);
        return DevReply::ok(QVariant(), QStringLiteral("修改成功"));
    }

    // The document page's overview: the people of the user's projects (of
    // whom the service knows only the one asking to be online), the newest
    // files of those projects ("taskFiles", paged by "start" and
    // "pageSize", each with the project it belongs to) and the documents
    // shared with the user ("sharList").
    DevReply getArchiveDynaic(HandlerContext &context)
    {
        DevStore &store = context.store();
        const qint64 me = context.personId();
        QSet<qint64> people {me};
        QHash<qint64, QString> projectTitles;
        for (const QVariantMap &project : taskrecords::rowsOf(store, me, taskrecords::kProjectCategory)) {
            projectTitles.insert(project.value(QStringLiteral("id")).toLongLong(),
                project.value(QStringLiteral("title")).toString());
            for (qint64 member : taskrecords::members(project))
                people.insert(member);
        }
        QList<QVariantMap> files = store.rowsWhere(kind(), [&projectTitles](const QVariantMap &row) {
            return row.value(QStringLiteral("atype")).toInt() != 0
                && row.value(QStringLiteral("deleteFlag")).toInt() == 0
                && projectTitles.contains(row.value(QStringLiteral("taskId")).toLongLong());
        });
        std::stable_sort(files.begin(), files.end(), [](const QVariantMap &a, const QVariantMap &b) {
            return a.value(QStringLiteral("createDate")).toLongLong()
                > b.value(QStringLiteral("createDate")).toLongLong();
        });
        QVariantList taskFiles;
        for (const QVariantMap &row : qAsConst(files)) {
            const qint64 taskId = row.value(QStringLiteral("taskId")).toLongLong();
            const QVariantMap out = wire(store, row);
            taskFiles.append(QVariantMap {{QStringLiteral("fileId"), row.value(QStringLiteral("id"))},
                {QStringLiteral("fileType"), row.value(QStringLiteral("atype"))},
                {QStringLiteral("fileName"), row.value(QStringLiteral("title"))},
                {QStringLiteral("arcType"), QString::number(row.value(QStringLiteral("category")).toInt())},
                {QStringLiteral("createDate"), row.value(QStringLiteral("createDate")).toString()},
                {QStringLiteral("creatorId"), row.value(QStringLiteral("creatorId"))},
                {QStringLiteral("creatorName"), out.value(QStringLiteral("personName"))},
                {QStringLiteral("sourceId"), taskId},
                {QStringLiteral("sourceTitle"), projectTitles.value(taskId)}});
        }
        QVariantList shared;
        for (const QVariantMap &share :
            store.rowsWhere(QStringLiteral("arcShareTo"), [me](const QVariantMap &row) {
                return row.value(QStringLiteral("personId")).toLongLong() == me;
            })) {
            const QVariantMap row = store.row(kind(), share.value(QStringLiteral("arcId")).toLongLong());
            if (!row.isEmpty() && row.value(QStringLiteral("deleteFlag")).toInt() == 0)
                shared.append(wire(store, row));
        }
        return DevReply::ok(
            QVariantMap {{QStringLiteral("allPersonSize"), people.size()}, {QStringLiteral("onlineSize"), 1},
                {QStringLiteral("taskFiles"),
                    QVariantMap {{QStringLiteral("count"), taskFiles.size()},
                        {QStringLiteral("list"),
                            handlerutil::page(taskFiles, context.paramIntOr(QStringLiteral("start"), 0),
                                context.paramIntOr(QStringLiteral("pageSize"), 20))}}},
                {QStringLiteral("sharList"),
                    QVariantMap {{QStringLiteral("count"), shared.size()}, {QStringLiteral("list"), shared}}},
                {QStringLiteral("behaviorList"), QVariantList()}});
    }

} // namespace

void addKnowledgeService(HandlerTable &table)
{
    table.add(clientpath::g_url_knowledgeService_getArcCatalogById, getArcCatalogById);
    table.add(clientpath::g_url_knowledgeService_updateArcTag, updateArcTag);
    table.add(clientpath::g_url_IArcSumManagerService_findArcSummaryFolders, findArcSummaryFolders,
        HandlerTable::Access::Public);
    table.add(clientpath::g_url_knowledgeService_showArcTree, showArcTree);
    // Template pages are asked for without the user's token; the handler
    // decides what else such a request may see (nothing).
    table.add(
        clientpath::g_url_knowledgeService_findArcSummarys, findArcSummarys, HandlerTable::Access::Public);
    table.add(clientpath::g_url_knowledgeService_showArcTaskTree, showArcTaskTree);
    table.add(clientpath::g_url_knowledgeService_getArchiveDynaic, getArchiveDynaic);
}

ORV_HANDLER_GROUP(110, addKnowledgeService);

} // namespace handlers
