/*
 * Starts programs and ends the event loop through whichever launcher programLauncher() returns at
 * the moment of the call. startProgram guards its start with a process-wide flag, so later calls
 * just quit. Running an installer leaves that flag alone and reports through a callback, which
 * lets the caller start the client afterwards.
 */
#include "startprogram.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QProcess>

namespace updater {

Q_LOGGING_CATEGORY(lcHandOver, "orv.updater.handover")

namespace {

    CProgramLauncher *g_launcher = nullptr;
    bool g_started = false;

} // namespace

CProgramLauncher::~CProgramLauncher() = default;

bool CProgramLauncher::startDetached(const QString &program)
{
    return QProcess::startDetached(program, QStringList());
}

// The process object has no parent and must outlive this call; it releases itself once the end or
// the failed start is reported.
void CProgramLauncher::runInstaller(const QString &program, std::function<void()> finished)
{
    auto *process = new QProcess;
    process->setProgram(program);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    auto done = [process, finished = std::move(finished)]() {
        // Both handlers hold their own copy of this lambda, so the mark sits on the shared process
        // object, where either copy sees it.
        if (process->property("done").toBool())
            return;
        process->setProperty("done", true);
        process->deleteLater();
        finished();
    };
    QObject::connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), process,
        [process, done](int code, QProcess::ExitStatus status) {
            qCInfo(lcHandOver) << "installer ended" << code << status;
            done();
        });
    QObject::connect(
        process, &QProcess::errorOccurred, process, [process, done](QProcess::ProcessError error) {
            // Only a failed start ends without a finished signal.
            if (error == QProcess::FailedToStart) {
                qCWarning(lcHandOver) << "installer could not be started:" << process->errorString();
                done();
            }
        });
    process->start();
}

void CProgramLauncher::quit(int code)
{
    QCoreApplication::exit(code);
}

CProgramLauncher *programLauncher()
{
    static CProgramLauncher defaultLauncher;
    return g_launcher ? g_launcher : &defaultLauncher;
}

void setProgramLauncher(CProgramLauncher *launcher)
{
    g_launcher = launcher;
}

QString clientProgramPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("OrvClient"));
}

void startProgram(const QString &program)
{
    if (!g_started) {
        // Set before the attempt, so it records the request and not its success: after a failed
        // start a second call does not try again, and the loop ends with code 0 either way.
        g_started = true;
        if (!programLauncher()->startDetached(program))
            qCWarning(lcHandOver) << "could not start" << program;
        else
            qCInfo(lcHandOver) << "started" << program;
    }
    programLauncher()->quit(0);
}

void endUpdater()
{
    programLauncher()->quit(0);
}

bool programStartRequested()
{
    return g_started;
}

void resetProgramStart()
{
    g_started = false;
}

} // namespace updater
