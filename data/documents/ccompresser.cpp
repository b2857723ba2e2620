#include <data/documents/ccompresser.h>

#include <JlCompress.h>

#include <QDir>
#include <QFile>
#include <QMutexLocker>

CCompresser::CCompresser() = default;

void CCompresser::addTask(const QString &key, const QString &zipPath, const QString &sourcePath)
{
    QMutexLocker locker(&m_lock);
    m_pending.append({zipPath, sourcePath, key});
    m_wake.wakeAll();
}

bool CCompresser::removeTask(const QString &key)
{
    QMutexLocker locker(&m_lock);
    for (int i = 0; i < m_pending.size(); ++i) {
        if (m_pending.at(i).key == key) {
            m_pending.removeAt(i);
            return true;
        }
    }
    return false;
}

void CCompresser::stop()
{
    QMutexLocker locker(&m_lock);
    m_stop = true;
    m_wake.wakeAll();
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
    while (!m_stop) {
        QList<CompressTask> working;
        {
            QMutexLocker locker(&m_lock);
            // New tasks wake the loop at once; without any it looks again
            // once a second.
            if (m_pending.isEmpty() && !m_stop)
                m_wake.wait(&m_lock, 1000);
            working.swap(m_pending);
        }
        while (!working.isEmpty() && !m_stop) {
            const CompressTask task = working.takeFirst();
            compressFolder(task.zipPath, task.sourcePath);
            if (!m_stop)
                emit signal_response_finish(task.key);
        }
    }
}
