// How the project libraries ask the main window for another page (the
// projects page's rows and page, the member cards, the task dialog): one
// function that they all call, which tests replace to see the requests.
// Widget-free and below the page libraries, so that none links another's to
// ask.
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
