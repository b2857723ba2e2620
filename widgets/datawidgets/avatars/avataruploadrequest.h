// The request with which the user-information dialog hands the user's newly
// picked picture to the document hub: the hub uploads the listed file as a
// temporary document of the user's own drive (document kind 1) and answers
// with its signal_myDriveFilesUploaded. The request has no
// guid unless the caller sets one, so the upload carries no caller tag.
// GUI thread.
#pragma once

#include <data/documents/documentrequests.h>

#include <QString>

// The user's own documents.
constexpr int kAvatarUploadDocumentKind = 1;

// The local picture as the upload's one part.
UploadFilesRequest avatarUploadRequest(const QString &localPath);

// Hands the picture to the document hub; the answer comes only through the
// hub's signal_myDriveFilesUploaded.
void uploadAvatarFile(const QString &localPath);
