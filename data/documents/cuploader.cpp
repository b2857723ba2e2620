/*
 * Uploads local files and folders one at a time: uploadFile appends a record to m_queue, and only
 * the front record is sent. A folder is first zipped by m_packer and holds the front until
 * onCompressFinished marks it packed. startFront posts the front record; the reply slots compare
 * their tag with its key, and endFront removes it, reports the end and starts the next. Apart from
 * the queue, progress and failures of uploads are passed on as signals by key.
 */
#include <data/documents/cuploader.h>

#include <core/cuserdata.h>
#include <core/cwebservice.h>
#include <core/methodtype.h>
#include <core/processobjects.h>
#include <core/records/documentrecords.h>
#include <core/responsecheck.h>
#include <core/serviceurls.h>
#include <data/documents/ccompresser.h>
#include <data/logcategories.h>
#include <data/organisation/cusermanager.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A function-local static is made on first use, so a function can be installed at any time, even
// before the worker exists. It starts empty, which is why it is tested before each call.
CUpLoader::SendUploadedFunction &sendUploadedFunction()
{
    static CUpLoader::SendUploadedFunction function;
    return function;
}

CUpLoader::ProgressFunction &progressFunction()
{
    static CUpLoader::ProgressFunction function;
    return function;
}

} // namespace

void CUpLoader::setSendUploadedFunction(SendUploadedFunction function)
{
    sendUploadedFunction() = std::move(function);
}

void CUpLoader::setProgressFunction(ProgressFunction function)
{
    progressFunction() = std::move(function);
}

CUpLoader *CUpLoader::instance()
{
    static CUpLoader *worker = nullptr;
    if (!worker) {
        worker = new CUpLoader;
        processobjects::join("CUpLoader", {}, [] {
            delete worker;
            worker = nullptr;
        });
    }
    return worker;
}

CUpLoader::~CUpLoader()
{
    // The packer may be inside a zip: let it finish that one, then go.
    m_packer->stop();
    // A QThread must not be destroyed while it is still running, so the wait has to come before
    // the delete.
    m_packer->wait();
    delete m_packer;
}

CUpLoader::CUpLoader()
    : m_packer(new CCompresser)
{
    m_packer->start(QThread::InheritPriority);
    CWebService *service = CWebService::instance();
    connect(
        service, &CWebService::signal_response_uploadsendfile, this, &CUpLoader::onResponseUpLoadSendFile);
    connect(
        service, &CWebService::signal_response_uploadprogress, this, &CUpLoader::onResponseUploadProgress);
    connect(
        service, &CWebService::signal_response_uploadexception, this, &CUpLoader::onResponseUpLoadException);
    // m_queue is used without a lock. This automatic connection brings a signal emitted on the
    // packer's thread over to the worker's own thread.
    connect(m_packer, &CCompresser::signal_response_finish, this, &CUpLoader::onCompressFinished);
    // A second connection to the same signal: onResponseUploadProgress serves only the front
    // record, this one passes on the progress of every key.
    connect(service, &CWebService::signal_response_uploadprogress, this,
        [this](const QVariant &tag, qint64 sent, qint64 total) {
            emit signal_uploadProgress(tag.toString(), sent, total);
        });
    connect(service, &CWebService::signal_response_uploadexception, this,
        [this](const QVariant &tag) { emit signal_uploadFailed(tag.toString()); });
    connect(service, &CWebService::signal_response_uploade_filenotexist_exception, this,
        &CUpLoader::signal_uploadFileMissing);
    // The web service reports failed document uploads itself; attachment
    // uploads end here, tagged by their guid (an entry's inside a map).
    connect(service, &CWebService::signal_request_failed, this, [this](int type, const QVariant &tag, int) {
        if (type == MethodType_UpLoadSummaryDocument)
            emit signal_uploadFailed(tag.toString());
        else if (type == MethodType_uploadZmLocalFile)
            emit signal_uploadFailed(tag.toMap().value(QStringLiteral("guid")).toString());
    });
}

void CUpLoader::abort(const QVariant &key)
{
    CWebService::instance()->abortRequest(key);
}

void CUpLoader::reportRefused(const QString &key)
{
    emit signal_uploadFailed(key);
}

QString CUpLoader::zipPathFor(const QString &folderPath, const QString &key)
{
    // The cache folder, so that a zip never lands among the user's files.
    const QString cacheFolder = QFileInfo(CUserData::cachePath(1)).path();
    // Anything but letters, digits, '-' and '_' is replaced, as the key becomes part of a file
    // name: folder "Photos" with key "{a1-b2}" gives "Photos-_a1-b2_.zip". The key keeps two
    // uploads of one folder apart.
    QString safeKey = key;
    for (QChar &c : safeKey) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    }
    return cacheFolder + QLatin1Char('/') + QFileInfo(folderPath).fileName() + QLatin1Char('-') + safeKey
        + QStringLiteral(".zip");
}

void CUpLoader::uploadFile(
    const QString &sessionId, const QString &uploadKey, const QString &localPath, quintptr progressHandle)
{
    // A handle of 0 makes this call a cancel of uploadKey; an unknown key does nothing.
    if (progressHandle == 0) {
        for (int i = 0; i < m_queue.size(); ++i) {
            // A copy, because the fields are still needed after removeAt has destroyed the
            // element.
            const UploadRecord record = m_queue.at(i);
            if (record.uploadKey != uploadKey)
                continue;
            // Only the front record can have a request running, and a folder only once it is
            // packed. In every other state no reply will come, so the record is ended right here.
            const bool requestRunning = i == 0 && (!record.isFolder || record.packed);
            if (requestRunning) {
                // The failure report of the aborted request ends the record.
                CWebService::instance()->abortRequest(uploadKey);
                return;
            }
            m_queue.removeAt(i);
            if (record.isFolder) {
                // A finished zip is deleted at once. If removeTask returns false, the zip is noted
                // instead, for onCompressFinished to delete when the packer reports it.
                if (record.packed)
                    QFile::remove(record.zipPath);
                else if (!m_packer->removeTask(uploadKey))
                    m_abandonedZips.insert(uploadKey, record.zipPath);
            }
            emit signal_uploadended(uploadKey, false);
            // The front can only be a folder still being zipped here; with it gone, the next
            // record has to be started.
            if (i == 0)
                startFront();
            return;
        }
        return;
    }

    UploadRecord record;
    record.sessionId = sessionId;
    record.uploadKey = uploadKey;
    record.localPath = localPath;
    record.progressHandle = progressHandle;
    // A link is followed, so that a link to a folder is zipped from its target.
    QFileInfo info(localPath);
    if (info.isSymLink())
        info = QFileInfo(info.symLinkTarget());
    if (info.isDir()) {
        record.isFolder = true;
        record.zipPath = zipPathFor(info.absoluteFilePath(), uploadKey);
        m_packer->addTask(uploadKey, record.zipPath, info.absoluteFilePath());
    }
    m_queue.append(record);
    // With other records ahead, endFront starts this one in its turn: of files A and B, A starts
    // at once and B when A has ended. A folder is started by onCompressFinished.
    if (m_queue.size() == 1 && !record.isFolder)
        startFront();
}

void CUpLoader::onCompressFinished(const QString &key)
{
    const auto abandoned = m_abandonedZips.find(key);
    if (abandoned != m_abandonedZips.end()) {
        QFile::remove(abandoned.value());
        m_abandonedZips.erase(abandoned);
        return;
    }
    for (UploadRecord &record : m_queue) {
        if (record.uploadKey == key && record.isFolder) {
            record.packed = true;
            // From here on the zip is what startFront checks and uploads.
            record.localPath = record.zipPath;
            break;
        }
    }
    // A folder packed further back just waits, already marked, until it reaches the front.
    if (!m_queue.isEmpty() && m_queue.first().uploadKey == key)
        startFront();
}

void CUpLoader::startFront()
{
    while (!m_queue.isEmpty()) {
        const UploadRecord &record = m_queue.first();
        // Leaves the queue waiting; onCompressFinished calls again once the zip is reported.
        if (record.isFolder && !record.packed)
            return;
        // Catches a file that has gone since it was queued and a zip that was not made. The record
        // ends as failed and the loop tries the next one.
        if (!QFileInfo(record.localPath).isFile()) {
            // Copied first, since record refers into the queue and removeFirst destroys it.
            const QString key = record.uploadKey;
            if (record.isFolder)
                QFile::remove(record.zipPath);
            m_queue.removeFirst();
            emit signal_uploadended(key, false);
            continue;
        }
        QVariantMap tag;
        tag.insert(QStringLiteral("type"), int(MethodType_UpLoadSendFile));
        tag.insert(QStringLiteral("tag"), record.uploadKey);
        QVariantMap headers;
        headers.insert(
            QStringLiteral("proxyUserToken"), CUserManager::instance()->currentUserInfo().proxyUserToken);
        headers.insert(
            QStringLiteral("isFolder"), record.isFolder ? QStringLiteral("true") : QStringLiteral("false"));
        CWebService::instance()->callUploadFile(
            tag, g_url_sendReceiveService_sendLocaleArc, headers, QVariantList {record.localPath});
        return;
    }
}

// Ends the record whose request was posted. It is taken out by value, so its key and zip path stay
// valid for the clean-up and the signal.
void CUpLoader::endFront(bool ok)
{
    if (m_queue.isEmpty())
        return;
    const UploadRecord record = m_queue.takeFirst();
    // Only the zip this worker made is removed; the user's own files and
    // folders are never touched.
    if (record.isFolder)
        QFile::remove(record.zipPath);
    emit signal_uploadended(record.uploadKey, ok);
    startFront();
}

void CUpLoader::onResponseUpLoadSendFile(const QVariant &tag, const QMap<QString, QVariant> &dataMap)
{
    // Replies for any key but the front one are ignored, such as one for a record that has already
    // ended.
    if (m_queue.isEmpty() || tag.toString() != m_queue.first().uploadKey)
        return;
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDataTransfers) << "获取文件夹文档接口调用失败!";
        endFront(false);
        return;
    }
    const QVariant data = dataMap.value(QStringLiteral("data"));
    if (data.type() != QVariant::List) {
        qCDebug(lcDataTransfers) << "获取文件夹文档数据格式错误!";
        endFront(false);
        return;
    }
    // Only the first map in the list is used: its document is handed over, the record ends and the
    // loop is left.
    for (const QVariant &item : data.toList()) {
        if (item.type() != QVariant::Map)
            continue;
        DocumentRecord document;
        document.fromMap(item.toMap());
        const UploadRecord &record = m_queue.first();
        // The id is followed by a comma even when it stands alone: 42 becomes "42,".
        const std::string ids = (QString::number(document.id) + QLatin1Char(',')).toLocal8Bit().toStdString();
        if (sendUploadedFunction())
            sendUploadedFunction()(
                record.sessionId.toUtf8().toStdString(), ids, record.uploadKey.toUtf8().toStdString());
        else
            qCDebug(lcDataTransfers) << "upload: no chat hand-over installed";
        endFront(true);
        return;
    }
    // Reached when the list is empty or holds no map.
    endFront(false);
}

void CUpLoader::onResponseUploadProgress(const QVariant &tag, qint64 sent, qint64 total)
{
    if (m_queue.isEmpty() || tag.toString() != m_queue.first().uploadKey)
        return;
    if (progressFunction())
        progressFunction()(sent, total, m_queue.first().progressHandle);
}

// The key check keeps a late report about another upload from ending the record now at the front.
void CUpLoader::onResponseUpLoadException(const QVariant &tag)
{
    if (m_queue.isEmpty() || tag.toString() != m_queue.first().uploadKey)
        return;
    endFront(false);
}
