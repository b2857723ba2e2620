// CCompresser: packs folders into zip files (QuaZip's JlCompress), one after
// the other, on a thread of its own, and reports each packed folder by its
// task key. The upload worker owns one; the upload dialog makes its own.
//
// Threads: addTask, removeTask and stop run on any thread; run() and the
// working list belong to the packing thread. m_lock guards the pending list
// and the wake-up condition; the stop flag is atomic. signal_response_finish
// is emitted on the packing thread. The lock and the condition are standard
// ones, whose ordering ThreadSanitizer sees (it cannot see Qt's QMutex).
#pragma once

#include <QList>
#include <QString>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>

struct CompressTask
{
    QString zipPath;
    QString sourcePath;
    QString key;
};

class CCompresser : public QThread
{
    Q_OBJECT
public:
    CCompresser();

    void addTask(const QString &key, const QString &zipPath, const QString &sourcePath);
    // Drops a task that has not started packing; true when one was dropped.
    bool removeTask(const QString &key);
    void stop();

    // Packs `sourcePath` (recursively, hidden entries included) into
    // `zipPath`; a zip that could not be made completely is removed.
    static bool compressFolder(const QString &zipPath, const QString &sourcePath);

signals:
    // A task is done; its zip exists when packing succeeded.
    void signal_response_finish(const QString &key);

protected:
    void run() override;

private:
    std::mutex m_lock;
    std::condition_variable m_wake;
    QList<CompressTask> m_pending;
    std::atomic<bool> m_stop {false};
};
