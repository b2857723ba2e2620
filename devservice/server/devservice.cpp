/*
 * Brings the service up in a fixed order and then answers its requests. The state comes first,
 * then the handler table and the update data, then the port, and the relay starts last, followed
 * by its push sink. Except on the fault control path, answer() takes a request through the fault
 * decision, the table, the session check and the handler, then spoils the reply and logs it. While
 * a handler runs, m_answering makes writeImSeed() only mark the directory dirty, so the relay
 * compares once, after the handler's writes are done.
 */
#include <devservice/server/devhttpserver.h>
#include <devservice/server/devseed.h>
#include <devservice/server/devservice.h>
#include <devservice/server/devupdate.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/imrelay/imrelay.h>
#include <devservice/server/imseed.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QSaveFile>
#include <QTextStream>
#include <cstdio>

namespace {

const QString kStateFile = QStringLiteral("state.db");
const QString kLogFile = QStringLiteral("devservice.log");
const QString kImSeedFile = QStringLiteral("im_seed.json");
// The records the IM relay's directory is made of: a request that writes one
// of them has the relay compare.
const char *const kDirectoryKinds[] = {"person", "friend", "imTeam", "imTeamCustom", "imAlias"};

// Adds up the change counts of the directory's kinds. answer() compares the sum before and after a
// handler; this works because the store's putRow() and removeRow() only raise a count, so a change
// of one kind cannot cancel another's.
quint64 directoryChanges(const DevStore &store)
{
    quint64 sum = 0;
    for (const char *kind : kDirectoryKinds)
        sum += store.changesOf(QLatin1String(kind));
    return sum;
}

} // namespace

// The system clock is only the default. Log stamps and the seed's relative dates go through
// nowMs(), so a clock set before start() moves them too; the milliseconds logged per request come
// from a separate timer.
DevService::DevService(QObject *parent)
    : QObject(parent)
    , m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
}

// The sink holds a bare pointer to the relay and so is cleared first; a push made while the relay
// closes is then logged as dropped instead of reaching a half-destroyed object.
DevService::~DevService()
{
    // The relay's frames and pushes end before the state it uses.
    m_pushSink = nullptr;
    m_relay.reset();
}

qint64 DevService::nowMs() const
{
    return m_clock();
}

QString DevService::filesDir() const
{
    return m_options.dataDir + QStringLiteral("/files");
}

QString DevService::imSeedPath() const
{
    return m_options.dataDir + QLatin1Char('/') + kImSeedFile;
}

QString DevService::statePath() const
{
    return m_options.dataDir + QLatin1Char('/') + kStateFile;
}

QString DevService::imAddress() const
{
    return m_relay ? m_relay->address() : QString();
}

// The port really listened on, which differs from the option when that is 0; it is 0 until the
// server listens.
quint16 DevService::port() const
{
    return m_server ? m_server->port() : 0;
}

QString DevService::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

bool DevService::start(const DevServiceOptions &options, QString *error)
{
    m_options = options;
    m_faults = m_options.faults;
    if (m_options.dataDir.isEmpty()) {
        *error = QStringLiteral("no data folder given");
        return false;
    }
    if (!QDir().mkpath(m_options.dataDir)) {
        *error = QStringLiteral("cannot create the data folder %1").arg(m_options.dataDir);
        return false;
    }
    m_logFile.setFileName(m_options.dataDir + QLatin1Char('/') + kLogFile);
    // Opened before the state so that the message about seeding reaches the file. A failed open is
    // tolerated: log() writes to the file only while it is open.
    m_logFile.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);

    if (!prepareState(error))
        return false;
    handlers::addAll(m_table);
    if (m_options.imRelay) {
        m_relay = std::make_unique<ImRelay>(*this);
        m_relay->addRoutes(m_table);
    }
    if (!devupdate::prepare(m_options.dataDir, offeredVersion(), error))
        return false;

    m_server = std::make_unique<DevHttpServer>([this](const DevRequest &request) { return answer(request); });
    if (!m_server->listen(m_options.port)) {
        *error = QStringLiteral("cannot listen on 127.0.0.1:%1: %2")
                     .arg(m_options.port)
                     .arg(m_server->errorString());
        m_server.reset();
        return false;
    }
    // Written once the port is known: the seed names pictures by their address.
    if (!writeImSeed(error))
        return false;
    // If the relay cannot start, the server goes as well, so port() is back to 0 and nothing keeps
    // listening.
    if (m_relay) {
        if (!m_relay->start(m_options.imPort, error)) {
            m_relay.reset();
            m_server.reset();
            return false;
        }
        ImRelay *relay = m_relay.get();
        relay->setQuietPeers(m_options.imQuietPeers);
        setPushSink([relay](const QString &account, const QJsonObject &sysmsg) {
            relay->pushSysmsg(account, sysmsg);
        });
    }
    log(QStringLiteral("listening on %1, data in %2").arg(baseUrl(), m_options.dataDir));
    if (m_relay)
        log(QStringLiteral("IM relay listening on %1").arg(m_relay->address()));
    if (!m_faults.isEmpty())
        log(QStringLiteral("faults on: %1").arg(m_faults.spec()));
    return true;
}

// Returns early when the store already has records: the seed folder is then not read, and edits to
// it show only after a reset.
bool DevService::prepareState(QString *error)
{
    const QString statePath = m_options.dataDir + QLatin1Char('/') + kStateFile;
    if (m_options.reset) {
        // The store runs in WAL mode, so the database may have two companion files; a stale log
        // must not lie beside the new database.
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(statePath + suffix);
        // Seeding a new state numbers its files from 90000001 again, and the copy fails when a
        // file of that name is still there.
        QDir(filesDir()).removeRecursively();
    }
    if (!m_store.open(statePath)) {
        *error = QStringLiteral("cannot open %1: %2").arg(statePath, m_store.errorString());
        return false;
    }
    if (!m_store.isEmpty())
        return true;
    if (!QDir().mkpath(filesDir())) {
        *error = QStringLiteral("cannot create %1").arg(filesDir());
        return false;
    }
    if (!devseed::load(m_store, m_options.seedDir, filesDir(), nowMs(), error))
        return false;
    log(QStringLiteral("state created from the seed in %1").arg(m_options.seedDir));
    return true;
}

// QSaveFile writes to a temporary file and renames it on commit(), so a reader finds the old
// content or the new, not a part of it. start() also comes this way, with a relay that is built
// but not yet started.
bool DevService::writeImSeed(QString *error)
{
    QSaveFile file(imSeedPath());
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write %1").arg(imSeedPath());
        return false;
    }
    // The result is not looked at because QSaveFile remembers a failed write and commit() then
    // returns false.
    file.write(imseed::build(m_store, baseUrl(), filesDir()));
    if (!file.commit()) {
        *error = QStringLiteral("cannot write %1").arg(imSeedPath());
        return false;
    }
    // Compared once the request that changed the records is answered (its
    // writes are all done by then).
    if (m_answering)
        m_directoryDirty = true;
    else if (m_relay)
        m_relay->directoryChanged();
    return true;
}

// Each line is flushed at once, so that the log is whole up to the last line if the process dies.
// The console gets the local encoding, the file UTF-8.
void DevService::log(const QString &line)
{
    const QString stamped
        = QDateTime::fromMSecsSinceEpoch(nowMs()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz ")) + line;
    if (m_options.echoLog) {
        std::fprintf(stderr, "%s\n", stamped.toLocal8Bit().constData());
        std::fflush(stderr);
    }
    if (m_logFile.isOpen()) {
        m_logFile.write(stamped.toUtf8() + '\n');
        m_logFile.flush();
    }
}

void DevService::push(const QString &account, const QJsonObject &sysmsg)
{
    if (account.isEmpty())
        return;
    if (!m_pushSink) {
        log(QStringLiteral("push to %1 dropped: no IM side").arg(account));
        return;
    }
    m_pushSink(account, sysmsg);
}

void DevService::announceCode(const QString &mobile, int purpose, const QString &code)
{
    log(QStringLiteral("SMS to %1: verification code %2 (typeFlag %3)").arg(mobile, code).arg(purpose));
    emit codeSent(mobile, purpose, code);
}

QString DevService::faultsControlPath()
{
    return QStringLiteral("/devservice/faults");
}

void DevService::setFaults(const DevFaults &faults)
{
    m_faults = faults;
    log(m_faults.isEmpty() ? QStringLiteral("faults off")
                           : QStringLiteral("faults on: %1").arg(m_faults.spec()));
}

// Goes back to the rules of the start, not to those of a later POST: started with A, set to B,
// then switched off and on, the service runs with A.
void DevService::setFaultsOn(bool on)
{
    setFaults(on ? m_options.faults : DevFaults());
}

DevReply DevService::answerFaultsControl(const DevRequest &request)
{
    if (request.method == "POST") {
        QString spec = request.header(QStringLiteral("faults"));
        // A header that is present wins over the body even when it is empty, which is why its
        // presence is tested and not its value.
        if (!request.hasHeader(QStringLiteral("faults")))
            spec = QString::fromUtf8(request.body);
        // Parsed into a local first, so a bad rule text leaves the rules in force as they were.
        DevFaults faults;
        QString error;
        if (!DevFaults::parse(spec, &faults, &error))
            return DevReply::error(devcode::kBadRequest, error);
        setFaults(faults);
    }
    return DevReply::ok(QVariantMap {
        {QStringLiteral("faults"), m_faults.spec()}, {QStringLiteral("on"), !m_faults.isEmpty()}});
}

// Error and Http500 replace the whole reply and so must set the delay again; the other kinds
// change the handler's reply in place.
void DevService::spoil(DevReply &reply, const DevFaults::Decision &decision)
{
    reply.delayMs = decision.delayMs;
    switch (decision.kind) {
    case DevFaults::Kind::None:
        break;
    case DevFaults::Kind::Error:
        reply = DevReply::error(devcode::kFailed, QStringLiteral("服务暂时不可用，请稍后重试"));
        reply.delayMs = decision.delayMs;
        break;
    case DevFaults::Kind::Http500:
        reply = DevReply::error(devcode::kFailed, QStringLiteral("服务暂时不可用，请稍后重试"));
        reply.status = 500;
        reply.delayMs = decision.delayMs;
        break;
    // The handler's envelopeCode stays, so the log still tells how the request went although the
    // client gets unreadable JSON.
    case DevFaults::Kind::Malformed:
        reply.status = 200;
        reply.contentType = "application/json;charset=UTF-8";
        reply.body = "{\"code\":200,\"data\":[{\"id\":<<malformed>>";
        break;
    case DevFaults::Kind::NoData:
        reply.status = 200;
        reply.contentType = "application/json;charset=UTF-8";
        reply.body = "{\"code\":200,\"message\":\"success\"}";
        reply.envelopeCode = devcode::kOk;
        break;
    case DevFaults::Kind::Cut:
        // At least one byte short, also of an empty body.
        if (reply.body.isEmpty())
            reply.body = "{}";
        // Half, rounded down, is less than the whole for any body of at least one byte: 5 bytes
        // are cut after 2, the two of "{}" after 1.
        reply.cutAfterBytes = reply.body.size() / 2;
        break;
    case DevFaults::Kind::Hang:
        reply.never = true;
        break;
    }
}

DevReply DevService::answer(const DevRequest &request)
{
    // Comes before the fault decision, so that a rule matching this path cannot block the way to
    // switch the faults off.
    if (request.path == faultsControlPath()) {
        const DevReply reply = answerFaultsControl(request);
        log(QStringLiteral("%1 %2 %3 code=%4")
                .arg(QString::fromLatin1(request.method), request.path)
                .arg(reply.status)
                .arg(reply.envelopeCode));
        return reply;
    }
    QElapsedTimer timer;
    timer.start();
    // The handler writes the file the relay writes too: what the relay holds goes first.
    if (m_relay)
        m_relay->flush();
    const DevFaults::Decision fault = m_faults.decide(request.path);
    // A refused request changes nothing; the other faults spoil the answer
    // of a request that was carried out.
    const bool refused = fault.kind == DevFaults::Kind::Error || fault.kind == DevFaults::Kind::Http500;
    DevReply reply;
    const HandlerTable::Entry *entry = refused ? nullptr : m_table.find(request.path);
    // Nothing to do here: spoil() builds the whole reply of a refused request further down.
    if (refused) {
    } else if (!entry) {
        reply = DevReply::error(devcode::kNoHandler, QStringLiteral("no handler: %1").arg(request.path));
    } else if (const QString name = request.headerWithNul(); !name.isEmpty()) {
        reply = badRequest(QStringLiteral("%1 含有空字符").arg(name));
    } else {
        // Looked up for entries without a session check as well, so their handlers still learn who
        // asks when a valid token is sent; otherwise they get 0.
        const qint64 personId = m_store.sessionPerson(request.header(QStringLiteral("proxyUserToken")));
        if (entry->access == HandlerTable::Access::Session && personId == 0) {
            reply = DevReply::error(devcode::kLoggedOut, QStringLiteral("登录已失效，请重新登录"));
        } else {
            HandlerContext context(request, *this, personId);
            const quint64 before = directoryChanges(m_store);
            m_answering = true;
            m_directoryDirty = false;
            reply = entry->handler(context);
            m_answering = false;
            // Two signs are needed: the dirty flag catches a handler that rewrote the IM seed, the
            // counts catch one that only wrote rows.
            if (m_relay && (m_directoryDirty || directoryChanges(m_store) != before))
                m_relay->directoryChanged(personId);
        }
    }
    spoil(reply, fault);
    QString line
        = QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(request.method), request.path).arg(reply.status);
    if (reply.envelopeCode != 0)
        line += QStringLiteral(" code=%1").arg(reply.envelopeCode);
    if (!entry && !refused)
        line += QStringLiteral(" no handler");
    // A fault's delay is only noted in the reply, so these milliseconds do not include it.
    line += QStringLiteral(" %1 ms").arg(timer.elapsed());
    // Why a handler refused, so that a refusal in a walk's log can be traced
    // to the parameters the client sent.
    if (entry && !refused && reply.envelopeCode >= 400 && reply.envelopeCode != devcode::kLoggedOut)
        line += QStringLiteral(" (%1)").arg(reply.envelopeMessage.left(80));
    if (fault.spoils()) {
        line += QStringLiteral(" fault=%1").arg(DevFaults::kindName(fault.kind));
        if (fault.delayMs > 0)
            line += QStringLiteral("+delay:%1").arg(fault.delayMs);
    }
    log(line);
    return reply;
}
