// The log categories of the company pages, one per area, so that one area's
// debug lines can be turned on alone (QT_LOGGING_RULES="orv.company.workspace.debug=true").
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcWorkspace) // orv.company.workspace: the company's home, work table and pages
Q_DECLARE_LOGGING_CATEGORY(lcOrganization) // orv.company.organization: the organisation chart
Q_DECLARE_LOGGING_CATEGORY(lcHr) // orv.company.hr: HR analysis, work hours and attendance
Q_DECLARE_LOGGING_CATEGORY(lcProjectList) // orv.company.projects: the company project list
