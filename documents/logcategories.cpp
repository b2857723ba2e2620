/*
 * Defines the logging categories that the document pages write their messages to.
 */
#include <documents/logcategories.h>

Q_LOGGING_CATEGORY(lcCloudFileSelect, "orv.documents.cloudfileselect")
Q_LOGGING_CATEGORY(lcCopyTip, "orv.documents.copytip")
Q_LOGGING_CATEGORY(lcUpload, "orv.documents.upload")
