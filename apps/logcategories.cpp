/*
 * Defines the two log categories that the header only declares.
 */
#include <apps/logcategories.h>

Q_LOGGING_CATEGORY(lcSearch, "orv.apps.search")
Q_LOGGING_CATEGORY(lcApps, "orv.apps.templates")
