// DevService: the local stand-in of the service, as one object.
//
// start() opens (or, on first use and with reset, creates from the seed data
// set) the state in the data folder, fills the handler table, writes the IM
// seed file for the IM SDK stand-in and listens on 127.0.0.1. Every request
// is answered through the table; a path without a handler gets the envelope
// {"code":404,"message":"no handler: <path>"}. One log line per request (the
// method, path, HTTP status, envelope code and milliseconds; never a header
// value or a body, which carry tokens and passwords) goes to stderr and to
// devservice.log in the data folder.
//
// The fault mode (DevFaults) spoils answers on purpose. It is switched by
// the control path "/devservice/faults", which no fault touches and which
// needs no session: GET answers {"faults": rules, "on": bool}; POST sets
// the rules of its "faults" header (or its body), and "off" or nothing
// switches the faults off. setFaultsOn(false) and (true) switch them off and
// back to the rules the service started with (the program does this on
// SIGUSR1 and SIGUSR2).
//
// Threads: everything runs on the thread that created the service.
#pragma once

#include <devservice/server/devfaults.h>
#include <devservice/server/devhttp.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlertable.h>

#include <QFile>
#include <QJsonObject>
#include <QObject>
#include <functional>
#include <memory>

class DevHttpServer;
class ImRelay;

struct DevServiceOptions
{
    quint16 port = 0;
    QString dataDir;
    QString seedDir;
    bool reset = false;
    // Log lines also go to stderr.
    bool echoLog = true;
    // The client version of the run folder (config.ini's VN), which the
    // version query answers so that the updater simply starts the client.
    int clientVersion = 0;
    // Offer the next version instead, with a signed package to download.
    bool offerUpdate = false;
    // The fault mode's rules (DevFaults), switched on from the start.
    DevFaults faults;
    // The IM relay for the SDK stand-in's linked mode, on a port of its own
    // (0: a free one).
    bool imRelay = true;
    quint16 imPort = 0;
    // The relay's seeded peers still answer, but start nothing themselves
    // (no call, word or application after a login): for walks that must not
    // be interrupted.
    bool imQuietPeers = false;
};

class DevService : public QObject
{
    Q_OBJECT
public:
    explicit DevService(QObject *parent = nullptr);
    ~DevService() override;

    // False with the reason in `error` when the data folder, the seed or the
    // port cannot be used.
    bool start(const DevServiceOptions &options, QString *error);
    quint16 port() const;
    QString baseUrl() const;

    DevStore &store() { return m_store; }
    HandlerTable &table() { return m_table; }
    QString dataDir() const { return m_options.dataDir; }
    // Uploaded and seeded files live here, named by their file id.
    QString filesDir() const;
    QString imSeedPath() const;
    // The state file (its IM relay keeps its tables there too).
    QString statePath() const;
    // The IM relay, null when the service runs without it; its address
    // ("ws://127.0.0.1:<port>"), empty then.
    ImRelay *imRelay() const { return m_relay.get(); }
    QString imAddress() const;
    const DevServiceOptions &options() const { return m_options; }
    // The version the version query answers: the client's own, or the next.
    int offeredVersion() const { return m_options.clientVersion + (m_options.offerUpdate ? 1 : 0); }

    // Milliseconds since the epoch; tests may put a clock of their own.
    qint64 nowMs() const;
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

    void log(const QString &line);

    // The fault mode's rules now in force (empty when off).
    const DevFaults &faults() const { return m_faults; }
    void setFaults(const DevFaults &faults);
    // Off, or back to the rules of the start.
    void setFaultsOn(bool on);
    static QString faultsControlPath();

    // Answers one request through the table (the server calls it).
    DevReply answer(const DevRequest &request);

    // Writes the IM seed file from the current data set; the IM relay then
    // compares its teams, name cards and friends with what it saw last.
    bool writeImSeed(QString *error);

    // An IM system message from the service's own account to one person:
    // how the data-sync notices of a write reach the people it concerns. The
    // IM side installs the sink that delivers it (at once to a connected
    // person, at the next login to the others); without one (a service
    // started without its IM side) the message is only logged as dropped.
    using PushSink = std::function<void(const QString &account, const QJsonObject &sysmsg)>;
    void setPushSink(PushSink sink) { m_pushSink = std::move(sink); }
    void push(const QString &account, const QJsonObject &sysmsg);

    // A verification code "sent" by SMS: printed on the console and in the log.
    void announceCode(const QString &mobile, int purpose, const QString &code);

signals:
    void codeSent(const QString &mobile, int purpose, const QString &code);

private:
    bool prepareState(QString *error);
    DevReply answerFaultsControl(const DevRequest &request);
    // Spoils `reply` as the fault mode decided.
    static void spoil(DevReply &reply, const DevFaults::Decision &decision);

    DevServiceOptions m_options;
    DevStore m_store;
    HandlerTable m_table;
    std::unique_ptr<DevHttpServer> m_server;
    QFile m_logFile;
    std::function<qint64()> m_clock;
    DevFaults m_faults;
    PushSink m_pushSink;
    std::unique_ptr<ImRelay> m_relay;
    // The person of the request being answered (0: none), and whether it
    // changed what the IM relay's directory is made of.
    qint64 m_actor = 0;
    bool m_answering = false;
    bool m_directoryDirty = false;
};
