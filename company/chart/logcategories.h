// The log category of the statistics chart view, so that its lines can be
// turned on alone (QT_LOGGING_RULES="orv.company.chart.debug=true").
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcChart) // orv.company.chart: the chart view and its page
