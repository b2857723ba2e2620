// The log categories of the projects and their pages, so that one area's
// debug lines can be turned on alone (QT_LOGGING_RULES="orv.projects.debug=true").
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcProjects) // orv.projects: the task manager
Q_DECLARE_LOGGING_CATEGORY(lcProjectPages) // orv.projects.pages: project, group and task windows
