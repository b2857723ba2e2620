// orv-devservice: the local stand-in of the service for running the client
// on a machine of its own. Usage:
//   orv-devservice [--port N] [--data DIR] [--reset] [--seed DIR]
//                  [--client-version N] [--offer-update] [--faults RULES]
//                  [--im-port N] [--no-im] [--im-quiet-peers]
// Once listening it prints on stdout
//   orv-devservice listening on http://127.0.0.1:<port>
//   orv-devservice IM relay on ws://127.0.0.1:<port>
// (the second line unless --no-im) and nothing else there; its log goes to
// stderr and DIR/devservice.log.
#include <devservice/server/devservice.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Socket pair between the signal handler and the event loop: the handler writes to end 0 and the
// notifier reads from end 1. It is global because a signal handler receives nothing but the
// signal's number.
int g_signalPipe[2] = {-1, -1};

// Only write(2) here: the event loop reads the signal's number and acts.
void onSignal(int number)
{
    // One byte holds the whole message, since the numbers of the four signals handled here fit in
    // a char.
    const char byte = char(number);
    // The result is taken only to satisfy compilers that warn when it is ignored. A handler has no
    // way to report a failed write, so that signal is simply lost.
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[0], &byte, 1);
}

// SIGINT and SIGTERM end the event loop, so the state file is closed cleanly;
// SIGUSR1 switches the faults off, SIGUSR2 back to those of the start.
void handleSignals(QCoreApplication &app, DevService &service)
{
    // Without the pair no handler is installed and the signals keep their default action, which
    // ends the process at once. The service runs on all the same.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    // The application owns the notifier. The lambda holds the service by reference, so the service
    // has to live as long as the event loop runs.
    auto *notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&service] {
        char byte = 0;
        // One signal is taken per activation. If several bytes wait, the socket stays readable and
        // the notifier fires again for the next.
        if (::read(g_signalPipe[1], &byte, 1) != 1)
            return;
        // SIGUSR1 gives false and SIGUSR2 true. The other two signals installed below, SIGINT and
        // SIGTERM, fall through to quit.
        if (byte == SIGUSR1 || byte == SIGUSR2)
            service.setFaultsOn(byte == SIGUSR2);
        else
            QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // System calls that a signal interrupts are resumed where possible instead of failing with
    // EINTR in code that may not expect it.
    action.sa_flags = SA_RESTART;
    // Installed last, when the pair and its reader exist, so that even the first signal has
    // somewhere to go.
    for (const int number : {SIGINT, SIGTERM, SIGUSR1, SIGUSR2})
        sigaction(number, &action, nullptr);
}

} // namespace

// Exit codes: 2 for an option value that cannot be used, 1 when the service does not start,
// otherwise what the event loop returns. All option values checked here are checked before the
// service is created.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Has to be set before the default data folder is asked for below, because Qt builds the cache
    // location from the application's name.
    app.setApplicationName(QStringLiteral("orv-devservice"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in of the service for the OrvClient."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
        QStringLiteral("Port on 127.0.0.1; 0 picks a free one."), QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption dataOption(
        QStringLiteral("data"), QStringLiteral("Folder of the service's state."), QStringLiteral("DIR"));
    const QCommandLineOption resetOption(
        QStringLiteral("reset"), QStringLiteral("Start again from the seed."));
    const QCommandLineOption seedOption(
        QStringLiteral("seed"), QStringLiteral("Folder of the seed data set."), QStringLiteral("DIR"));
    const QCommandLineOption clientVersionOption(QStringLiteral("client-version"),
        QStringLiteral("The client version (config.ini's VN) the version query answers."),
        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption offerUpdateOption(QStringLiteral("offer-update"),
        QStringLiteral("Offer the next client version with a signed package, for trying the updater."));
    const QCommandLineOption faultsOption(QStringLiteral("faults"),
        QStringLiteral(
            "Spoil answers on purpose. RULES, separated by \";\": seed=N, or [PATH=]FAULT[@RATE] with "
            "PATH a path or a prefix ending in \"*\" (none: every path), RATE from 0 to 1 (default 1) "
            "and FAULT one of delay:MS (late; the next rules still apply), error (envelope code 500), "
            "http500 (HTTP 500 with that envelope), malformed (no JSON), nodata (code 200 without "
            "\"data\"), cut (half the body, then the connection closes), hang (no answer), none (spared). "
            "Example: \"/tw/userService/*=none;delay:300@0.5;error@0.1\". The same dice every run. "
            "POST /devservice/faults with a header \"faults\" sets other rules (\"off\": none); "
            "SIGUSR1 switches them off, SIGUSR2 on again."),
        QStringLiteral("RULES"));
    const QCommandLineOption imPortOption(QStringLiteral("im-port"),
        QStringLiteral(
            "Port of the IM relay on 127.0.0.1 (the SDK stand-in's linked mode); 0 picks a free one."),
        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption noImOption(QStringLiteral("no-im"), QStringLiteral("Run without the IM relay."));
    const QCommandLineOption quietPeersOption(QStringLiteral("im-quiet-peers"),
        QStringLiteral("The IM relay's seeded peers answer but call, write or apply on their own never."));
    parser.addOptions({portOption, dataOption, resetOption, seedOption, clientVersionOption,
        offerUpdateOption, faultsOption, imPortOption, noImOption, quietPeersOption});
    // Ends the process itself on --help and on an unknown option, so the code below sees only a
    // command line that parsed.
    parser.process(app);

    DevServiceOptions options;
    bool portOk = false;
    // Read as a wide number and checked before it is narrowed: 70000 is refused here, where a
    // plain conversion to quint16 would turn it into 4464. Text and negative numbers already fail
    // in toUInt.
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        std::fprintf(stderr, "orv-devservice: bad port %s\n", qPrintable(parser.value(portOption)));
        return 2;
    }
    options.port = quint16(port);
    // Reuses portOk, which toUInt sets anew on each call. The value is checked even when --no-im
    // makes it irrelevant.
    const uint imPort = parser.value(imPortOption).toUInt(&portOk);
    if (!portOk || imPort > 65535) {
        std::fprintf(stderr, "orv-devservice: bad IM port %s\n", qPrintable(parser.value(imPortOption)));
        return 2;
    }
    options.imPort = quint16(imPort);
    options.imRelay = !parser.isSet(noImOption);
    options.imQuietPeers = parser.isSet(quietPeersOption);
    // A relative folder is resolved against the working directory at the start. Without the option
    // the state goes into the user's cache folder for this program.
    options.dataDir = parser.isSet(dataOption)
        ? QDir(parser.value(dataOption)).absolutePath()
        : QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // The default folder is fixed when the program is built, through the macro
    // ORV_DEVSERVICE_SEED_DIR.
    options.seedDir
        = parser.isSet(seedOption) ? parser.value(seedOption) : QStringLiteral(ORV_DEVSERVICE_SEED_DIR);
    options.reset = parser.isSet(resetOption);
    bool versionOk = false;
    options.clientVersion = parser.value(clientVersionOption).toInt(&versionOk);
    // Needs its own test for negatives, because toInt accepts "-1" as a valid number.
    if (!versionOk || options.clientVersion < 0) {
        std::fprintf(
            stderr, "orv-devservice: bad client version %s\n", qPrintable(parser.value(clientVersionOption)));
        return 2;
    }
    options.offerUpdate = parser.isSet(offerUpdateOption);
    QString faultsError;
    if (!DevFaults::parse(parser.value(faultsOption), &options.faults, &faultsError)) {
        std::fprintf(stderr, "orv-devservice: bad faults: %s\n", faultsError.toLocal8Bit().constData());
        return 2;
    }

    // Declared after the application, so it is destroyed before it when main returns, once the
    // event loop has ended.
    DevService service;
    QString error;
    if (!service.start(options, &error)) {
        std::fprintf(stderr, "orv-devservice: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    // The address is asked of the service and not put together from the option: with port 0 the
    // number is known only after the start, and this line is how a calling script learns it.
    std::printf("orv-devservice listening on %s\n", qPrintable(service.baseUrl()));
    if (!service.imAddress().isEmpty())
        std::printf("orv-devservice IM relay on %s\n", qPrintable(service.imAddress()));
    // Output to a pipe or file is buffered in blocks, so without the flush a script waiting for
    // these lines could wait as long as the event loop runs.
    std::fflush(stdout);

    // Comes after the start, so a SIGINT during start-up still ends the process in the default
    // way.
    handleSignals(app, service);
    return app.exec();
}
