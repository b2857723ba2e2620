#include <data/documents/cdownloader.h>

#include <core/cdownloadfiledb.h>
#include <core/cdownloadparamdb.h>
#include <core/cjsonhelper.h>
#include <core/cwebservice.h>
#include <core/methodtype.h>
#include <core/processobjects.h>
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
#include <QThread>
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
    const ushort u = c.unicode();
    return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E)
        || (u >= 0x2066 && u <= 0x2069);
}

struct KindRequest
{
    bool post = true;
    QString url;
    QStringList headerKeys;
    QString bodyKey; // empty: no body
    bool withToken = true;
    bool allParamsAsHeaders = false;
};

KindRequest requestOf(CDownLoader::Kind kind, bool isArcId, const QVariantMap &params)
{
    using K = CDownLoader::Kind;
    switch (kind) {
    case K::DownloadFile:
        if (isArcId)
            return {true, g_url_spaceService_downloadFileBatch, {QStringLiteral("arcIds")},
                QStringLiteral("arcIds"), true, false};
        return {true, g_url_spaceService_downloadFile, {QStringLiteral("fileId")}, QString(), true, false};
    case K::CustomerDuplicationDataExcel:
        return {true, g_url_saleService_downCustomerDuplicationDataExcel, {}, QStringLiteral("list"), true,
            false};
    case K::CustomerOrderExcel:
        return {true, g_url_saleService_downCustomerOrderExcel, {}, QStringLiteral("ids"), true, false};
    case K::ExcelTemplate:
        return {false, g_url_saleService_downloadExcelTemplate, {}, QString(), false, false};
    case K::MemberDynamicExcel:
        return {false, g_url_taskMemberService_downloadMemberDynamicExcel,
            {QStringLiteral("taskId"), QStringLiteral("dpmId"), QStringLiteral("year"),
                QStringLiteral("month")},
            QString(), true, false};
    case K::CustomerDiskExcel:
        // The company and the export's "type" name what the service exports.
        return {true, g_url_saleService_downCustomerDiskExcel,
            {QStringLiteral("taskId"), QStringLiteral("type")}, QStringLiteral("ids"), true, false};
    case K::CustomerExcel:
        return {true, g_url_taskCRMService_downloadCustomerExcel, {QStringLiteral("taskId")},
            QStringLiteral("customerIds"), true, false};
    case K::TaskAttendanceStatisticsExcel:
        return {false, g_url_taskMemberService_downTaskAttendanceStatisticsExcel,
            {QStringLiteral("taskId"), QStringLiteral("queryDate"), QStringLiteral("departmentId"),
                QStringLiteral("type")},
            QString(), true, false};
    case K::StatisticsCustomerExcel: {
        const int type = params.value(QStringLiteral("type")).toInt();
        const QString url = type == 1 ? g_url_saleService_downWorkStatisticsCustomerExcel
            : type == 2               ? g_url_saleService_downCreatorCustomerExcel
                                      : g_url_saleService_downStatisticsCustomerExcel;
        return {true, url, {}, QString(), true, true};
    }
    }
    return {};
}

QMutex g_creationLock;
CDownLoader *g_worker = nullptr;
} // namespace

CDownLoader *CDownLoader::instance()
{
    QMutexLocker locker(&g_creationLock);
    if (!g_worker) {
        g_worker = new CDownLoader(
            CWebService::instance(), CDownLoadFileDB::instance(), CDownLoadParamDB::instance());
        auto *thread = new QThread;
        thread->setObjectName(QStringLiteral("Downloader"));
        g_worker->moveToThread(thread);
        QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        QObject::connect(CWebService::instance(), &CWebService::signal_response_downloaddocment, g_worker,
            &CDownLoader::onResponseDownLoadDoc);
        QObject::connect(CWebService::instance(), &CWebService::signal_response_downloadexception, g_worker,
            &CDownLoader::onResponseDownLoadException);
        CWebService::instance()->setDownloadSink(g_worker);
        thread->start(QThread::InheritPriority);
        // Nothing to reset: a queue left behind belongs to its caller.
        processobjects::join("CDownLoader", {}, [] {
            CDownLoader *doomed = nullptr;
            {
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
    m_service->setDownloadSink(nullptr);
}

void CDownLoader::downloadFile(const QVariant &params, const QVariant &fileInfo, bool isArcId)
{
    enqueue(Kind::DownloadFile, params, fileInfo, isArcId);
}

QString CDownLoader::downCustomerDuplicationDataExcel(
    const QVariant &params, const QVariant &fileInfo, bool isArcId)
{
    return enqueue(Kind::CustomerDuplicationDataExcel, params, fileInfo, isArcId);
}

QString CDownLoader::downCustomerOrderExcel(const QVariant &params, const QVariant &fileInfo, bool isArcId)
{
    return enqueue(Kind::CustomerOrderExcel, params, fileInfo, isArcId);
}

QString CDownLoader::downloadExcelTemplate(const QVariant &params, const QVariant &fileInfo, bool isArcId)
{
    return enqueue(Kind::ExcelTemplate, params, fileInfo, isArcId);
}

QString CDownLoader::downloadMemberDynamicExcel(
    const QVariant &params, const QVariant &fileInfo, bool isArcId)
{
    return enqueue(Kind::MemberDynamicExcel, params, fileInfo, isArcId);
}

QString CDownLoader::downCustomerDiskExcel(const QVariant &params, const QVariant &fileInfo, bool isArcId)
{
    return enqueue(Kind::CustomerDiskExcel, params, fileInfo, isArcId);
}

QString CDownLoader::downloadCustomerExcel(const QVariant &params, const QVariant &fileInfo, bool isArcId)
{
    return enqueue(Kind::CustomerExcel, params, fileInfo, isArcId);
}

QString CDownLoader::downTaskAttendanceStatisticsExcel(
    const QVariant &params, const QVariant &fileInfo, bool isArcId)
{
    return enqueue(Kind::TaskAttendanceStatisticsExcel, params, fileInfo, isArcId);
}

QString CDownLoader::downStatisticsCustomerExcel(
    const QVariant &params, const QVariant &fileInfo, bool isArcId)
{
    return enqueue(Kind::StatisticsCustomerExcel, params, fileInfo, isArcId);
}

QString CDownLoader::savedFilePath(const QString &path)
{
    if (path.isEmpty())
        return path;
    const QFileInfo info(path);
    QString name;
    for (const QChar c : info.fileName()) {
        if (!isBidiControl(c))
            name += c;
    }
    if (name.toUtf8().size() > kMaxNameBytes) {
        // Shorten the name before the body comes, keeping its extension.
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        const bool hasSuffix = dot > 0 && name.size() - dot - 1 <= kMaxSuffixLength;
        const QString suffix = hasSuffix ? name.mid(dot) : QString();
        QString base = hasSuffix ? name.left(dot) : name;
        const int room = kMaxNameBytes - suffix.toUtf8().size();
        while (!base.isEmpty() && base.toUtf8().size() > room) {
            base.chop(1);
            if (!base.isEmpty() && QChar(base.back()).isHighSurrogate())
                base.chop(1);
        }
        name = base + suffix;
    }
    if (name == info.fileName())
        return path;
    return info.dir().filePath(name);
}

QString CDownLoader::prepareItem(
    const QVariant &params, const QString &path, const QVariant &fileInfo, bool isArcId)
{
    if (params.type() != QVariant::Map)
        return QString();
    const QVariantMap paramMap = params.toMap();
    const QString key = QUuid::createUuid().toString();
    if (fileInfo.type() != QVariant::Map)
        return QString();
    const QVariantMap info = fileInfo.toMap();

    DownloadFileInfo row;
    row.strKey = key;
    row.strFileName = QFileInfo(path).fileName();
    row.strFilePath = path;
    row.lFileSize
        = info.contains(QStringLiteral("filesize")) ? info.value(QStringLiteral("filesize")).toLongLong() : 0;
    row.iFileType
        = info.contains(QStringLiteral("filetype")) ? info.value(QStringLiteral("filetype")).toInt() : 1;
    row.iFileState = DownloadState_Waiting;
    row.strDateTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    row.isArcId = isArcId;
    const QSqlError saved = m_files->saveItem(row);
    if (saved.isValid())
        qCDebug(lcDataTransfers) << "download list: saveItem failed:" << saved.text();

    // "fileId" may be one id or a list of them.
    const QVariant idValue = paramMap.value(isArcId ? QStringLiteral("arcIds") : QStringLiteral("fileId"));
    QVariantList ids;
    if (idValue.type() == QVariant::List || idValue.type() == QVariant::StringList)
        ids = idValue.toList();
    else if (idValue.isValid())
        ids.append(idValue);
    const QSqlError stored = m_params->addParam(key, ids);
    if (stored.isValid())
        qCDebug(lcDataTransfers) << "download list: addParam failed:" << stored.text();
    return key;
}

QString CDownLoader::enqueue(Kind kind, const QVariant &params, const QVariant &fileInfo, bool isArcId)
{
    const QString path = savedFilePath(params.toMap().value(QStringLiteral("path")).toString());
    const QString key = prepareItem(params, path, fileInfo, isArcId);
    if (key.isEmpty())
        return key;
    PendingDownload item;
    item.key = key;
    item.kind = kind;
    item.params = params;
    item.path = path;
    item.fileInfo = fileInfo;
    item.isArcId = isArcId;
    item.expectedSize = expectedSizeOf(kind, fileInfo, isArcId);
    bool startNow = false;
    {
        QMutexLocker locker(&m_lock);
        m_queue.append(item);
        startNow = m_queue.size() == 1;
    }
    if (startNow)
        startFront();
    return key;
}

void CDownLoader::reloadFile(
    const QString &key, const QVariant &params, const QVariant &fileInfo, bool isArcId)
{
    PendingDownload item;
    item.key = key;
    item.kind = Kind::DownloadFile;
    item.params = params;
    item.path = savedFilePath(params.toMap().value(QStringLiteral("path")).toString());
    item.fileInfo = fileInfo;
    item.isArcId = isArcId;
    item.expectedSize = expectedSizeOf(item.kind, fileInfo, isArcId);
    bool startNow = false;
    {
        QMutexLocker locker(&m_lock);
        if (m_queue.isEmpty()) {
            m_queue.append(item);
            startNow = true;
        } else {
            m_queue.insert(1, item);
        }
    }
    if (startNow)
        startFront();
}

QString CDownLoader::runningKey() const
{
    QMutexLocker locker(&m_lock);
    return m_queue.isEmpty() ? QString() : m_queue.first().key;
}

int CDownLoader::pendingCount() const
{
    QMutexLocker locker(&m_lock);
    return m_queue.size();
}

void CDownLoader::startFront()
{
    for (;;) {
        PendingDownload item;
        bool opened = false;
        bool emptied = false;
        {
            QMutexLocker locker(&m_lock);
            if (m_queue.isEmpty())
                return;
            item = m_queue.first();
            // The body goes to a temporary file beside the target; the target
            // itself is replaced only once the download is complete.
            auto file = std::make_unique<QSaveFile>(item.path);
            opened = !item.path.isEmpty() && file->open(QIODevice::WriteOnly);
            m_head.clear();
            m_received = 0;
            m_writeFailed = false;
            if (opened) {
                m_file = std::move(file);
            } else {
                m_file.reset();
                m_queue.removeFirst();
                emptied = m_queue.isEmpty();
            }
        }
        if (opened) {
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
        emit signal_itemfinished(item.key, false);
        if (emptied) {
            emit signal_response_downloadcomplete(false);
            return;
        }
    }
}

void CDownLoader::sendRequest(const PendingDownload &item)
{
    const QVariantMap params = item.params.toMap();
    const KindRequest request = requestOf(item.kind, item.isArcId, params);

    QVariantMap tag;
    tag.insert(QStringLiteral("type"), int(MethodType_DownLoadDocument));
    tag.insert(QStringLiteral("tag"), item.key);
    tag.insert(QStringLiteral("attach"), item.key);

    QVariantMap headers;
    if (request.withToken)
        headers.insert(
            QStringLiteral("proxyUserToken"), CUserManager::instance()->currentUserInfo().proxyUserToken);
    if (request.allParamsAsHeaders) {
        for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
            if (it.key() != QLatin1String("path") && it.key() != QLatin1String("type"))
                headers.insert(it.key(), it.value());
        }
    }
    for (const QString &name : request.headerKeys) {
        if (params.contains(name))
            headers.insert(name, params.value(name));
    }
    const QVariant body = request.bodyKey.isEmpty() ? QVariant() : params.value(request.bodyKey);
    if (request.post)
        m_service->callService(tag, request.url, headers, body);
    else
        m_service->callGetService(tag, request.url, headers, body);
}

void CDownLoader::onResponseDownLoading(const QVariant &tag, const QVariantMap &dataMap)
{
    Q_UNUSED(tag)
    const QByteArray bytes = dataMap.value(QStringLiteral("data")).toByteArray();
    QMutexLocker locker(&m_lock);
    if (m_queue.isEmpty() || !m_file)
        return;
    if (m_head.size() < kEnvelopeProbeBytes)
        m_head.append(bytes.left(kEnvelopeProbeBytes - m_head.size()));
    m_received += bytes.size();
    if (m_file->write(bytes) != bytes.size())
        m_writeFailed = true;
}

bool CDownLoader::isErrorEnvelope(const QByteArray &body)
{
    if (body.isEmpty() || body.size() >= kEnvelopeProbeBytes)
        return false;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    // The envelope has the service's keys and no other, a code and a text
    // for the user; any other JSON is a document the user asked for.
    const QJsonObject object = doc.object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (it.key() != QLatin1String("code") && it.key() != QLatin1String("message")
            && it.key() != QLatin1String("data"))
            return false;
    }
    const QJsonValue code = object.value(QLatin1String("code"));
    if (!(code.isString() || code.isDouble()) || !object.value(QLatin1String("message")).isString())
        return false;
    const QString codeText = code.isString() ? code.toString() : QString::number(code.toDouble(), 'g', 17);
    return codeText != QLatin1String("200");
}

qint64 CDownLoader::expectedSizeOf(Kind kind, const QVariant &fileInfo, bool isArcId)
{
    // Only a single document has a known size; batches and exports are made
    // by the service on the fly.
    if (kind != Kind::DownloadFile || isArcId)
        return 0;
    return qMax<qint64>(0, fileInfo.toMap().value(QStringLiteral("filesize")).toLongLong());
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
        const QByteArray bytes = dataMap.value(QStringLiteral("data")).toByteArray();
        if (m_file && !bytes.isEmpty()) {
            if (m_head.size() < kEnvelopeProbeBytes)
                m_head.append(bytes.left(kEnvelopeProbeBytes - m_head.size()));
            m_received += bytes.size();
            if (m_file->write(bytes) != bytes.size())
                m_writeFailed = true;
        }
    }
    endFront(true);
}

void CDownLoader::onResponseDownLoadException()
{
    endFront(false);
}

void CDownLoader::endFront(bool ok)
{
    PendingDownload item;
    bool emptied = false;
    {
        QMutexLocker locker(&m_lock);
        if (m_queue.isEmpty())
            return;
        item = m_queue.takeFirst();
        emptied = m_queue.isEmpty();
        if (ok && (!m_file || m_writeFailed))
            ok = false;
        // A document of known size that arrives whole is the document, whatever
        // it holds; only a body of no known size is judged by its shape.
        const bool wholeDocument = item.expectedSize > 0 && m_received == item.expectedSize;
        if (ok && !wholeDocument && m_received < kEnvelopeProbeBytes && isErrorEnvelope(m_head)) {
            qCWarning(lcDataTransfers) << "download: the service answered with an error instead of the file";
            ok = false;
        }
        // A body that stops short, or never starts, is no file.
        if (ok && (m_received == 0 || m_received < item.expectedSize)) {
            qCWarning(lcDataTransfers)
                << "download: only" << m_received << "of" << item.expectedSize << "bytes arrived";
            ok = false;
        }
        if (ok) {
            if (!m_file->commit()) {
                qCWarning(lcDataTransfers)
                    << "download: cannot move the file into place" << m_file->errorString();
                ok = false;
            }
        } else if (m_file) {
            m_file->cancelWriting();
        }
        m_file.reset();
        m_head.clear();
        m_received = 0;
        m_writeFailed = false;
    }
    if (ok)
        emit signal_response_downloaddoc();
    const QSqlError error = m_files->updateState(item.key, ok ? DownloadState_Done : DownloadState_Failed);
    if (error.isValid())
        qCDebug(lcDataTransfers) << "download list: updateState failed:" << error.text();
    emit signal_itemfinished(item.key, ok);
    if (emptied)
        emit signal_response_downloadcomplete(ok);
    else
        startFront();
}
