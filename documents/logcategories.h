// The log categories of the document pages, one per area, so that one area's
// debug lines can be turned on alone (QT_LOGGING_RULES="orv.documents.copytip.debug=true").
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcCloudFileSelect) // orv.documents.cloudfileselect: the cloud-file chooser
Q_DECLARE_LOGGING_CATEGORY(lcCopyTip) // orv.documents.copytip: the copy-to dialog
Q_DECLARE_LOGGING_CATEGORY(lcUpload) // orv.documents.upload: the upload dialog
