#include "avataruploadrequest.h"

#include <data/documents/cdocumentcenter.h>

#include <QStringList>

QVariantMap avatarUploadRequest(const QString &localPath)
{
    QVariantMap request;
    request.insert(QStringLiteral("param"), QStringList {localPath});
    request.insert(QStringLiteral("parentId"), 0);
    request.insert(QStringLiteral("isFolder"), 0);
    return request;
}

void uploadAvatarFile(const QString &localPath)
{
    CDocumentCenter::instance()->copyToMyDrive(
        kAvatarUploadDocumentKind, QVariant(avatarUploadRequest(localPath)));
}
