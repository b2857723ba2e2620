// The windows of this library that others open through their openers
// (app/mainpages/windowopeners.h): a task group's statistics (the notification
// centre's task dynamics open them). Installed when the program starts; a
// test that opens one through its opener installs them first. GUI thread only.
#pragma once

namespace pagesopeners {

void install();

} // namespace pagesopeners
