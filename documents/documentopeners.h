// The windows of the documents that other libraries open through their
// openers: the review decision (the notification centre), the upload dialog
// and the cloud-file chooser for the attachments of a task or a bookkeeping
// entry (app/mainpages/windowopeners.h), and the chat's forward picker (the
// main window's chat hooks, mainwindowhooks::chatWindows). The program
// installs them at start-up (documents_registration.cpp); a test that opens
// one through its opener installs them first. GUI thread only.
#pragma once

namespace documentopeners {

void install();

} // namespace documentopeners
