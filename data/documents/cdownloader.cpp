/*
 * Turns download requests into queued items and runs them one after another, writing each body to
 * a temporary file that replaces the target on success. A request becomes an item, gets a row in
 * the download list and joins m_queue; startFront opens its file and sends the request. Chunks are
 * then appended on the network thread, and the final reply or the exception signal leads to
 * endFront, which judges the body, commits or drops the file and starts the next item. The front
 * of m_queue is the running item throughout, so whoever fills an empty queue must start it.
 */
#include <data/documents/cdownloader.h>

#include <core/cdownloadfiledb.h>
#include <core/cdownloadparamdb.h>
#include <core/cjsonhelper.h>
#include <core/cwebservice.h>
#include <core/formathelpers.h>
#include <core/methodtype.h>
#include <core/processobjects.h>
#include <core/responsecheck.h>
#include <core/serviceurls.h>
#include <data/logcategories.h>
#include <data/organisation/cusermanager.h>

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QSaveFile>
#include <QUuid>

namespace {

// A body this small may be an error envelope; larger ones are files.
constexpr int kEnvelopeProbeBytes = 64 * 1024;

// The longest saved name in UTF-8 bytes: the file system's 255, less the
// ".XXXXXX" of the temporary file written beside the target.
constexpr int kMaxNameBytes = 255 - 7;

// An extension longer than this is taken for a part of the name.
constexpr int kMaxSuffixLength = 16;

// Bidirectional controls make a name show in another order than it has
// ("xcod.exe" shows as "exe.docx"); they never belong in a saved name.
bool isBidiControl(QChar c)
{
    // These code points all fit in one UTF-16 unit, and no half of a surrogate pair falls in the
    // ranges, so testing unit by unit cannot damage a character outside the basic plane.
    const ushort u = c.unicode();
    return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E)
        || (u >= 0x2066 && u <= 0x2069);
}

// The type code of a spreadsheet in the download list.
constexpr int kSpreadsheetType = 3;

// Guards g_worker alone, while it is created and while it is taken down. The queue has its own
// lock, m_lock.
QMutex g_creationLock;
CDownLoader *g_worker = nullptr;
} // namespace

CDownLoader *CDownLoader::instance()
{
    // Held through the whole setup, so two threads that call first at the same moment get the same
    // worker, already connected and with its thread started.
    QMutexLocker locker(&g_creationLock);
    if (!g_worker) {
        g_worker = new CDownLoader(
            CWebService::instance(), CDownLoadFileDB::instance(), CDownLoadParamDB::instance());
        // An automatic connection chooses between direct and queued when the signal is emitted, so
        // connecting before the worker has its own thread still brings these slots to that thread.
        QObject::connect(CWebService::instance(), &CWebService::signal_response_downloaddocment, g_worker,
            &CDownLoader::onResponseDownLoadDoc);
        QObject::connect(CWebService::instance(), &CWebService::signal_response_downloadexception, g_worker,
            &CDownLoader::onResponseDownLoadException);
        // Passed on where it is reported, on the web service's thread.
        CDownLoader *worker = g_worker;
        // The worker is also the context object here, so the connection ends with it and the
        // captured pointer is not used after its deletion.
        QObject::connect(
            CWebService::instance(), &CWebService::signal_response_downloadprogress, worker,
            [worker](const QVariant &tag, qint64 received, qint64 total) {
                emit worker->signal_downloadProgress(tag.toString(), received, total);
            },
            Qt::DirectConnection);
        CWebService::instance()->setDownloadSink(g_worker);
        processobjects::startOwnThread(g_worker, "Downloader");
        // Nothing to reset: a queue left behind belongs to its caller.
        processobjects::join("CDownLoader", {}, [] {
            CDownLoader *doomed = nullptr;
            {
                // The pointer is taken out under the lock but deleted after its release, so a
                // thread that calls instance() meanwhile is not held up by the deletion. Such a
                // call finds null and builds a new worker.
                QMutexLocker locker(&g_creationLock);
                std::swap(doomed, g_worker);
            }
            processobjects::deleteWithThread(doomed);
        });
    }
    return g_worker;
}

CDownLoader::CDownLoader(CWebService *service, CDownLoadFileDB *files, CDownLoadParamDB *params)
    : m_service(service)
    , m_files(files)
    , m_params(params)
{
}

CDownLoader::~CDownLoader()
{
    // The service holds a plain pointer to this sink, so it has to be withdrawn before the object
    // is gone.
    m_service->setDownloadSink(nullptr);
}

void CDownLoader::downloadFile(const FileDownload &request)
{
    PendingDownload item;
    if (fileItem(request, item))
        enqueue(item);
}

// Fills everything but the key, which enqueue creates and reloadFile takes from the existing row.
// Document ids win over fileId when a request carries both.
bool CDownLoader::fileItem(const FileDownload &request, PendingDownload &item)
{
    item.isArcId = !request.arcIds.isEmpty();
    if (!item.isArcId && request.fileId == 0)
        return false;
    Request &sent = item.request;
    if (item.isArcId) {
        // One document comes as itself, several as one zip.
        sent.url = g_url_spaceService_downloadFileBatch;
        // The list must be filled first: the ids kept for a repeat and the "arcIds" header are
        // both copied from it.
        toIdVariantList(request.arcIds, sent.body);
        item.ids = sent.body.toList();
        sent.headers.insert(QStringLiteral("arcIds"), sent.body);
        // Lets endFront accept a body of zero bytes. One id with sizeFromRecords, fileType 5 and
        // fileSize 0 sets it; two ids, or type 0 or 11, do not, and an empty body then counts as a
        // failure.
        item.emptyDocument = request.sizeFromRecords && request.arcIds.size() == 1 && request.fileType != 0
            && request.fileType != 11 && request.fileSize == 0;
    } else {
        sent.url = g_url_spaceService_downloadFile;
        item.ids = QVariantList {QString::number(request.fileId)};
        sent.headers.insert(QStringLiteral("fileId"), QString::number(request.fileId));
        // Only a single stored file has a known size; batches are packed by
        // the service on the fly.
        item.expectedSize = qMax<qint64>(0, request.fileSize);
    }
    item.path = request.path;
    item.fileType = request.fileType;
    // This is the size shown in the list row, while endFront checks expectedSize. A batch may have
    // the first, but its expectedSize stays 0.
    item.fileSize = request.fileSize;
    return true;
}

QString CDownLoader::enqueueExport(const Request &request, const QString &path)
{
    // The ids and expectedSize keep their defaults, so an export is stored with an empty id list
    // and its body is checked for an error envelope when it ends.
    PendingDownload item;
    item.request = request;
    item.path = path;
    item.fileType = kSpreadsheetType;
    // The list keeps exports as downloads by document id, with no id to
    // fetch again.
    item.isArcId = true;
    return enqueue(item);
}

QString CDownLoader::downCustomerDuplicationDataExcel(const QVariantList &rows, const QString &path)
{
    Request request;
    request.url = g_url_saleService_downCustomerDuplicationDataExcel;
    request.body = rows;
    return enqueueExport(request, path);
}

QString CDownLoader::downCustomerOrderExcel(const QList<qint64> &customerIds, const QString &path)
{
    Request request;
    request.url = g_url_saleService_downCustomerOrderExcel;
    toIdVariantList(customerIds, request.body);
    return enqueueExport(request, path);
}

QString CDownLoader::downloadExcelTemplate(const QString &path)
{
    // The template is the same for everybody: asked without the token.
    Request request;
    request.post = false;
    request.url = g_url_saleService_downloadExcelTemplate;
    request.withToken = false;
    return enqueueExport(request, path);
}

QString CDownLoader::downloadMemberDynamicExcel(const MemberDynamicExport &e, const QString &path)
{
    Request request;
    request.post = false;
    request.url = g_url_taskMemberService_downloadMemberDynamicExcel;
    request.headers.insert(QStringLiteral("taskId"), QString::number(e.companyId));
    // A zero department or month leaves its header out instead of sending 0: company 7, department
    // 0 and month 3 send taskId=7, the year and month=3.
    if (e.departmentId != 0)
        request.headers.insert(QStringLiteral("dpmId"), QString::number(e.departmentId));
    request.headers.insert(QStringLiteral("year"), QString::number(e.year));
    if (e.month != 0)
        request.headers.insert(QStringLiteral("month"), QString::number(e.month));
    return enqueueExport(request, path);
}

QString CDownLoader::downCustomerDiskExcel(
    qint64 companyId, const QList<qint64> &customerIds, const QString &path)
{
    // The company and the export's "type" name what the service exports.
    Request request;
    request.url = g_url_saleService_downCustomerDiskExcel;
    request.headers.insert(QStringLiteral("taskId"), QString::number(companyId));
    request.headers.insert(QStringLiteral("type"), QStringLiteral("1"));
    toIdVariantList(customerIds, request.body);
    return enqueueExport(request, path);
}

QString CDownLoader::downloadCustomerExcel(
    qint64 companyId, const QList<qint64> &customerIds, const QString &path)
{
    Request request;
    request.url = g_url_taskCRMService_downloadCustomerExcel;
    request.headers.insert(QStringLiteral("taskId"), QString::number(companyId));
    toIdVariantList(customerIds, request.body);
    return enqueueExport(request, path);
}

QString CDownLoader::downTaskAttendanceStatisticsExcel(const AttendanceExport &e, const QString &path)
{
    Request request;
    request.post = false;
    request.url = g_url_taskMemberService_downTaskAttendanceStatisticsExcel;
    request.headers.insert(QStringLiteral("taskId"), QString::number(e.companyId));
    request.headers.insert(QStringLiteral("type"), e.wholeMonth ? QStringLiteral("1") : QStringLiteral("0"));
    if (e.departmentId != 0)
        request.headers.insert(QStringLiteral("departmentId"), QString::number(e.departmentId));
    // An invalid day sends no date. The fixed pattern pads with zeros, so month 3 and day 5 are
    // written 03 and 05.
    if (e.day.isValid())
        request.headers.insert(QStringLiteral("queryDate"),
            QString::asprintf("%4d-%02d-%02d", e.day.year(), e.day.month(), e.day.day()));
    return enqueueExport(request, path);
}

QString CDownLoader::downStatisticsCustomerExcel(const CustomerStatisticsExport &e, const QString &path)
{
    Request request;
    // The kind decides both the address and the name under which memberId travels: 1 sends it as
    // "memberId", 2 as "creator", and any other kind sends no member.
    request.url = e.kind == 1 ? g_url_saleService_downWorkStatisticsCustomerExcel
        : e.kind == 2         ? g_url_saleService_downCreatorCustomerExcel
                              : g_url_saleService_downStatisticsCustomerExcel;
    QVariantMap &headers = request.headers;
    headers.insert(QStringLiteral("taskId"), QString::number(e.companyId));
    if (e.kind == 2)
        headers.insert(QStringLiteral("creator"), QString::number(e.memberId));
    headers.insert(QStringLiteral("channel"), e.channel);
    if (e.kind == 1)
        headers.insert(QStringLiteral("memberId"), QString::number(e.memberId));
    if (!e.labelCode.isEmpty())
        headers.insert(QStringLiteral("labelcode"), e.labelCode);
    // Each finer part counts only when the coarser one is set. With a year, month 0 and day 2,
    // just the year is sent; with year 0, neither month nor day goes out.
    if (e.year != 0) {
        headers.insert(QStringLiteral("year"), QString::number(e.year));
        if (e.month != 0) {
            headers.insert(QStringLiteral("month"), QString::number(e.month));
            if (e.day != 0)
                headers.insert(QStringLiteral("day"), QString::number(e.day));
        }
    }
    headers.insert(QStringLiteral("start"), QString::number(e.start));
    headers.insert(QStringLiteral("pageSize"), QString::number(e.pageSize));
    return enqueueExport(request, path);
}

QString CDownLoader::savedFilePath(const QString &path)
{
    if (path.isEmpty())
        return path;
    // Only the last part of the path is examined; directory names stay as they are.
    const QFileInfo info(path);
    QString name;
    for (const QChar c : info.fileName()) {
        if (!isBidiControl(c))
            name += c;
    }
    // The limit counts UTF-8 bytes, not characters: 100 Chinese characters of three bytes each
    // make 300 and exceed the 248 allowed.
    if (name.toUtf8().size() > kMaxNameBytes) {
        // Shorten the name before the body comes, keeping its extension.
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        // A dot at position 0 starts a hidden name, not an extension. For "report.xlsx" the dot is
        // at 6 and 11 - 6 - 1 = 4 characters follow, so ".xlsx" is kept.
        const bool hasSuffix = dot > 0 && name.size() - dot - 1 <= kMaxSuffixLength;
        const QString suffix = hasSuffix ? name.mid(dot) : QString();
        QString base = hasSuffix ? name.left(dot) : name;
        // With ".xlsx" taking 5 bytes, 243 remain for the base, so 90 characters of three bytes
        // are cut to 81. A suffix has at most 16 characters after its dot, so room stays positive.
        const int room = kMaxNameBytes - suffix.toUtf8().size();
        while (!base.isEmpty() && base.toUtf8().size() > room) {
            // Removes one UTF-16 unit. If that was the second half of a surrogate pair, the first
            // half would be left as an invalid character, so it goes too.
            base.chop(1);
            if (!base.isEmpty() && QChar(base.back()).isHighSurrogate())
                base.chop(1);
        }
        name = base + suffix;
    }
    // An unchanged name returns the caller's own string, so the path keeps its spelling.
    if (name == info.fileName())
        return path;
    return info.dir().filePath(name);
}

QString CDownLoader::enqueue(PendingDownload item)
{
    // This key ties together the list row, the stored ids, the request's tag and the signals about
    // the item.
    item.key = QUuid::createUuid().toString();
    // Cleaned before the row is filled, so the list shows the same name that startFront opens.
    item.path = savedFilePath(item.path);

    DownloadFileInfo row;
    row.strKey = item.key;
    row.strFileName = QFileInfo(item.path).fileName();
    row.strFilePath = item.path;
    row.lFileSize = item.fileSize;
    row.iFileType = item.fileType;
    row.iFileState = DownloadState_Waiting;
    row.strDateTime = serviceTimeText(QDateTime::currentDateTime(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    row.isArcId = item.isArcId;
    // The row is written before the item is queued; otherwise the worker could start the item and
    // update a row that does not exist yet. A database error is only logged, and the download goes
    // ahead.
    const QSqlError saved = m_files->saveItem(row);
    if (saved.isValid())
        qCDebug(lcDataTransfers) << "download list: saveItem failed:" << saved.text();
    const QSqlError stored = m_params->addParam(item.key, item.ids);
    if (stored.isValid())
        qCDebug(lcDataTransfers) << "download list: addParam failed:" << stored.text();

    bool startNow = false;
    {
        QMutexLocker locker(&m_lock);
        m_queue.append(item);
        // Size 1 means the queue was idle and this call must start it; with more, the running
        // item's end starts the next. Deciding under the lock keeps two callers from both
        // starting.
        startNow = m_queue.size() == 1;
    }
    // The lock is released by now because startFront takes m_lock itself, and a QMutex is not
    // recursive by default.
    if (startNow)
        startFront();
    return item.key;
}

void CDownLoader::reloadFile(const QString &key, const FileDownload &request)
{
    PendingDownload item;
    if (!fileItem(request, item))
        return;
    // Keeping the old key makes the new run update the existing row, so no row or ids are written
    // here.
    item.key = key;
    item.path = savedFilePath(item.path);
    bool startNow = false;
    {
        QMutexLocker locker(&m_lock);
        if (m_queue.isEmpty()) {
            m_queue.append(item);
            startNow = true;
        } else {
            // Index 0 belongs to the running item and must not move. With A running and B waiting,
            // reloading X gives A, X, B; reloading Y next gives A, Y, X, B.
            m_queue.insert(1, item);
        }
    }
    if (startNow)
        startFront();
}

void CDownLoader::abort(const QString &key)
{
    // The queue is left alone: the item leaves it through endFront. m_lock is not taken, because
    // the service delivers chunks under its transfer lock and those then wait for m_lock; taking
    // the two in the opposite order could deadlock.
    m_service->abortRequest(QVariant(key));
}

QString CDownLoader::runningKey() const
{
    QMutexLocker locker(&m_lock);
    return m_queue.isEmpty() ? QString() : m_queue.first().key;
}

int CDownLoader::pendingCount() const
{
    QMutexLocker locker(&m_lock);
    // Counts the running item too.
    return m_queue.size();
}

void CDownLoader::startFront()
{
    // Goes round once for each item whose target cannot be opened, and leaves as soon as a request
    // is sent or the queue is empty.
    for (;;) {
        PendingDownload item;
        bool opened = false;
        bool emptied = false;
        {
            QMutexLocker locker(&m_lock);
            if (m_queue.isEmpty())
                return;
            // A copy, since the item is used after the lock is released, when the queue may
            // change.
            item = m_queue.first();
            // The body goes to a temporary file beside the target; the target
            // itself is replaced only once the download is complete.
            auto file = std::make_unique<QSaveFile>(item.path);
            opened = !item.path.isEmpty() && file->open(QIODevice::WriteOnly);
            // The counters must be clean before the request goes out, or the previous body would
            // count towards this one.
            m_head.clear();
            m_received = 0;
            m_writeFailed = false;
            if (opened) {
                m_file = std::move(file);
            } else {
                m_file.reset();
                // No request was sent for this item, so no reply will end it; it has to leave the
                // queue here.
                m_queue.removeFirst();
                emptied = m_queue.isEmpty();
            }
        }
        if (opened) {
            // Recorded before sending, so that a quick end cannot write its final state first and
            // have it overwritten by "downloading".
            const QSqlError error = m_files->updateState(item.key, DownloadState_Downloading);
            if (error.isValid())
                qCDebug(lcDataTransfers) << "download list: updateState failed:" << error.text();
            sendRequest(item);
            return;
        }
        qCWarning(lcDataTransfers) << "download: cannot write the target" << QFileInfo(item.path).fileName();
        const QSqlError error = m_files->updateState(item.key, DownloadState_Failed);
        if (error.isValid())
            qCDebug(lcDataTransfers) << "download list: updateState failed:" << error.text();
        emit signal_itemfinished(item.key, false, QString());
        // Once the queue was emptied, a new enqueue starts its own item, so another round here
        // could start that item twice. While items remain, new ones just join them and this loop
        // stays the only starter.
        if (emptied) {
            emit signal_response_downloadcomplete(false);
            return;
        }
    }
}

void CDownLoader::sendRequest(const PendingDownload &item)
{
    const Request &request = item.request;
    QVariantMap tag;
    tag.insert(QStringLiteral("type"), int(MethodType_DownLoadDocument));
    // The final reply's tag is compared with this key, and progress is reported under the tag that
    // comes back.
    tag.insert(QStringLiteral("tag"), item.key);
    tag.insert(QStringLiteral("attach"), item.key);

    // Works on a copy and reads the token at sending time, so an item that waited long goes out
    // with the current token and none is kept in the queue.
    QVariantMap headers = request.headers;
    if (request.withToken)
        headers.insert(
            QStringLiteral("proxyUserToken"), CUserManager::instance()->currentUserInfo().proxyUserToken);
    if (request.post)
        m_service->callService(tag, request.url, headers, request.body);
    else
        m_service->callGetService(tag, request.url, headers, request.body);
}

void CDownLoader::onResponseDownLoading(const QVariant &tag, const QVariantMap &dataMap)
{
    Q_UNUSED(tag)
    const QByteArray bytes = dataMap.value(QStringLiteral("data")).toByteArray();
    // Chunks come on the network thread while other threads may change the queue. Without an open
    // file there is no running body, and the chunk is dropped.
    QMutexLocker locker(&m_lock);
    if (m_queue.isEmpty() || !m_file)
        return;
    // Keeps just the first 65536 bytes: with 60000 held, a chunk of 10000 adds 5536 here, while
    // m_received grows by the full 10000.
    if (m_head.size() < kEnvelopeProbeBytes)
        m_head.append(bytes.left(kEnvelopeProbeBytes - m_head.size()));
    m_received += bytes.size();
    // A short write, on a full disk for instance, is remembered rather than reported here;
    // endFront then fails the item however the reply ends.
    if (m_file->write(bytes) != bytes.size())
        m_writeFailed = true;
}

bool CDownLoader::isErrorEnvelope(const QByteArray &body)
{
    // The size test comes first, so a large body is not parsed. A head filled to the limit is also
    // turned down, as it may be cut in the middle.
    return !body.isEmpty() && body.size() < kEnvelopeProbeBytes && IsRefusalEnvelope(body);
}

void CDownLoader::onResponseDownLoadDoc(const QVariant &tag, const QMap<QString, QVariant> &dataMap)
{
    {
        QMutexLocker locker(&m_lock);
        if (m_queue.isEmpty())
            return;
        // Replies of kind 13 belong to the running item; a stray one is not ours.
        if (!tag.toString().isEmpty() && tag.toString() != m_queue.first().key)
            return;
        // The final reply may carry bytes itself. They are counted and written like a chunk, so
        // the checks in endFront see the whole body.
        const QByteArray bytes = dataMap.value(QStringLiteral("data")).toByteArray();
        if (m_file && !bytes.isEmpty()) {
            if (m_head.size() < kEnvelopeProbeBytes)
                m_head.append(bytes.left(kEnvelopeProbeBytes - m_head.size()));
            m_received += bytes.size();
            if (m_file->write(bytes) != bytes.size())
                m_writeFailed = true;
        }
    }
    // Called outside the block above because endFront locks m_lock again.
    endFront(true);
}

void CDownLoader::onResponseDownLoadException()
{
    // The signal names no item, so the failure is charged to the front one.
    endFront(false);
}

void CDownLoader::endFront(bool ok)
{
    PendingDownload item;
    bool emptied = false;
    QString refusal;
    {
        QMutexLocker locker(&m_lock);
        if (m_queue.isEmpty())
            return;
        // Removing the item under the lock makes its end happen once: a further reply finds
        // another item in front or an empty queue.
        item = m_queue.takeFirst();
        emptied = m_queue.isEmpty();
        if (ok && (!m_file || m_writeFailed))
            ok = false;
        // A document of known size that arrives whole is the document, whatever
        // it holds; only a body of no known size is judged by its shape.
        const bool wholeDocument = item.expectedSize > 0 && m_received == item.expectedSize;
        // An export answered with a 300-byte envelope is refused here, while a stored JSON file of
        // known size 300 that arrives with 300 bytes skips the test.
        if (ok && !wholeDocument && m_received < kEnvelopeProbeBytes && isErrorEnvelope(m_head)) {
            qCWarning(lcDataTransfers) << "download: the service answered with an error instead of the file";
            ok = false;
            // What the service said is for the person who asked (an export too large, say).
            refusal = QJsonDocument::fromJson(m_head).object().value(QLatin1String("message")).toString();
        }
        // A body that stops short, or never starts, is no file; but for a
        // document its record says is empty.
        if (ok && ((m_received == 0 && !item.emptyDocument) || m_received < item.expectedSize)) {
            qCWarning(lcDataTransfers)
                << "download: only" << m_received << "of" << item.expectedSize << "bytes arrived";
            ok = false;
        }
        if (ok) {
            // The rename onto the target happens here and can still fail, so the result is settled
            // only after this call.
            if (!m_file->commit()) {
                qCWarning(lcDataTransfers)
                    << "download: cannot move the file into place" << m_file->errorString();
                ok = false;
            }
        } else if (m_file) {
            m_file->cancelWriting();
        }
        // With the file gone before the lock is released, a late chunk finds nothing to write to
        // until startFront opens the next target.
        m_file.reset();
        m_head.clear();
        m_received = 0;
        m_writeFailed = false;
    }
    if (ok)
        emit signal_response_downloaddoc();
    // Written before signal_itemfinished, so a receiver that reads the list on that signal finds
    // the final state.
    const QSqlError error = m_files->updateState(item.key, ok ? DownloadState_Done : DownloadState_Failed);
    if (error.isValid())
        qCDebug(lcDataTransfers) << "download list: updateState failed:" << error.text();
    emit signal_itemfinished(item.key, ok, refusal);
    // Uses the answer taken under the lock, not a fresh look at the queue: an item added since
    // then to an emptied queue was already started by its own caller.
    if (emptied)
        emit signal_response_downloadcomplete(ok);
    else
        startFront();
}
