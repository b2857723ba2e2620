// The body of one uploaded file.
//
// The upload sends the file as it was when the upload started: the device
// presents that size for the whole transfer and always hands over exactly the
// bytes it promised, so the multipart writer never reads past what it was
// told. When the file shrinks, grows or is rewritten during the upload, the
// missing bytes are given as zeros and the device reports the change once
// (fileChanged, hasChanged); its owner then ends the upload as failed.
// Lives on the thread of the reply that reads it (the network thread).
#pragma once

#include <QDateTime>
#include <QFile>
#include <QIODevice>

class CUploadFileDevice : public QIODevice
{
    Q_OBJECT
public:
    explicit CUploadFileDevice(const QString &path, QObject *parent = nullptr);

    // Opens the file for reading and notes its size and modification time.
    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override;
    qint64 size() const override;
    bool seek(qint64 pos) override;

    QString fileName() const;
    bool hasChanged() const;

signals:
    // The file no longer is what the upload started with; emitted once.
    void fileChanged();

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    void checkUnchanged();
    void markChanged();

    QFile m_file;
    qint64 m_size = 0;
    QDateTime m_modified;
    bool m_changed = false;
};
