// The Gantt charts' log category (QT_LOGGING_RULES="orv.projects.gantt.debug=true").
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcGantt)
