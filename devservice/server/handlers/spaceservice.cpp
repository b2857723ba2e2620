// /tc/spaceService: uploads kept in the data folder and the downloads and
// pictures served from it.
//
// Uploaded bytes are stored as files/<file id>; a document record ("arc")
// points at its file with "_fileId", which the client sees as "resource".
#include <devservice/server/clientpaths.h>
#include <devservice/server/devservice.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/documentrecords.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlers/handlerutil.h>
#include <devservice/server/handlers/planrecords.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>
#include <QUrl>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace handlers {

// The bytes of a stored file, honouring a single "Range: bytes=a-b".
DevReply storedFileReply(HandlerContext &context, qint64 fileId)
{
    QString name;
    if (!context.store().fileInfo(fileId, &name, nullptr))
        return DevReply::error(devcode::kNoHandler, QStringLiteral("文件不存在"));
    QFile file(context.service().filesDir() + QLatin1Char('/') + QString::number(fileId));
    if (!file.open(QIODevice::ReadOnly))
        return DevReply::error(devcode::kFailed, QStringLiteral("文件已丢失"));
    const QByteArray type
        = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension).name().toLatin1();
    const qint64 total = file.size();
    const QByteArray range = context.request().rawHeader("Range").trimmed();
    DevReply reply;
    if (range.startsWith("bytes=") && !range.contains(',')) {
        const QByteArray rangeText = range.mid(6);
        const int dash = rangeText.indexOf('-');
        bool okFrom = false;
        bool okTo = false;
        qint64 from = rangeText.left(dash).toLongLong(&okFrom);
        qint64 to = dash < 0 ? -1 : rangeText.mid(dash + 1).toLongLong(&okTo);
        if (!okFrom) { // "bytes=-n": the last n bytes
            from = okTo ? qMax<qint64>(0, total - to) : 0;
            to = total - 1;
        } else if (!okTo || to >= total) {
            to = total - 1;
        }
        if (dash < 0 || from >= total || to < from) {
            reply = DevReply::bytes(QByteArray(), type, 416);
            reply.addHeader("Content-Range", "bytes */" + QByteArray::number(total));
            return reply;
        }
        file.seek(from);
        reply = DevReply::bytes(file.read(to - from + 1), type, 206);
        reply.addHeader("Content-Range",
            "bytes " + QByteArray::number(from) + '-' + QByteArray::number(to) + '/'
                + QByteArray::number(total));
    } else {
        reply = DevReply::bytes(file.readAll(), type);
    }
    reply.addHeader("Accept-Ranges", "bytes");
    reply.addHeader("Content-Disposition", "attachment; filename*=UTF-8''" + QUrl::toPercentEncoding(name));
    return reply;
}

namespace {

    using namespace documentrecords;

    // The file of a task's attachment, for a person of the task's project.
    DevReply attachmentFile(HandlerContext &context, qint64 personId, const QVariantMap &attachment)
    {
        const DevStore &store = context.store();
        const QVariantMap item
            = store.row(planrecords::itemKind(), attachment.value(QStringLiteral("itemId")).toLongLong());
        if (item.isEmpty()
            || planrecords::ownerOf(store, item.value(QStringLiteral("taskId")).toLongLong(), personId)
                   .isEmpty())
            return DevReply::error(devcode::kForbidden, QStringLiteral("没有权限下载该文件"));
        return storedFileReply(context, attachment.value(QStringLiteral("_fileId")).toLongLong());
    }

    // The file of a document the person may read, or of a task's attachment
    // (the client downloads both by their ids).
    DevReply documentFile(HandlerContext &context, qint64 personId, qint64 arcId)
    {
        const QVariantMap row = context.store().row(kind(), arcId);
        if (row.isEmpty()) {
            const QVariantMap attachment = context.store().row(planrecords::arcKind(), arcId);
            if (attachment.contains(QStringLiteral("_fileId")))
                return attachmentFile(context, personId, attachment);
        }
        if (row.isEmpty() || !row.contains(QStringLiteral("_fileId")))
            return DevReply::error(devcode::kNoHandler, QStringLiteral("文件不存在"));
        if (!mayRead(context.store(), personId, row))
            return DevReply::error(devcode::kForbidden, QStringLiteral("没有权限下载该文件"));
        return storedFileReply(context, row.value(QStringLiteral("_fileId")).toLongLong());
    }

    // Multipart upload, one file per request: the file becomes a document
    // of the uploader's own that is not in any folder yet; "data" lists it.
    DevReply uploadFile(HandlerContext &context)
    {
        QList<DevRequest::Part> parts;
        if (!context.request().multipartParts(&parts))
            return badRequest(QStringLiteral("需要以 multipart/form-data 上传文件"));
        DevStore &store = context.store();
        QVariantList uploaded;
        for (const DevRequest::Part &part : qAsConst(parts)) {
            QString name;
            const qint64 fileId = handlerutil::storeUpload(context, part, &name);
            if (name.isEmpty())
                continue;
            if (fileId == 0)
                return DevReply::error(devcode::kFailed, QStringLiteral("保存文件失败"));
            const QVariantMap row {
                {QStringLiteral("id"), store.newId()},
                {QStringLiteral("title"), name},
                {QStringLiteral("atype"), fileType(name)},
                {QStringLiteral("parentId"), -1},
                {QStringLiteral("ownerType"), kOwnerTypePerson},
                {QStringLiteral("ownerId"), context.personId()},
                {QStringLiteral("creatorId"), context.personId()},
                {QStringLiteral("createDate"), QString::number(context.nowMs())},
                {QStringLiteral("operateDate"), QString::number(context.nowMs())},
                {QStringLiteral("asize"), part.bytes.size()},
                {QStringLiteral("category"), 1},
                {QStringLiteral("version"), 1},
                {QStringLiteral("deleteFlag"), 0},
                {QStringLiteral("_fileId"), fileId},
            };
            store.putRow(kind(), row);
            uploaded.append(wire(store, row));
            context.log(
                QStringLiteral("stored upload as file %1 (%2 bytes)").arg(fileId).arg(part.bytes.size()));
        }
        if (uploaded.isEmpty())
            return badRequest(QStringLiteral("没有收到文件"));
        return DevReply::ok(uploaded, QStringLiteral("上传成功"));
    }

    // "fileId": the stored file of a document.
    DevReply downloadFile(HandlerContext &context)
    {
        bool ok = false;
        const qint64 fileId = context.paramInt(QStringLiteral("fileId"), &ok);
        if (!ok)
            return badRequest(QStringLiteral("fileId"));
        const QList<QVariantMap> documents
            = context.store().rowsWhere(kind(), [fileId](const QVariantMap &row) {
                  return row.value(QStringLiteral("_fileId")).toLongLong() == fileId;
              });
        for (const QVariantMap &row : documents) {
            if (mayRead(context.store(), context.personId(), row))
                return storedFileReply(context, fileId);
        }
        // A stored version of a document the user may read.
        const QList<QVariantMap> versions
            = context.store().rowsWhere(QStringLiteral("arcVersion"), [fileId](const QVariantMap &row) {
                  return row.value(QStringLiteral("_fileId")).toLongLong() == fileId;
              });
        for (const QVariantMap &version : versions) {
            const QVariantMap document
                = context.store().row(kind(), version.value(QStringLiteral("arcId")).toLongLong());
            if (mayRead(context.store(), context.personId(), document))
                return storedFileReply(context, fileId);
        }
        return DevReply::error(devcode::kForbidden, QStringLiteral("没有权限下载该文件"));
    }

    // What a pack of documents may hold at most, in bytes of stored files.
    constexpr qint64 kMaxPackBytes = 512LL * 1024 * 1024;

    // One entry of a pack: its path inside the zip ("" names a folder by its
    // trailing "/") and the stored file, 0 for a folder.
    struct PackEntry
    {
        QString path;
        qint64 fileId = 0;
    };

    // A title as one path segment: no separators, no "." or "..".
    QString packSegment(const QString &title)
    {
        QString segment = title;
        segment.replace(QLatin1Char('/'), QLatin1Char('_'));
        segment.replace(QLatin1Char('\\'), QLatin1Char('_'));
        segment = segment.trimmed();
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            segment = QStringLiteral("未命名");
        return segment;
    }

    // "name" or, once taken in `used`, "name(1).ext", "name(2).ext"...
    QString uniqueIn(QSet<QString> &used, const QString &prefix, const QString &name, bool folder)
    {
        QString candidate = name;
        const QFileInfo info(name);
        for (int n = 1; used.contains(prefix + candidate.toLower()); ++n) {
            candidate = folder || info.suffix().isEmpty()
                ? QStringLiteral("%1(%2)").arg(name).arg(n)
                : QStringLiteral("%1(%2).%3").arg(info.completeBaseName()).arg(n).arg(info.suffix());
        }
        used.insert(prefix + candidate.toLower());
        return candidate;
    }

    // The readable documents under `row` (itself included) as pack entries;
    // a folder met again (a parent chain that loops) is left out.
    void collectPack(const DevStore &store, qint64 personId, const QVariantMap &row, const QString &prefix,
        QSet<QString> &used, QSet<qint64> &seen, QList<PackEntry> &entries)
    {
        const qint64 id = row.value(QStringLiteral("id")).toLongLong();
        if (seen.contains(id))
            return;
        seen.insert(id);
        const bool folder = row.value(QStringLiteral("atype")).toInt() == 0;
        const QString name
            = uniqueIn(used, prefix, packSegment(row.value(QStringLiteral("title")).toString()), folder);
        if (!folder) {
            if (row.contains(QStringLiteral("_fileId")))
                entries.append({prefix + name, row.value(QStringLiteral("_fileId")).toLongLong()});
            return;
        }
        const QString path = prefix + name + QLatin1Char('/');
        entries.append({path, 0});
        const QList<QVariantMap> inside = children(store, id,
            [&store, personId](const QVariantMap &child) { return mayRead(store, personId, child); });
        for (const QVariantMap &child : inside)
            collectPack(store, personId, child, path, used, seen, entries);
    }

    // The documents (folders with what they hold) in one zip.
    DevReply packDocuments(HandlerContext &context, const QStringList &ids)
    {
        DevStore &store = context.store();
        QList<PackEntry> entries;
        QSet<QString> used;
        QSet<qint64> seen;
        for (const QString &id : ids) {
            const QVariantMap row = store.row(kind(), id.toLongLong());
            // Documents in a recycle bin are downloaded from there too.
            if (row.isEmpty())
                return DevReply::error(devcode::kNoHandler, QStringLiteral("文件不存在"));
            if (!mayRead(store, context.personId(), row))
                return DevReply::error(devcode::kForbidden, QStringLiteral("没有权限下载该文件"));
            collectPack(store, context.personId(), row, QString(), used, seen, entries);
        }
        qint64 total = 0;
        for (const PackEntry &entry : qAsConst(entries)) {
            if (entry.fileId != 0)
                total += QFileInfo(
                    context.service().filesDir() + QLatin1Char('/') + QString::number(entry.fileId))
                             .size();
        }
        if (total > kMaxPackBytes)
            return DevReply::error(devcode::kBadRequest, QStringLiteral("打包的文件过大，请分批下载"));

        QBuffer buffer;
        QuaZip zip(&buffer);
        zip.setUtf8Enabled(true);
        if (!zip.open(QuaZip::mdCreate))
            return DevReply::error(devcode::kFailed, QStringLiteral("打包失败"));
        for (const PackEntry &entry : qAsConst(entries)) {
            QByteArray bytes;
            if (entry.fileId != 0) {
                QFile file(context.service().filesDir() + QLatin1Char('/') + QString::number(entry.fileId));
                if (!file.open(QIODevice::ReadOnly))
                    continue; // a stored file that went missing is left out
                bytes = file.readAll();
            }
            QuaZipFile part(&zip);
            if (!part.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.path))
                || part.write(bytes) != bytes.size()) {
                zip.close();
                return DevReply::error(devcode::kFailed, QStringLiteral("打包失败"));
            }
            part.close();
        }
        zip.close();
        if (zip.getZipError() != ZIP_OK)
            return DevReply::error(devcode::kFailed, QStringLiteral("打包失败"));
        DevReply reply = DevReply::bytes(buffer.data(), "application/zip");
        reply.addHeader("Content-Disposition",
            "attachment; filename*=UTF-8''" + QUrl::toPercentEncoding(QStringLiteral("打包下载.zip")));
        return reply;
    }

    // "arcIds": the documents to download. One file is served as it is;
    // several documents, or a folder, come as one zip.
    DevReply downloadFileBatch(HandlerContext &context)
    {
        QStringList ids = context.paramList(QStringLiteral("arcIds"));
        if (ids.isEmpty()) {
            for (const QVariant &id : context.jsonBody().toList())
                ids << id.toString();
        }
        ids.removeAll(QString());
        if (ids.isEmpty())
            return badRequest(QStringLiteral("arcIds"));
        if (ids.size() == 1) {
            const QVariantMap row = context.store().row(kind(), ids.first().toLongLong());
            if (row.value(QStringLiteral("atype")).toInt() != 0 || row.isEmpty())
                return documentFile(context, context.personId(), ids.first().toLongLong());
        }
        return packDocuments(context, ids);
    }

    // The path's values after the fixed part: ".../showImg/<a>/<b>/..." -> [a, b, ...].
    QStringList pathValues(const HandlerContext &context, const QString &clientPath)
    {
        const QString fixed = HandlerTable::tablePath(clientPath);
        return context.request().path.mid(fixed.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    }

    // Pictures (avatars, covers) by document id: ".../<id>/<width>/<height>".
    // Every logged-in person sees them; the size is the client's to scale.
    DevReply pictureById(HandlerContext &context, const QString &clientPath)
    {
        const QStringList values = pathValues(context, clientPath);
        bool ok = false;
        const qint64 id = values.value(0).toLongLong(&ok);
        if (!ok)
            return badRequest(QStringLiteral("图片编号"));
        const QVariantMap row = context.store().row(kind(), id);
        if (row.isEmpty() || row.value(QStringLiteral("atype")).toInt() != 7)
            return DevReply::error(devcode::kNoHandler, QStringLiteral("图片不存在"));
        return storedFileReply(context, row.value(QStringLiteral("_fileId")).toLongLong());
    }

    // A person's head picture: ".../showPersonIcon/<person id>/<w>/<h>", the
    // picture document the person's "picon" names (the client asks by the
    // person, whose picture changes under the same address).
    DevReply personPicture(HandlerContext &context)
    {
        const QString path = clientpath::g_url_spaceService_showPersonIcon;
        const qint64 personId = pathValues(context, path).value(0).toLongLong();
        const QVariantMap person = context.store().row(QStringLiteral("person"), personId);
        if (person.isEmpty())
            return pictureById(context, path);
        const QVariantMap row
            = context.store().row(kind(), person.value(QStringLiteral("picon")).toLongLong());
        if (row.isEmpty() || row.value(QStringLiteral("atype")).toInt() != 7)
            return DevReply::error(devcode::kNoHandler, QStringLiteral("图片不存在"));
        return storedFileReply(context, row.value(QStringLiteral("_fileId")).toLongLong());
    }

    // Keeps the user's uploads named in the body (a list of document ids):
    // they stay documents of the uploader's own.
    DevReply formalFile(HandlerContext &context)
    {
        DevStore &store = context.store();
        QVariantList kept;
        for (const QVariant &value : context.jsonBody().toList()) {
            QVariantMap row = store.row(kind(), value.toLongLong());
            if (row.isEmpty() || row.value(QStringLiteral("creatorId")).toLongLong() != context.personId())
                return DevReply::error(devcode::kForbidden, QStringLiteral("文件不存在或不属于您"));
            row.insert(QStringLiteral("operateDate"), QString::number(context.nowMs()));
            store.putRow(kind(), row);
            kept.append(wire(store, row));
        }
        if (kept.isEmpty())
            return badRequest(QStringLiteral("没有要保存的文件"));
        return DevReply::ok(kept, QStringLiteral("保存成功"));
    }

    // The picture viewer's address: ".../<token>/<stored-file id>/0/0"; the
    // picture of a document the token's person may read.
    DevReply pictureByTokenPath(HandlerContext &context, const QString &clientPath)
    {
        const QStringList values = pathValues(context, clientPath);
        const qint64 personId = context.store().sessionPerson(values.value(0));
        if (personId == 0)
            return DevReply::error(devcode::kLoggedOut, QStringLiteral("登录已失效，请重新登录"));
        const qint64 fileId = values.value(1).toLongLong();
        const QList<QVariantMap> documents
            = context.store().rowsWhere(kind(), [fileId](const QVariantMap &row) {
                  return row.value(QStringLiteral("_fileId")).toLongLong() == fileId;
              });
        for (const QVariantMap &row : documents) {
            if (row.value(QStringLiteral("atype")).toInt() == 7 && mayRead(context.store(), personId, row))
                return storedFileReply(context, fileId);
        }
        return DevReply::error(devcode::kForbidden, QStringLiteral("没有权限查看该图片"));
    }

    // Addresses that carry the token in the path: ".../<token>/<document id>/...".
    DevReply documentByTokenPath(HandlerContext &context, const QString &clientPath)
    {
        const QStringList values = pathValues(context, clientPath);
        const qint64 personId = context.store().sessionPerson(values.value(0));
        if (personId == 0)
            return DevReply::error(devcode::kLoggedOut, QStringLiteral("登录已失效，请重新登录"));
        return documentFile(context, personId, values.value(1).toLongLong());
    }

} // namespace

void addSpaceService(HandlerTable &table)
{
    table.add(clientpath::g_url_spaceService_uploadFile, uploadFile);
    table.add(clientpath::g_url_spaceService_formalFile, formalFile);
    table.add(clientpath::g_url_spaceService_downloadFile, downloadFile);
    table.add(clientpath::g_url_spaceService_downloadFileBatch, downloadFileBatch);
    table.add(clientpath::g_url_spaceService_downloadFileBatchUnlimitGet, downloadFileBatch);
    table.addPrefix(clientpath::g_url_spaceService_showPIcon, [](HandlerContext &context) {
        return pictureById(context, clientpath::g_url_spaceService_showPIcon);
    });
    table.addPrefix(clientpath::g_url_spaceService_showPersonIcon, personPicture);
    table.addPrefix(
        clientpath::g_url_spaceService_showImg,
        [](HandlerContext &context) {
            return pictureByTokenPath(context, clientpath::g_url_spaceService_showImg);
        },
        HandlerTable::Access::Public);
    table.addPrefix(
        clientpath::g_url_spaceService_downloadLatestDoc,
        [](HandlerContext &context) {
            return documentByTokenPath(context, clientpath::g_url_spaceService_downloadLatestDoc);
        },
        HandlerTable::Access::Public);
}

ORV_HANDLER_GROUP(210, addSpaceService);

} // namespace handlers
