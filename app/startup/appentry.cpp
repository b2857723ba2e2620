#include "appentry.h"

#include "mainthread.h"
#include "messagingside.h"
#include "switchtable.h"

#include <app/imhost/imsdk/im_keys.h>
#include <core/configlocation.h>
#include <core/localzone.h>
#include <core/userfiles.h>
#include <platform/kitbase/atexitmanager.h>
#include <platform/kitbase/logger.h>
#include <platform/os/appfolders.h>
#include <platform/os/crashhandler.h>
#include <platform/os/endwatchdog.h>
#include <platform/os/singleinstance.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <clocale>
#include <cstdlib>
#include <ctime>

namespace {
// The steps after the Qt loop take well under a second.
constexpr int kEndOfRunBoundMs = 5000;

// The restart endProcess makes when asked: the program with the switches.
void startAgain(const QString &program, const QStringList &arguments)
{
    // The new copy must find the single-instance marker free.
    os::releaseInstanceLocks();
    QProcess::startDetached(program, arguments);
}
} // namespace

void beginProcess(const QStringList &arguments, const ProcessOptions &options)
{
    readLocalZoneOnce();
    // Chinese text in the C library's conversions; "C" stays when the
    // locale is not installed.
    std::setlocale(LC_ALL, "zh_CN.UTF-8");
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    if (options.installCrashHandler) {
        os::CrashHandlerSettings settings;
        settings.dumpFolder = os::crashDumpFolder();
        settings.program = os::programPath();
        settings.restartArguments = QStringList {QLatin1Char('/') + kSwitchAppCrash};
        os::installCrashHandler(settings);
    }
    SwitchTable::instance().load(arguments);
    // The IM keys of config.ini take effect before the SDK starts (the Qt
    // side reads the rest of the file later, from the same place).
    dvz_comp::ImKeys::Set(dvz_comp::ImKeys::FromConfig(
        configlocation::findConfigFile(QDir::currentPath(), QFileInfo(os::programPath()).absolutePath())));
    messagingside::startSdk();
}

QStringList endProcess()
{
    KITLOG_APP("app exit");
    messagingside::shutdownSdk();
    // Reached: the bound's restart is not needed (it would be a second copy).
    os::disarmEndWatchdog();
    if (SwitchTable::instance().get(kSwitchRestart).isEmpty())
        return {};
    const QStringList arguments = SwitchTable::instance().restartArguments();
    startAgain(os::programPath(), arguments);
    return arguments;
}

void boundEndOfRun()
{
    // Decided now, on the first thread: the watchdog's thread reads nothing of the switch table.
    const bool restart = !SwitchTable::instance().get(kSwitchRestart).isEmpty();
    const QStringList arguments = restart ? SwitchTable::instance().restartArguments() : QStringList();
    const QString program = os::programPath();
    os::armEndWatchdog(kEndOfRunBoundMs, [restart, program, arguments] {
        if (restart)
            startAgain(program, arguments);
        std::_Exit(0);
    });
}

int orvMain(int argc, char *argv[])
{
    // Before anything opens a file of the user: the client's own folders,
    // with what an earlier version left elsewhere moved into them.
    userfiles::prepare();
    kitbase::AtExitManager atExit;
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    beginProcess(arguments);
    MainThread::instance().RunOnCurrentThreadWithLoop(kitbase::FrameworkThread::LoopType::UI);
    endProcess();
    return 0;
}
