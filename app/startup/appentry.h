// The process entry of OrvClient (main.cpp only calls orvMain): the C locale,
// the random seed, the crash handler, the switch table from the command line,
// the messaging SDK's start, then MainThread on the first thread (its Run is
// the Qt client). After the Qt loop: "app exit", the SDK's shut-down and, when
// "Restart" is set, a new copy of the program with the restart switches.
//
// beginProcess / endProcess are the parts before and after MainThread's run;
// the end-to-end test calls them around its own loop exactly as orvMain does.
//
// First thread only.
#pragma once

#include <QStringList>

namespace kitbase {
class AtExitManager;
}

int orvMain(int argc, char *argv[]);

struct ProcessOptions
{
    bool installCrashHandler = true;
};

// Steps before MainThread: locale, seed, crash handler, switches, SDK start.
void beginProcess(const QStringList &arguments, const ProcessOptions &options = {});
// Steps after it: "app exit", SDK shut-down, the restart when asked for.
// Returns the arguments of the restart that was started (empty: none).
QStringList endProcess();
// Called as the Qt loop of the program ends: should the steps after it not
// reach endProcess's restart within a few seconds (a manager's thread that
// never stops), the restart asked for by then is made anyway and the process
// ends, so that a log-out always ends in the login window.
void boundEndOfRun();
