// The calls of the process frame into the messaging side, in one place: the
// SDK's start and shut-down, the window toolkit's start and stop, closing
// every messaging window and the log-out. Each is a no-op until its layer is
// part of the program (the SDK and its log-out, the window toolkit and its
// registry are built in app/imsdk, platform/ui and app/imframe).
//
// GUI thread only.
#pragma once

namespace messagingside {

void startSdk();
void shutdownSdk();
void startWindowToolkit();
void stopWindowToolkit();
void destroyWindows();
// The log-out of the messaging login: "over" = restart, type 4 when
// restarting, else 3; with a restart it stores the restart switches.
void logout(bool restart);

} // namespace messagingside
