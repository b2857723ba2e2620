// The log categories of the web page widgets, one per area, so that one area's
// debug lines can be turned on alone (QT_LOGGING_RULES="orv.webwidgets.debug=true").
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcWebWidgets) // orv.webwidgets: the text editor page
