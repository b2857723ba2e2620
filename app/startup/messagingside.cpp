#include "messagingside.h"

namespace messagingside {

// The messaging layers join these call points as they become part of the
// program; until then the frame runs without them.
void startSdk() { }
void shutdownSdk() { }
void startWindowToolkit() { }
void stopWindowToolkit() { }
void destroyWindows() { }
void logout(bool) { }

} // namespace messagingside
