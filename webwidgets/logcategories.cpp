/*
 * Defines the category once, for all sources that include the header.
 */
#include <webwidgets/logcategories.h>

Q_LOGGING_CATEGORY(lcWebWidgets, "orv.webwidgets")
