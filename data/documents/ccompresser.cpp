/*
 * Packs queued folders on a worker thread. addTask fills m_pending and wakes run(), which takes
 * the whole batch, packs it unlocked and signals each key. stop() lets the folder in work finish,
 * so the owner must wait for the thread before destroying the object. The stop flag is never
 * cleared, so a stopped object packs nothing more.
 */
#include <data/documents/ccompresser.h>

#include <JlCompress.h>

#include <QDir>
#include <QFile>

CCompresser::CCompresser() = default;

void CCompresser::addTask(const QString &key, const QString &zipPath, const QString &sourcePath)
{
    std::lock_guard<std::mutex> locker(m_lock);
    m_pending.append({zipPath, sourcePath, key});
    m_wake.notify_all();
}

bool CCompresser::removeTask(const QString &key)
{
    std::lock_guard<std::mutex> locker(m_lock);
    for (int i = 0; i < m_pending.size(); ++i) {
        if (m_pending.at(i).key == key) {
            // Only the first match goes; a second task with the same key stays queued.
            m_pending.removeAt(i);
            return true;
        }
    }
    return false;
}

void CCompresser::stop()
{
    // Setting the flag under the lock keeps it from falling between run()'s test and its sleep,
    // where the wake-up would be lost.
    std::lock_guard<std::mutex> locker(m_lock);
    m_stop = true;
    m_wake.notify_all();
}

bool CCompresser::compressFolder(const QString &zipPath, const QString &sourcePath)
{
    const bool ok = JlCompress::compressDir(zipPath, sourcePath, true, QDir::Hidden);
    if (!ok)
        QFile::remove(zipPath);
    return ok;
}

void CCompresser::run()
{
    std::unique_lock<std::mutex> locker(m_lock);
    for (;;) {
        // The condition is tested before sleeping, so tasks added before the thread started are
        // found.
        m_wake.wait(locker, [this] { return m_stop || !m_pending.isEmpty(); });
        if (m_stop)
            break;
        QList<CompressTask> working;
        working.swap(m_pending);
        // Packing can take long; unlocked, addTask need not wait, and its new tasks form the next
        // batch.
        locker.unlock();
        while (!working.isEmpty() && !m_stop) {
            const CompressTask task = working.takeFirst();
            compressFolder(task.zipPath, task.sourcePath);
            // A stop during packing suppresses the signal even if the zip was completed.
            if (!m_stop)
                emit signal_response_finish(task.key);
        }
        locker.lock();
    }
}
