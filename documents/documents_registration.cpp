// Lets the messaging kit's windows open the copy-to dialog and the cloud-file
// chooser of the running client, and the title bar open the file assistant. The program's link names
// orv_documents_callbacks_installed (documents/CMakeLists.txt), which keeps
// this object, and with it the installation, in the program.
#include "assistant/cfileassistantwindow.h"
#include "documenthostcallbacks.h"

#include <app/mainwindow/cmainwindow.h>

extern "C" {
extern const bool orv_documents_callbacks_installed;
const bool orv_documents_callbacks_installed = (documenthostcallbacks::install(),
    CMainWindow::setFileAssistantOpener(&CFileAssistantWindow::openWindow), true);
}
