// The relay's file routes over the service's HTTP port. A picture, file or
// voice message carries the address of a file in the service's file store:
// the sender's client uploads the file (stored as web uploads are stored)
// and the receiver's client fetches it by the address its message names.
// Both need the token the relay handed out at the IM login; a file goes to
// its owner and to those a message carrying it was sent to, and the seed's
// files (head pictures, the files of earlier conversations) to the people
// who have them in their directory.
#include <devservice/server/devservice.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlers/handlerutil.h>
#include <devservice/server/handlertable.h>
#include <devservice/server/imrelay/imrelay.h>

#include <platform/sdk/api/dvzlink.h>

#include <QFileInfo>
#include <QUrl>

namespace {

constexpr int kLoggedOut = 402;
constexpr int kForbidden = 403;
constexpr int kNotFound = 404;

QString mediaKey()
{
    return QString::fromLatin1(DevStore::randomBytes(16).toHex());
}

} // namespace

bool ImRelay::mayFetch(const QString &key, const QString &owner, const QString &account)
{
    if (account == owner)
        return true;
    for (const QString &grantee : m_store.grants(key)) {
        if (grantee == account)
            return true;
        if (grantee.startsWith(QLatin1String("team:")) && isMember(grantee.mid(5), account))
            return true;
    }
    return false;
}

void ImRelay::addRoutes(HandlerTable &table)
{
    table.add(
        QLatin1String(dvzlink::kUploadPath),
        [this](HandlerContext &context) {
            const QString account
                = accountOfToken(context.request().header(QLatin1String(dvzlink::kTokenHeader)));
            if (account.isEmpty())
                return DevReply::error(kLoggedOut, QStringLiteral("IM 登录已失效"));
            QList<DevRequest::Part> parts;
            if (!context.request().multipartParts(&parts) || parts.isEmpty())
                return badRequest(QStringLiteral("需要以 multipart/form-data 上传一个文件"));
            QString name;
            const qint64 fileId = handlerutil::storeUpload(context, parts.first(), &name);
            if (name.isEmpty())
                return badRequest(QStringLiteral("没有收到文件"));
            const QString key = mediaKey();
            if (fileId == 0 || !m_store.putMedia(key, fileId, account)) {
                m_store.commit();
                return DevReply::error(500, QStringLiteral("保存文件失败"));
            }
            commit();
            context.log(QStringLiteral("IM relay: stored a file of %1 (%2 bytes)")
                            .arg(account)
                            .arg(parts.first().bytes.size()));
            return DevReply::ok(QVariantMap {
                {QStringLiteral("url"), m_service.baseUrl() + QLatin1String(dvzlink::kFilePath) + key}});
        },
        HandlerTable::Access::Public);
    table.add(
        QLatin1String(dvzlink::kFetchPath),
        [this](HandlerContext &context) {
            const QString account
                = accountOfToken(context.request().header(QLatin1String(dvzlink::kTokenHeader)));
            if (account.isEmpty())
                return DevReply::error(kLoggedOut, QStringLiteral("IM 登录已失效"));
            const QString address = context.request().queryItem(QStringLiteral("url"));
            const QUrl url(address);
            const QUrl base(m_service.baseUrl());
            if (url.host() != base.host() || url.port() != base.port())
                return DevReply::error(kNotFound, QStringLiteral("文件不存在"));
            const QString prefix = QLatin1String(dvzlink::kFilePath);
            if (url.path().startsWith(prefix)) {
                const QString key = url.path().mid(prefix.size());
                qint64 fileId = 0;
                QString owner;
                if (!m_store.media(key, &fileId, &owner))
                    return DevReply::error(kNotFound, QStringLiteral("文件不存在"));
                if (!mayFetch(key, owner, account))
                    return DevReply::error(kForbidden, QStringLiteral("没有权限下载该文件"));
                return handlers::storedFileReply(context, fileId);
            }
            // A file of the seed, under the address its message or card names.
            const QJsonObject directory = directoryFor(account);
            const bool icon = url.path().contains(QLatin1String("/showPIcon/"));
            bool known = icon;
            for (const QJsonValue &msg : directory.value(QStringLiteral("messages")).toArray())
                known = known
                    || msg.toObject().value(QStringLiteral("msg_attach")).toString().contains(address);
            for (const QJsonValue &value : seed().value(QStringLiteral("files")).toArray()) {
                const QJsonObject file = value.toObject();
                const QUrl seeded(file.value(QStringLiteral("url")).toString());
                if (seeded.path() != url.path() || seeded.query() != url.query())
                    continue;
                if (!known)
                    return DevReply::error(kForbidden, QStringLiteral("没有权限下载该文件"));
                return handlers::storedFileReply(context,
                    QFileInfo(file.value(QStringLiteral("path")).toString()).fileName().toLongLong());
            }
            return DevReply::error(kNotFound, QStringLiteral("文件不存在"));
        },
        HandlerTable::Access::Public);
}
