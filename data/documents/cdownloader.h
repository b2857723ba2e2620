// CDownLoader: the queue of downloads. Every download the user starts
// (documents, versions, received files, spreadsheet exports) is queued here,
// runs one at a time through the web service (request kind 13) and is kept as
// a row of the download list (CDownLoadFileDB) that goes waiting -> running ->
// done or failed.
//
// A download is written to a temporary file beside its target and moved into
// place only when the whole body has arrived (not empty, not shorter than the
// document's known size). A body of the document's known size is the document,
// whatever it holds (a JSON file with "code" and "message" too); a body of no
// known size (batches, exports) that is the service's JSON error envelope is
// refused. A failed download leaves whatever file was at the target untouched
// and no partial file behind.
//
// Threads: the worker lives on a thread of its own. Queuing runs on the
// caller's thread (the GUI thread); the web service hands the chunks of the
// running download to onResponseDownLoading on its network thread, under its
// transfer lock; the end and the failure of a request arrive as queued signals
// on the worker's thread. m_lock guards the queue and the open target file;
// the worker never calls the web service while holding it.
#pragma once

#include <core/idownloadsink.h>
#include <data/documents/downloadrequests.h>

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

class QSaveFile;
class CWebService;
class CDownLoadFileDB;
class CDownLoadParamDB;

class CDownLoader : public QObject, public IDownloadSink
{
    Q_OBJECT
public:
    // The process-wide worker with its thread, created on first use.
    static CDownLoader *instance();

    ~CDownLoader() override;

    // Documents or one stored file; nothing is queued for a request that
    // names neither.
    void downloadFile(const FileDownload &request);
    // The spreadsheet exports, saved to `path` and shown in the download
    // list as spreadsheets. Each returns the item's key (empty when nothing
    // was queued); its end is reported by signal_itemfinished.

    // The rows an import check found, sent back as the service gave them.
    QString downCustomerDuplicationDataExcel(const QVariantList &rows, const QString &path);
    QString downCustomerOrderExcel(const QList<qint64> &customerIds, const QString &path);
    QString downloadExcelTemplate(const QString &path);
    QString downloadMemberDynamicExcel(const MemberDynamicExport &request, const QString &path);
    // The public pool's customers of a company.
    QString downCustomerDiskExcel(qint64 companyId, const QList<qint64> &customerIds, const QString &path);
    // Customer profiles of a company.
    QString downloadCustomerExcel(qint64 companyId, const QList<qint64> &customerIds, const QString &path);
    QString downTaskAttendanceStatisticsExcel(const AttendanceExport &request, const QString &path);
    QString downStatisticsCustomerExcel(const CustomerStatisticsExport &request, const QString &path);

    // Downloads the row `key` again; runs right after the running item.
    void reloadFile(const QString &key, const FileDownload &request);

    // The key of the item whose request runs; empty when idle.
    QString runningKey() const;
    // Cancels the running download of item `key`: no byte of it reaches the
    // file afterwards. Nothing for an item whose request is not running.
    // Any thread.
    void abort(const QString &key);
    int pendingCount() const;

    // True when `body` is the service's envelope refusing the download, in
    // its own form (IsRefusalEnvelope: a numeric code, not any JSON with a
    // code and a message); asked only of bodies whose size was not known
    // beforehand.
    static bool isErrorEnvelope(const QByteArray &body);

    // The path a download is saved under: bidirectional control characters
    // are removed from the file name, and a name longer than the file
    // system allows is shortened, keeping its extension.
    static QString savedFilePath(const QString &path);

    // Web-service thread: one chunk of the running download.
    void onResponseDownLoading(const QVariant &tag, const QVariantMap &dataMap) override;

public slots:
    void onResponseDownLoadDoc(const QVariant &tag, const QMap<QString, QVariant> &dataMap);
    void onResponseDownLoadException();

signals:
    void signal_response_downloaddoc();
    void signal_response_downloadcomplete(bool ok);
    // One item ended: its file is in place (ok) or the old one was kept.
    // `message` is the service's text when it refused the download (empty
    // otherwise), for the person who asked. Emitted on the worker's thread;
    // connect with a receiver on the GUI thread to have it queued there.
    void signal_itemfinished(const QString &key, bool ok, const QString &message);
    // The bytes of item `key` received so far, of its total (0 when not
    // known). Emitted on the web service's thread.
    void signal_downloadProgress(const QString &key, qint64 received, qint64 total);

private:
    // What an item sends: the kind's own headers (the token is added as it
    // starts, unless the kind goes without) and body.
    struct Request
    {
        bool post = true;
        QString url;
        bool withToken = true;
        QVariantMap headers;
        QVariant body; // invalid: none
    };

    struct PendingDownload
    {
        QString key;
        Request request;
        QString path;
        int fileType = 1; // the download list's row
        qint64 fileSize = 0;
        bool isArcId = false;
        QVariantList ids; // kept for "download again": decimal texts
        qint64 expectedSize = 0; // the document's known size; 0: unknown
        bool emptyDocument = false; // a single document its record says is empty
    };

    CDownLoader(CWebService *service, CDownLoadFileDB *files, CDownLoadParamDB *params);

    // The item of a document download; false when it names nothing.
    static bool fileItem(const FileDownload &request, PendingDownload &item);
    // Writes the item's row and queues it; returns its key.
    QString enqueue(PendingDownload item);
    // An export's item to `path`, queued.
    QString enqueueExport(const Request &request, const QString &path);
    // Starts the front item; items whose target cannot be opened fail at once.
    void startFront();
    void sendRequest(const PendingDownload &item);
    // Ends the front item (under m_lock by the caller's design: takes it itself).
    void endFront(bool ok);

    CWebService *m_service;
    CDownLoadFileDB *m_files;
    CDownLoadParamDB *m_params;

    mutable QMutex m_lock;
    QList<PendingDownload> m_queue; // front: the running item
    std::unique_ptr<QSaveFile> m_file; // the running item's temporary file
    bool m_writeFailed = false;
    QByteArray m_head; // the first bytes of the body, to spot an error envelope
    qint64 m_received = 0;
};
