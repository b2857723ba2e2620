/*
 * Uploads an avatar by wrapping its single local path in a request and handing that to the
 * document center's copyToMyDrive().
 */
#include "avataruploadrequest.h"

#include <data/documents/cdocumentcenter.h>

#include <QStringList>

UploadFilesRequest avatarUploadRequest(const QString &localPath)
{
    UploadFilesRequest request;
    request.paths = QStringList {localPath};
    return request;
}

void uploadAvatarFile(const QString &localPath)
{
    CDocumentCenter::instance()->copyToMyDrive(kAvatarUploadDocumentKind, avatarUploadRequest(localPath));
}
