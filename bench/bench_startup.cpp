// Start-up time: from starting the process to its first window shown, for
// OrvClient (the login window) against a bare Qt widgets program that shows
// one empty window, in one run, alternating which goes first.
// Goal: OrvClient takes at most 3 times as long as the bare program.
//
// Usage: bench_startup [rounds] (default 9); run from the build's bin folder
// or anywhere (the programs are looked up beside this one). Offscreen.
#include "benchsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Milliseconds from start to the line `ready`, or -1.
double timeToWindow(const QString &program, const QByteArray &ready, const QString &workFolder)
{
    QProcess process;
    process.setWorkingDirectory(workFolder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("orv.app.startup.info=true"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(program, QStringList());
    QByteArray output;
    while (!output.contains(ready)) {
        if (!process.waitForReadyRead(30000))
            return -1;
        output += process.readAll();
    }
    const double elapsed = timer.nsecsElapsed() / 1e6;
    process.terminate();
    if (!process.waitForFinished(10000))
        process.kill();
    return elapsed;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 9;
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

    QVector<double> clientTimes, bareTimes;
    for (int round = 1; round <= rounds; ++round) {
        double c = 0, b = 0;
        if (round % 2) {
            c = timeToWindow(client, "login window shown", home.path());
            b = timeToWindow(bare, "window shown", home.path());
        } else {
            b = timeToWindow(bare, "window shown", home.path());
            c = timeToWindow(client, "login window shown", home.path());
        }
        if (c < 0 || b < 0) {
            std::fprintf(stderr, "round %d: a program did not show its window\n", round);
            return 1;
        }
        clientTimes << c;
        bareTimes << b;
        std::printf("round %2d: OrvClient %7.1f ms, bare Qt %7.1f ms\n", round, c, b);
    }
    const double clientMedian = orvbench::median(clientTimes);
    const double bareMedian = orvbench::median(bareTimes);
    const double ratio = clientMedian / bareMedian;
    std::printf("median: OrvClient %.1f ms to the login window, bare Qt %.1f ms to an empty window: "
                "%.2fx (goal: at most 3x) %s\n",
        clientMedian, bareMedian, ratio, ratio <= 3.0 ? "ok" : "OVER");
    orvbench::report(
        "OrvClient started to its login window (baseline: a bare Qt window)", 0, clientMedian, bareMedian);
    return 0;
}
