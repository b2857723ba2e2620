// The request with which the user-information dialog hands the user's newly
// picked picture to the document hub: the hub uploads the listed file as a
// temporary document of the user's own drive (document kind 1) and the web
// service answers with signal_response_tempuploadminedoc. The request has no
// "guid", so the upload carries no caller tag. GUI thread.
#pragma once

#include <QString>
#include <QVariantMap>

// The user's own documents.
constexpr int kAvatarUploadDocumentKind = 1;

// {"param": [the local path], "parentId": 0, "isFolder": 0}.
QVariantMap avatarUploadRequest(const QString &localPath);

// Hands the picture to the document hub; the answer comes only through the
// web service's signal_response_tempuploadminedoc.
void uploadAvatarFile(const QString &localPath);
