/*
 * Defines the category that the header only declares.
 */
#include "ganttlog.h"

// Debug messages stay off unless a rule enables them.
Q_LOGGING_CATEGORY(lcGantt, "orv.projects.gantt", QtInfoMsg)
