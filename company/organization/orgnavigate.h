// Where the organisation pages send the main window: the chat with a person
// on the contacts page. Tests put their own navigator in place.
//
// GUI thread only.
#pragma once

#include <app/mainwindow/imainpage.h>

#include <functional>

namespace orgnavigate {

using Navigator = std::function<void(const NavigateParam &param)>;

// The main window's navigation unless a navigator is set; null restores it.
void setNavigator(Navigator navigator);
void post(const NavigateParam &param);

// The one-to-one chat with the person on the contacts page: navigation 12,
// conversation kind 0, the person, payload word 0 set to open it.
NavigateParam chatWith(qint64 personId);

// The project on the projects page: navigation 0, sub id -1, the project,
// payload word 0 set to open it.
NavigateParam openProject(qint64 projectId);

} // namespace orgnavigate
