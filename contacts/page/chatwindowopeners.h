// The windows a chat opens in the running client: the contact card from a
// one-to-one chat's info button and the chat group's information from a team
// chat's header (the forward picker of a bubble's forward command is the
// documents library's, documents/documentopeners.h). They are handed to the
// main window's host shell (mainwindowhooks::chatWindows) when the program
// starts. GUI thread only.
#pragma once

namespace chatwindowopeners {

// Hands the openers to the host shell; calling it again changes nothing.
void install();

} // namespace chatwindowopeners
