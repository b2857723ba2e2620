#include "appentry.h"

#include "mainthread.h"
#include "messagingside.h"
#include "switchtable.h"

#include <app/imsdk/im_keys.h>
#include <core/configlocation.h>
#include <platform/kitbase/atexitmanager.h>
#include <platform/kitbase/logger.h>
#include <platform/os/appfolders.h>
#include <platform/os/crashhandler.h>
#include <platform/os/singleinstance.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <clocale>
#include <cstdlib>
#include <ctime>

void beginProcess(const QStringList &arguments, const ProcessOptions &options)
{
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
    if (SwitchTable::instance().get(kSwitchRestart).isEmpty())
        return {};
    const QStringList arguments = SwitchTable::instance().restartArguments();
    // The new copy must find the single-instance marker free.
    os::releaseInstanceLocks();
    QProcess::startDetached(os::programPath(), arguments);
    return arguments;
}

int orvMain(int argc, char *argv[])
{
    kitbase::AtExitManager atExit;
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    beginProcess(arguments);
    MainThread::instance().RunOnCurrentThreadWithLoop(kitbase::FrameworkThread::LoopType::UI);
    endProcess();
    return 0;
}
