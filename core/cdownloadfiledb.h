// The download list, one row of download_table in filesdb.db per download.
//
// The downloader writes rows and states; the download list reads and removes
// them and listens to the signals, which are emitted on the thread that called
// the operation (receivers on other threads get them queued). saveItem runs on
// the GUI thread, updateState on the downloader's thread; each thread uses its
// own connection (CSqlDB). The store holds no state besides the database.
#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QSqlError>
#include <QString>

class CSqlDB;
class CDownLoadParamDB;

// One download. Registered with the meta-type system as "DownloadFileInfo".
struct DownloadFileInfo
{
    QString strKey; // unique key; the downloader uses a braced UUID
    QString strFileName; // the name shown in the list
    QString strFilePath; // the full local path of the target file
    qint64 lFileSize = 0; // bytes, as the document's record gives it
    int iFileType = 1; // file-type code
    int iFileState = 1; // see DownloadState
    QString strDateTime; // when added, local time "yyyy-MM-dd hh:mm:ss"
    bool isArcId = true; // the ids are document ids (false: file ids)
};
Q_DECLARE_METATYPE(DownloadFileInfo)

// Values of DownloadFileInfo::iFileState.
enum DownloadState {
    DownloadState_Downloading = 0, // "正在下载"
    DownloadState_Waiting = 1, // "等待下载"
    DownloadState_Done = 2, // "下载成功"
    DownloadState_Failed = 3, // "下载失败"
};

class CDownLoadFileDB : public QObject
{
    Q_OBJECT
public:
    // The process-wide store over CSqlDB::instance(), created on first use.
    static CDownLoadFileDB *instance();

    // A store over a given database; `params` holds the ids of each download.
    // Both must outlive the store.
    CDownLoadFileDB(CSqlDB *db, CDownLoadParamDB *params, QObject *parent = nullptr);

    // Inserts the row, or replaces name, path, size, type, state and date of
    // an existing key (its isArcId stays). Emits signal_adddownloaditem only
    // when the row was saved; otherwise returns the failure.
    QSqlError saveItem(const DownloadFileInfo &info);

    // Removes the row and the key's ids; true when the delete ran (also for a
    // key without a row).
    bool removeItem(const QString &key);

    // True when the key has a row; `info` is filled from it, else untouched.
    bool item(const QString &key, DownloadFileInfo &info);

    // Appends every row, in the order the database returns them.
    void loadAll(QList<DownloadFileInfo> &list);

    // Sets the state of a download and emits signal_stateupdated, also for a
    // key without a row. A statement that fails returns its error and emits
    // nothing.
    QSqlError updateState(const QString &key, int state);

signals:
    void signal_adddownloaditem(const DownloadFileInfo &info);
    void signal_stateupdated(const QString &key, int state);

private:
    CSqlDB *m_db;
    CDownLoadParamDB *m_params;
};
