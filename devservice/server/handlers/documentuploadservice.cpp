// The upload, new-folder, new-document and merge dialogs' requests: local
// files uploaded into the drive, a project or a company (a same-named
// document is reported with "exists" for the client to replace or keep
// both), bookkeeping attachments, new folders and online documents, and the
// merge dialog's name check. Uploaded bytes are stored as files and served
// back by the download requests like any document's.
#include <devservice/server/clientpaths.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/documentrecords.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlers/handlerutil.h>

#include <QRegularExpression>

namespace handlers {

namespace {

    using namespace documentrecords;

    // A refusal the client shows as it is.
    constexpr int kShownRefusal = 414;

    bool flag(HandlerContext &context, const char *name)
    {
        return context.param(QLatin1String(name)) == QLatin1String("true");
    }

    // A folder arrives as its zip "<folder>-<upload key>.zip": it is kept as
    // "<folder>.zip".
    QString uploadTitle(const QString &name, bool isFolder)
    {
        if (!isFolder)
            return name;
        static const QRegularExpression key(
            QStringLiteral("-_?[0-9a-fA-F]{8}(-[0-9a-fA-F]{4}){3}-[0-9a-fA-F]{12}_?\\.zip$"));
        QString title = name;
        title.replace(key, QStringLiteral(".zip"));
        return title;
    }

    QList<QVariantMap> sameTitle(const DevStore &store, const QVariantMap &place, const QString &title)
    {
        return store.rowsWhere(kind(), [&](const QVariantMap &row) {
            return samePlace(row, place) && row.value(QStringLiteral("title")).toString() == title;
        });
    }

    QVariantMap newDocument(
        HandlerContext &context, const QVariantMap &place, const QString &title, int atype)
    {
        QVariantMap row {{QStringLiteral("id"), context.store().newId()}, {QStringLiteral("title"), title},
            {QStringLiteral("atype"), atype}, {QStringLiteral("creatorId"), context.personId()},
            {QStringLiteral("createDate"), QString::number(context.nowMs())},
            {QStringLiteral("operateDate"), QString::number(context.nowMs())}, {QStringLiteral("asize"), 0},
            {QStringLiteral("category"), 1}, {QStringLiteral("version"), 1},
            {QStringLiteral("deleteFlag"), 0}};
        for (auto it = place.cbegin(); it != place.cend(); ++it)
            row.insert(it.key(), it.value());
        return row;
    }

    // Each uploaded part becomes a document of `place`, or, where one of its
    // name is there and names are kept unique, that one is reported with
    // "exists": its id, the new stored file as "resource" and privType -1
    // where the user may not change it.
    DevReply storeUploads(
        HandlerContext &context, const QVariantMap &place, bool readOnly, bool uniqueNames = true)
    {
        QList<DevRequest::Part> parts;
        if (!context.request().multipartParts(&parts))
            return badRequest(QStringLiteral("需要以 multipart/form-data 上传文件"));
        DevStore &store = context.store();
        const bool isFolder = flag(context, "isFolder");
        QVariantList result;
        for (const DevRequest::Part &part : qAsConst(parts)) {
            QString name;
            const qint64 fileId = handlerutil::storeUpload(context, part, &name);
            if (name.isEmpty())
                continue;
            if (fileId == 0)
                return DevReply::error(devcode::kFailed, QStringLiteral("保存文件失败"));
            const QString title = uploadTitle(name, isFolder);
            const QList<QVariantMap> same
                = uniqueNames ? sameTitle(store, place, title) : QList<QVariantMap>();
            if (!same.isEmpty()) {
                QVariantMap conflict = placedWire(store, same.first());
                conflict.insert(QStringLiteral("exists"), true);
                conflict.insert(QStringLiteral("resource"), fileId);
                conflict.insert(
                    QStringLiteral("privType"), mayChange(store, context.personId(), same.first()) ? 0 : -1);
                result.append(conflict);
                continue;
            }
            QVariantMap row = newDocument(context, place, title, fileType(title));
            row.insert(QStringLiteral("asize"), part.bytes.size());
            row.insert(QStringLiteral("_fileId"), fileId);
            if (readOnly)
                row.insert(QStringLiteral("_readOnly"), true);
            store.putRow(kind(), row);
            QVariantMap added = placedWire(store, row);
            added.insert(QStringLiteral("exists"), false);
            result.append(added);
            context.log(
                QStringLiteral("stored upload as file %1 (%2 bytes)").arg(fileId).arg(part.bytes.size()));
        }
        if (result.isEmpty())
            return badRequest(QStringLiteral("没有收到文件"));
        return DevReply::ok(result, QStringLiteral("上传成功"));
    }

    DevReply uploadSaveFile(HandlerContext &context)
    {
        QVariantMap place;
        if (!placeOf(
                context.store(), context.personId(), context.paramIntOr(QStringLiteral("parentId"), 1), place)
            || place.value(QStringLiteral("ownerType")).toInt() != kOwnerTypePerson)
            return DevReply::error(devcode::kForbidden, QStringLiteral("目标文件夹不存在或没有权限"));
        return storeUploads(context, place, false);
    }

    // A file already stored (an earlier upload, "resource") saved into a
    // drive folder ("parentId") as a document titled "title"; a same-named
    // document there is reported with "exists", as an upload's is.
    DevReply arcAddFile(HandlerContext &context)
    {
        QVariantMap place;
        if (!placeOf(
                context.store(), context.personId(), context.paramIntOr(QStringLiteral("parentId"), 1), place)
            || place.value(QStringLiteral("ownerType")).toInt() != kOwnerTypePerson)
            return DevReply::error(devcode::kForbidden, QStringLiteral("目标文件夹不存在或没有权限"));
        DevStore &store = context.store();
        bool ok = false;
        const qint64 fileId = context.paramInt(QStringLiteral("resource"), &ok);
        QString name;
        qint64 size = 0;
        if (!ok || !store.fileInfo(fileId, &name, &size))
            return DevReply::error(devcode::kFailed, QStringLiteral("文件不存在"));
        const QString title = context.hasParam(QStringLiteral("title"))
            ? context.param(QStringLiteral("title")).trimmed().left(200)
            : name;
        if (title.isEmpty() || title.contains(QLatin1Char('/')))
            return badRequest(QStringLiteral("title"));
        const QList<QVariantMap> same = sameTitle(store, place, title);
        if (!same.isEmpty()) {
            QVariantMap conflict = wire(store, same.first());
            conflict.insert(QStringLiteral("exists"), true);
            conflict.insert(QStringLiteral("resource"), fileId);
            return DevReply::ok(QVariantList {conflict}, QStringLiteral("保存成功"));
        }
        QVariantMap row = newDocument(context, place, title, fileType(title));
        row.insert(QStringLiteral("asize"), size);
        row.insert(QStringLiteral("_fileId"), fileId);
        store.putRow(kind(), row);
        QVariantMap added = wire(store, row);
        added.insert(QStringLiteral("exists"), false);
        return DevReply::ok(QVariantList {added}, QStringLiteral("保存成功"));
    }

    // A project's folder, or its top (parentId 0).
    bool projectPlace(HandlerContext &context, QVariantMap &place)
    {
        const qint64 parentId = context.paramIntOr(QStringLiteral("parentId"), 0);
        const qint64 taskId = context.paramIntOr(QStringLiteral("taskId"), 0);
        return placeOf(context.store(), context.personId(), parentId != 0 ? parentId : taskId, place);
    }

    DevReply uploadTaskArc(HandlerContext &context)
    {
        QVariantMap place;
        if (!projectPlace(context, place))
            return DevReply::error(devcode::kForbidden, QStringLiteral("目标文件夹不存在或没有权限"));
        return storeUploads(context, place, flag(context, "isReadOnly"));
    }

    // Bookkeeping attachments are kept outside every folder, each entry's
    // in a place of its own (a negative parent: the entry id), so that
    // names are compared only among the same entry's attachments.
    DevReply uploadAccountLocalArc(HandlerContext &context)
    {
        const qint64 entryId = context.paramIntOr(QStringLiteral("id"), 0);
        const QVariantMap place {{QStringLiteral("ownerType"), kOwnerTypePerson},
            {QStringLiteral("ownerId"), context.personId()}, {QStringLiteral("taskId"), 0},
            {QStringLiteral("parentId"), -entryId}, {QStringLiteral("_accountId"), entryId}};
        return storeUploads(context, place, false);
    }

    // A file or folder a chat sends: kept in the user's send-and-receive
    // store, outside every folder, and each send is a document of its own
    // (the same name sent twice is two messages).
    DevReply sendLocaleArc(HandlerContext &context)
    {
        const QVariantMap place {{QStringLiteral("ownerType"), kOwnerTypePerson},
            {QStringLiteral("ownerId"), context.personId()}, {QStringLiteral("taskId"), 0},
            {QStringLiteral("parentId"), -1}, {kSentMark, true}};
        return storeUploads(context, place, false, false);
    }

    DevReply newFolder(HandlerContext &context, const QVariantMap &place, const QString &title)
    {
        if (title.trimmed().isEmpty())
            return badRequest(QStringLiteral("title"));
        if (!sameTitle(context.store(), place, title).isEmpty())
            return DevReply::error(kShownRefusal, QStringLiteral("已存在同名文件夹"));
        const QVariantMap row = newDocument(context, place, title, 0);
        context.store().putRow(kind(), row);
        return DevReply::ok(placedWire(context.store(), row), QStringLiteral("新建成功"));
    }

    // A folder of the user's drive: "parentId", "title".
    DevReply addArc(HandlerContext &context)
    {
        QVariantMap place;
        if (!placeOf(
                context.store(), context.personId(), context.paramIntOr(QStringLiteral("parentId"), 1), place)
            || place.value(QStringLiteral("ownerType")).toInt() != kOwnerTypePerson)
            return DevReply::error(kShownRefusal, QStringLiteral("目标文件夹不存在或没有权限"));
        return newFolder(context, place, context.param(QStringLiteral("title")));
    }

    // A folder of a project: "taskId", "parentId", "folder".
    DevReply addArcFolder(HandlerContext &context)
    {
        QVariantMap place;
        if (!projectPlace(context, place))
            return DevReply::error(kShownRefusal, QStringLiteral("没有权限在此新建文件夹"));
        return newFolder(context, place, context.param(QStringLiteral("folder")));
    }

    // An online Office document "<title>.<arcType>" in "parentId".
    DevReply createTaskArc(HandlerContext &context)
    {
        const QString type = context.param(QStringLiteral("arcType"));
        if (type != QLatin1String("docx") && type != QLatin1String("xlsx"))
            return badRequest(QStringLiteral("arcType"));
        QVariantMap place;
        if (!placeOf(context.store(), context.personId(), context.paramIntOr(QStringLiteral("parentId"), 1),
                place))
            return DevReply::error(kShownRefusal, QStringLiteral("目标文件夹不存在或没有权限"));
        const QString title = context.param(QStringLiteral("title")) + QLatin1Char('.') + type;
        if (!sameTitle(context.store(), place, title).isEmpty()) {
            return DevReply::ok(QVariantMap {{QStringLiteral("exists"), true},
                {QStringLiteral("description"), QStringLiteral("文件[%1]已存在").arg(title)}});
        }
        QVariantMap row = newDocument(context, place, title, fileType(title));
        context.store().putRow(kind(), row);
        QVariantMap added = placedWire(context.store(), row);
        added.insert(QStringLiteral("exists"), false);
        return DevReply::ok(added, QStringLiteral("新建成功"));
    }

    // The documents titled "title" in the folder "parentId" (the drive root
    // 1 is the user's own): the merge dialog's name check.
    DevReply findExistsByTitle(HandlerContext &context)
    {
        QVariantMap place;
        if (!placeOf(context.store(), context.personId(), context.paramIntOr(QStringLiteral("parentId"), 1),
                place))
            return DevReply::error(devcode::kForbidden, QStringLiteral("目标文件夹不存在或没有权限"));
        QVariantList list;
        for (const QVariantMap &row :
            sameTitle(context.store(), place, context.param(QStringLiteral("title"))))
            list.append(wire(context.store(), row));
        return DevReply::ok(list);
    }

} // namespace

void addDocumentUploadService(HandlerTable &table)
{
    table.add(clientpath::g_url_knowledgeService_uploadSaveFile, uploadSaveFile);
    table.add(clientpath::g_url_knowledgeService_arcAddFile, arcAddFile);
    table.add(clientpath::g_url_taskService_uploadTaskArc, uploadTaskArc);
    table.add(clientpath::g_url_taskAccountService_uploadLocalArc, uploadAccountLocalArc);
    table.add(clientpath::g_url_sendReceiveService_sendLocaleArc, sendLocaleArc);
    table.add(clientpath::g_url_knowledgeService_addArc, addArc);
    table.add(clientpath::g_url_taskService_addArcFolder, addArcFolder);
    table.add(clientpath::g_url_taskService_createTaskArc, createTaskArc);
    table.add(clientpath::g_url_knowledgeService_findExistsByTitle, findExistsByTitle);
}

ORV_HANDLER_GROUP(170, addDocumentUploadService);

} // namespace handlers
