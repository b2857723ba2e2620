// How the projects page asks the main window for another page: one function
// that every row and page of this folder calls, which tests replace to see
// the requests.
//
// GUI thread only.
#pragma once

#include <app/mainwindow/imainpage.h>

#include <functional>

namespace projectnavigate {

using Navigator = std::function<void(const NavigateParam &param)>;

// Posts the request to the main window (CMainWindow::navigateTo), or to the
// navigator set for a test.
void post(const NavigateParam &param);
// An empty navigator restores the main window.
void setNavigator(Navigator navigator);

// Navigation 13/12: the workspace page of a company.
NavigateParam companyWorkspace(qint64 companyId);
// Navigation 12, sub id 0: the contacts page opens the one-to-one
// conversation with the person.
NavigateParam personChat(qint64 personId);
// A request that opens a project with the page's default tab.
NavigateParam openProject(qint64 projectId);

} // namespace projectnavigate
