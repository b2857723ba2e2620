#include <apps/logcategories.h>

Q_LOGGING_CATEGORY(lcSearch, "orv.apps.search")
