// The crash handler: on a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT, SIGTRAP, SIGSYS) it writes a dump file and starts the program again
// with the dump's path, then lets the process end with that signal.
//
// The dump is a text file named "%04d%02d%02d_%02d%02d%02d.dmp" after the local
// time of the crash (two crashes within one second write the same name, the
// second replacing the first), in the dump folder. It holds the signal, the
// faulting address, the crashing thread's id and name, a backtrace and the
// restart decision. Everything at crash time is async-signal-safe: paths,
// arguments, environment and the time-zone offset are prepared at install, the
// handler only formats into fixed buffers and calls open/write/close, _Fork,
// execve and raise.
//
// Restarts are bounded: the times of the restarts of the last window travel to
// the restarted program in the environment variable kRestartHistoryVariable
// (decimal seconds, comma-separated). When maxRestarts restarts already lie
// within windowSeconds, the program is not started again and stays down; the
// dump is kept and says so. The restarted program gets the arguments
// restartArguments followed by the dump path, each a separate argument, so a
// path with spaces arrives whole. Before the restart every instance lock of
// singleinstance.h is given up.
//
// Install once, on the first thread, before other threads start: the handler
// serves every thread; the alternate signal stack (for stack overflows) is the
// installing thread's.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstddef>

namespace os {

inline constexpr char kRestartHistoryVariable[] = "ORV_CRASH_RESTARTS";

struct CrashHandlerSettings
{
    QString dumpFolder; // created at install when missing
    QString program; // started again after a crash; empty: no restart
    QStringList restartArguments; // followed by the dump path
    int maxRestarts = 3;
    int windowSeconds = 60;
};

// Installs the handler for every fatal signal; false when it could not be
// prepared (nothing installed then).
bool installCrashHandler(const CrashHandlerSettings &settings);

// The dump's name, "%04d%02d%02d_%02d%02d%02d.dmp", of a local time given as
// seconds since 1970-01-01 00:00 local time (UTC seconds plus the offset),
// written into buffer and cut to its size. Async-signal-safe: the handler
// names its dump with it.
void writeCrashDumpName(char *buffer, size_t size, long localSeconds);

// The dump's name of a local time, as the handler writes it.
QString crashDumpFileName(const QDateTime &localTime);

} // namespace os
