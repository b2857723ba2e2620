// The updater's hand-over: the one way it starts another program and ends.
//
// The client is started by absolute path from the updater's own folder, never
// looked up through the search path or the working folder; it inherits the
// working folder, so it reads the same config.ini. startProgram starts once:
// a second call (a failure reported twice) only ends the event loop again.
//
// CProgramLauncher is the seam to the operating system: the process starts
// and the end of the event loop go through it, so tests put a fake in its
// place. Everything runs on the GUI thread.
#pragma once

#include <QString>

#include <functional>

namespace updater {

class CProgramLauncher
{
public:
    virtual ~CProgramLauncher();

    // Starts the program as a process of its own that outlives the updater,
    // without arguments; false when it could not be started.
    virtual bool startDetached(const QString &program);
    // Runs an installer without arguments and calls `finished` once it has
    // ended, whether it succeeded, failed or could not be started at all.
    virtual void runInstaller(const QString &program, std::function<void()> finished);
    // Ends the updater's event loop with the code.
    virtual void quit(int code);
};

// The launcher in use; the default one unless a test set its own. Setting
// nullptr restores the default. The caller keeps ownership of its launcher.
CProgramLauncher *programLauncher();
void setProgramLauncher(CProgramLauncher *launcher);

// Absolute path of the client program in the updater's own folder.
QString clientProgramPath();

// Starts the program (once per process) and ends the event loop with code 0.
void startProgram(const QString &program);
// Ends the event loop with code 0 without starting anything.
void endUpdater();

// Whether startProgram has started a program; tests clear it between cases.
bool programStartRequested();
void resetProgramStart();

} // namespace updater
