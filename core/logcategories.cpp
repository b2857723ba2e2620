/*
 * Defines the categories; QtWarningMsg silences the trace category's debug and info lines by
 * default.
 */
#include <core/logcategories.h>

Q_LOGGING_CATEGORY(lcWebService, "orv.core.webservice")
Q_LOGGING_CATEGORY(lcReplyTrace, "orv.core.webservice.trace", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSqlDb, "orv.core.sqldb")
Q_LOGGING_CATEGORY(lcLocalFiles, "orv.core.localfiles")
Q_LOGGING_CATEGORY(lcUserData, "orv.core.userdata")
