// A child process for the platform/os tests, steered by its environment:
//   ORV_CHILD_MODE=lock   takes the instance lock ORV_CHILD_KEY, prints
//                         "locked" and waits until it is killed;
//   ORV_CHILD_MODE=crash  installs the crash handler (dumps into
//                         ORV_CHILD_DUMPS, restarting itself), takes the
//                         instance lock "crash-child" and appends "free" or
//                         "busy" and its arguments, "|"-separated, as one
//                         line to ORV_CHILD_MARKER, then
//                         crashes, on a worker thread "crash worker" when
//                         ORV_CHILD_THREAD is set. Started again with
//                         "/AppCrash" it ends normally unless
//                         ORV_CHILD_ALWAYS is set.
#include <platform/os/crashhandler.h>
#include <platform/os/singleinstance.h>

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace {

void crashNow()
{
    volatile int *nowhere = nullptr;
    *nowhere = 42;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QByteArray mode = qgetenv("ORV_CHILD_MODE");
    if (mode == "lock") {
        if (!os::acquireInstanceLock(qgetenv("ORV_CHILD_KEY")))
            return 2;
        std::puts("locked");
        std::fflush(stdout);
        char buffer[16];
        while (::read(0, buffer, sizeof buffer) > 0) { }
        return 0;
    }
    if (mode != "crash")
        return 3;

    os::CrashHandlerSettings settings;
    settings.dumpFolder = QString::fromLocal8Bit(qgetenv("ORV_CHILD_DUMPS"));
    settings.program = QCoreApplication::applicationFilePath();
    settings.restartArguments = QStringList {QStringLiteral("/AppCrash")};
    if (!os::installCrashHandler(settings))
        return 4;
    // A copy started after a crash must find the instance lock free.
    const bool lockFree = os::acquireInstanceLock("crash-child");

    QFile marker(QString::fromLocal8Bit(qgetenv("ORV_CHILD_MARKER")));
    if (!marker.open(QIODevice::Append))
        return 5;
    QStringList fields = app.arguments().mid(1);
    fields.prepend(lockFree ? QStringLiteral("free") : QStringLiteral("busy"));
    marker.write(fields.join(QLatin1Char('|')).toUtf8() + "\n");
    marker.close();

    if (app.arguments().contains(QStringLiteral("/AppCrash"))
        && qEnvironmentVariableIsEmpty("ORV_CHILD_ALWAYS"))
        return 0;
    if (!qEnvironmentVariableIsEmpty("ORV_CHILD_THREAD")) {
        std::thread worker([] {
            pthread_setname_np(pthread_self(), "crash worker");
            crashNow();
        });
        worker.join();
    }
    crashNow();
    return 0;
}
