// The project the project page shows: written by that page when it loads a
// project, read by the task manager (a reorder reloads that project's task
// groups) and by the task pages and dialogs that act on the shown project.
// 0 while no project is shown.
//
// GUI thread only; no lock.
#pragma once

#include <QtGlobal>

qint64 currentProjectId();
void setCurrentProjectId(qint64 projectId);

// The company the company page shows, written by that page when it switches
// companies; company task boards check administrators against it. 0 while
// none is shown.
qint64 currentCompanyId();
void setCurrentCompanyId(qint64 companyId);
