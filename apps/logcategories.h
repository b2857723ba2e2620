// The log categories of the workbench apps, one per area, so that one area's
// debug lines can be turned on alone (QT_LOGGING_RULES="orv.apps.search.debug=true").
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSearch) // orv.apps.search: the global search
Q_DECLARE_LOGGING_CATEGORY(lcApps) // orv.apps.templates: the apps page and its templates
