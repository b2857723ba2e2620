/*
 * Defines the categories that the header declares, once for the whole program.
 */
#include <company/logcategories.h>

Q_LOGGING_CATEGORY(lcWorkspace, "orv.company.workspace")
Q_LOGGING_CATEGORY(lcOrganization, "orv.company.organization")
Q_LOGGING_CATEGORY(lcHr, "orv.company.hr")
Q_LOGGING_CATEGORY(lcProjectList, "orv.company.projects")
