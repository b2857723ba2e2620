/*
 * Defines the two log categories, which share the "orv.projects" prefix.
 */
#include <projects/logcategories.h>

Q_LOGGING_CATEGORY(lcProjects, "orv.projects")
Q_LOGGING_CATEGORY(lcProjectPages, "orv.projects.pages")
