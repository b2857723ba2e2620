// The calls of the process frame into the messaging side, in one place: the
// SDK's start (with the hook through which the IM log-out writes the switch
// table) and shut-down, the window toolkit's start and stop, closing every
// messaging window and the log-out. The toolkit starts once the Qt
// application exists (it reads fonts and images), so the first Qt start-up
// step starts it; MainThread's clean-up stops it.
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
