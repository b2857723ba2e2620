/*
 * Defines the logging categories, which share the prefix orv.widgets.
 */
#include <widgets/logcategories.h>

Q_LOGGING_CATEGORY(lcWidgets, "orv.widgets")
Q_LOGGING_CATEGORY(lcMedia, "orv.widgets.media")
Q_LOGGING_CATEGORY(lcPickers, "orv.widgets.pickers")
