// The IM side's two ways into the document dialogs: saving files received
// in a chat to the cloud drive (the copy-to dialog titled "保存到") and
// picking cloud files to send into a chat (the cloud-file chooser). The
// main window installs them once it exists. GUI thread only.
#pragma once

namespace documenthostcallbacks {

void install();

} // namespace documenthostcallbacks
