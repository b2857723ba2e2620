// The windows of this library that others open through their openers
// (app/mainpages/windowopeners.h): the contact card. Installed when the program
// starts; a test that opens one through its opener installs them first.
// GUI thread only.
#pragma once

namespace contactsopeners {

void install();

} // namespace contactsopeners
