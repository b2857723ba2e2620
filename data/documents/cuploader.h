// CUpLoader: uploads the files and folders the user sends in a chat to the
// send-and-receive store, one at a time, and hands the stored document's id
// back to the chat window, which then sends the file message. Folders are
// packed into zips first (by its CCompresser) in the user's cache folder,
// never beside the user's files; the zip is removed when its upload ends.
//
// The chat kit is reached through two hooks that the program installs at
// start-up (the data library links no chat kit): the uploaded-file hand-over
// and the progress of the file bubble. Until installed they only log.
//
// GUI thread only: the web service's and the packer's signals arrive queued.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <string>

class CCompresser;

class CUpLoader : public QObject
{
    Q_OBJECT
public:
    // (session id UTF-8, "id," in the local 8-bit code page, upload key UTF-8)
    using SendUploadedFunction = std::function<void(
        const std::string &sessionId, const std::string &arcIds, const std::string &uploadKey)>;
    using ProgressFunction = std::function<void(qint64 sent, qint64 total, quintptr handle)>;
    static void setSendUploadedFunction(SendUploadedFunction function);
    static void setProgressFunction(ProgressFunction function);

    // The process-wide uploader (GUI thread) with its packing thread, made
    // on first use; it joins the process-wide objects.
    static CUpLoader *instance();
    ~CUpLoader() override;

    // A non-zero handle queues the path; a zero handle cancels the upload of
    // that key, running or waiting.
    void uploadFile(const QString &sessionId, const QString &uploadKey, const QString &localPath,
        quintptr progressHandle);

    // The zip a folder sent under `key` is packed into.
    static QString zipPathFor(const QString &folderPath, const QString &key);

    int pendingCount() const { return m_queue.size(); }

    // Cancels the upload whose request runs under transfer key `key`, any of
    // the program's (the upload dialog's too); nothing for an unknown key.
    // Its failure is reported as for any other (signal_uploadFailed).
    void abort(const QVariant &key);
    // Ends the upload under `key` as a failed one (signal_uploadFailed): for
    // an attachment upload the service answered with a refusal, which the
    // upload dialog would otherwise go on waiting for.
    void reportRefused(const QString &key);

public slots:
    void onResponseUpLoadSendFile(const QVariant &tag, const QMap<QString, QVariant> &dataMap);
    void onResponseUploadProgress(const QVariant &tag, qint64 sent, qint64 total);
    void onResponseUpLoadException(const QVariant &tag);
    void onCompressFinished(const QString &key);

signals:
    // A record has ended: its key and whether its file was handed to the chat.
    void signal_uploadended(const QString &key, bool ok);
    // Every upload of the program, by its transfer key (the upload dialog's
    // rows): its progress, its end without an answer (the file could not be
    // read or changed, the network failed, it was cancelled; an attachment
    // upload of a task or an entry that got no answer, or that the service
    // refused) and a file the service reported missing.
    void signal_uploadProgress(const QString &key, qint64 sent, qint64 total);
    void signal_uploadFailed(const QString &key);
    void signal_uploadFileMissing(const QString &key);

private:
    struct UploadRecord
    {
        QString sessionId;
        QString uploadKey;
        QString localPath;
        bool isFolder = false;
        QString zipPath;
        bool packed = false;
        quintptr progressHandle = 0;
    };

    CUpLoader();
    void startFront();
    // Ends the front record; removes its zip (a single file, never a folder).
    void endFront(bool ok);

    QList<UploadRecord> m_queue;
    CCompresser *m_packer;
    // Zips of folders cancelled while being packed, removed once packed.
    QMap<QString, QString> m_abandonedZips;
};
