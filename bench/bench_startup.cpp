// Start-up time: from starting the process to its first window on the
// screen (its first expose), for OrvClient (the login window) against a bare
// Qt widgets program that shows one empty window, in one run, alternating
// which goes first; and the resident memory of each at that moment.
// Goal: OrvClient takes at most 2 times as long as the bare program.
//
// Usage: bench_startup [rounds] [--display] (default 9 rounds); the programs
// are looked up beside this one. Offscreen, or with --display on the X
// server of DISPLAY (the measure that counts: a real screen).
#include "benchsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

bool g_onDisplay = false;

struct Sample
{
    double ms = -1;
    double mib = -1;
};

// Milliseconds from start to the line `ready` and the memory then; ms -1
// when the line never came.
Sample timeToWindow(const QString &program, const QByteArray &ready, const QString &workFolder)
{
    QProcess process;
    process.setWorkingDirectory(workFolder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!g_onDisplay)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("orv.app.startup.info=true"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(program, QStringList());
    QByteArray output;
    Sample sample;
    while (!output.contains(ready)) {
        if (!process.waitForReadyRead(30000))
            return sample;
        output += process.readAll();
    }
    sample.ms = timer.nsecsElapsed() / 1e6;
    sample.mib = orvbench::residentMiB(process.processId());
    process.terminate();
    if (!process.waitForFinished(10000))
        process.kill();
    return sample;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    g_onDisplay = args.removeAll(QStringLiteral("--display")) > 0;
    const int rounds = args.isEmpty() ? 9 : args.first().toInt();
    const QString bin = QCoreApplication::applicationDirPath();
    const QString client = bin + QStringLiteral("/OrvClient");
    const QString bare = bin + QStringLiteral("/bench_startup_bare");
    // A working folder of its own: the client keeps its files out of the
    // user's folders there (test mode of its data folders is not available
    // to a separate program, so its user data lands under this HOME).
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath(QStringLiteral("cache"))));

    // One warm-up of each so that both start from a filled page cache.
    timeToWindow(client, "login window shown", home.path());
    timeToWindow(bare, "window shown", home.path());

    QVector<double> clientTimes, bareTimes, clientMemory, bareMemory;
    for (int round = 1; round <= rounds; ++round) {
        Sample c, b;
        if (round % 2) {
            c = timeToWindow(client, "login window shown", home.path());
            b = timeToWindow(bare, "window shown", home.path());
        } else {
            b = timeToWindow(bare, "window shown", home.path());
            c = timeToWindow(client, "login window shown", home.path());
        }
        if (c.ms < 0 || b.ms < 0) {
            std::fprintf(stderr, "round %d: a program did not show its window\n", round);
            return 1;
        }
        clientTimes << c.ms;
        bareTimes << b.ms;
        clientMemory << c.mib;
        bareMemory << b.mib;
        std::printf("round %2d: OrvClient %7.1f ms %6.1f MiB, bare Qt %7.1f ms %6.1f MiB\n", round, c.ms,
            c.mib, b.ms, b.mib);
    }
    const double clientMedian = orvbench::median(clientTimes);
    const double bareMedian = orvbench::median(bareTimes);
    const double ratio = clientMedian / bareMedian;
    std::printf("median (%s): OrvClient %.1f ms to the login window, bare Qt %.1f ms to an empty window: "
                "%.2fx (goal: at most 2x) %s\n",
        g_onDisplay ? "X server" : "offscreen", clientMedian, bareMedian, ratio,
        ratio <= 2.0 ? "ok" : "OVER");
    std::printf("resident memory at the window (median): OrvClient %.1f MiB, bare Qt %.1f MiB\n",
        orvbench::median(clientMemory), orvbench::median(bareMemory));
    orvbench::report(
        "OrvClient started to its login window (baseline: a bare Qt window)", 0, clientMedian, bareMedian);
    return 0;
}
