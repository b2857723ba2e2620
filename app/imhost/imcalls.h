// The main window's calls into the IM side, in one place: the IM login, the
// chat window's visibility, the new-message tone, the image viewer and the
// end of a signed-in run (quit or restart).
//
// Each call goes to the Qt-to-IM bridge (CSessionWindowHelper, app/imhost/imsdk)
// or, for the end of a run, to the process frame's QuitIM (app/startup),
// which the main window names with setQuitPath when it is made: the pages
// that hide the chat window link this, not the process frame. Tests replace
// a call with setHandlers to see what was asked.
//
// GUI thread only; no lock.
#pragma once

#include <QString>

#include <functional>

namespace imcalls {

struct Handlers
{
    // The IM login: the person id as decimal text and the "username".
    std::function<void(const QString &account, const QString &password)> loginIm;
    std::function<void(bool show)> showSessionWindow;
    std::function<void(bool on)> setPromptTone;
    // Destroys every IM window and logs the IM side out; with restart the
    // program starts again at the login window once the Qt loop has ended.
    std::function<void(bool restart)> quitIm;
    // Ends the signed-in run: the Qt loop exits with 0, then quitIm(restart).
    std::function<void(bool restart)> endRun;
    // Opens the image viewer on a local picture (UTF-8 path).
    std::function<void(const QString &path)> previewImage;
};

// Replaces the handlers; an empty member falls back to the bridge.
void setHandlers(const Handlers &handlers);
// The process frame's end of the messaging side, for quitIm without a handler.
void setQuitPath(void (*quit)(bool restart));

void loginIm(const QString &account, const QString &password);
void showSessionWindow(bool show);
void setPromptTone(bool on);
void quitIm(bool restart);
void endRun(bool restart);
void previewImage(const QString &path);

} // namespace imcalls
