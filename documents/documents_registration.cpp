// Lets the messaging kit's windows open the copy-to dialog and the cloud-file
// chooser of the running client, the title bar open the file assistant, the
// data library show the save dialog, the video player and the picture
// viewer, and the other libraries open the documents' windows through their
// openers. The program's link names
// orv_documents_callbacks_installed (documents/CMakeLists.txt), which keeps
// this object, and with it the installation, in the program.
#include "assistant/cfileassistantwindow.h"
#include "documentdialogs.h"
#include "documenthostcallbacks.h"
#include "documentopeners.h"

#include <app/mainpages/mainwindowhooks.h>

extern "C" {
extern const bool orv_documents_callbacks_installed;
const bool orv_documents_callbacks_installed
    = (documenthostcallbacks::install(), documentdialogs::install(), documentopeners::install(),
        mainwindowhooks::setFileAssistantOpener(&CFileAssistantWindow::openWindow), true);
}
