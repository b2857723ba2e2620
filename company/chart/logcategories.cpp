/*
 * Defines once the category that the chart's files log through.
 */
#include <company/chart/logcategories.h>

Q_LOGGING_CATEGORY(lcChart, "orv.company.chart")
