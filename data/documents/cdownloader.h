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
    // Which queuing operation made an item; selects its request.
    enum class Kind {
        DownloadFile,
        CustomerDuplicationDataExcel,
        CustomerOrderExcel,
        ExcelTemplate,
        MemberDynamicExcel,
        CustomerDiskExcel,
        CustomerExcel,
        TaskAttendanceStatisticsExcel,
        StatisticsCustomerExcel,
    };

    // The process-wide worker with its thread, created on first use.
    static CDownLoader *instance();

    ~CDownLoader() override;

    void downloadFile(const QVariant &params, const QVariant &fileInfo, bool isArcId);
    // The operations that return a text return the item's key (empty when
    // nothing was queued); its end is reported by signal_itemfinished.
    QString downCustomerDuplicationDataExcel(const QVariant &params, const QVariant &fileInfo, bool isArcId);
    QString downCustomerOrderExcel(const QVariant &params, const QVariant &fileInfo, bool isArcId);
    QString downloadExcelTemplate(const QVariant &params, const QVariant &fileInfo, bool isArcId);
    QString downloadMemberDynamicExcel(const QVariant &params, const QVariant &fileInfo, bool isArcId);
    QString downCustomerDiskExcel(const QVariant &params, const QVariant &fileInfo, bool isArcId);
    QString downloadCustomerExcel(const QVariant &params, const QVariant &fileInfo, bool isArcId);
    QString downTaskAttendanceStatisticsExcel(const QVariant &params, const QVariant &fileInfo, bool isArcId);
    QString downStatisticsCustomerExcel(const QVariant &params, const QVariant &fileInfo, bool isArcId);

    // Downloads the row `key` again; runs right after the running item.
    void reloadFile(const QString &key, const QVariant &params, const QVariant &fileInfo, bool isArcId);

    // The key of the item whose request runs; empty when idle.
    QString runningKey() const;
    int pendingCount() const;

    // True when `body` has the shape of the service's JSON envelope reporting
    // an error (asked only of bodies whose size was not known beforehand).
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
    // Emitted on the worker's thread; connect with a receiver on the GUI
    // thread to have it queued there.
    void signal_itemfinished(const QString &key, bool ok);

private:
    struct PendingDownload
    {
        QString key;
        Kind kind = Kind::DownloadFile;
        QVariant params;
        QString path;
        QVariant fileInfo;
        bool isArcId = false;
        qint64 expectedSize = 0; // the document's known size; 0: unknown
    };

    CDownLoader(CWebService *service, CDownLoadFileDB *files, CDownLoadParamDB *params);

    QString enqueue(Kind kind, const QVariant &params, const QVariant &fileInfo, bool isArcId);
    QString prepareItem(const QVariant &params, const QString &path, const QVariant &fileInfo, bool isArcId);
    static qint64 expectedSizeOf(Kind kind, const QVariant &fileInfo, bool isArcId);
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
