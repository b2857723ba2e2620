// How the projects page asks the main window for another page: one function
// that every row and page of this folder calls, which tests replace to see
// the requests.
//
// GUI thread only.
#pragma once

#include <core/cnavigatemanager.h>

#include <functional>

namespace projectnavigate {

using Navigator = std::function<void(const NavigateParam &param)>;

// Posts the request to the main window (navigate::to), or to the
// navigator set for a test.
void post(const NavigateParam &param);
// An empty navigator restores the main window.
void setNavigator(Navigator navigator);

// A request that opens a project with the page's default tab.
NavigateParam openProject(qint64 projectId);

} // namespace projectnavigate
