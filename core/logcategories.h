// The log categories of the client core, one per area, so that one area's
// debug lines can be turned on alone (QT_LOGGING_RULES="orv.core.webservice.debug=true").
// Lines never carry a request's token or a password.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcWebService) // orv.core.webservice: requests, replies, transfers
// orv.core.webservice.trace (off by default, even with debug lines on): each reply by its
// address, when it is handed to the network layer and when its first signals come.
Q_DECLARE_LOGGING_CATEGORY(lcReplyTrace)
Q_DECLARE_LOGGING_CATEGORY(lcSqlDb) // orv.core.sqldb: filesdb.db
Q_DECLARE_LOGGING_CATEGORY(lcLocalFiles) // orv.core.localfiles: download list and parameters
Q_DECLARE_LOGGING_CATEGORY(lcUserData) // orv.core.userdata: the user data file and its key
