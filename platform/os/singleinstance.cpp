#include "singleinstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace os {

namespace {
    // Descriptors of the held locks; -1 marks a free slot. Atomic so that the
    // crash handler reads them without a lock.
    constexpr int kMaxLocks = 8;
    std::atomic<int> g_lockFds[kMaxLocks] = {-1, -1, -1, -1, -1, -1, -1, -1};
} // namespace

QString instanceLockPath(const QByteArray &key)
{
    // The user's runtime folder when the session has one; Qt's lookup would
    // warn about a missing one on every call.
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::tempPath();
    // The key is hex-encoded, so no key can name another folder.
    return QStringLiteral("%1/orvclient-%2-%3.lock")
        .arg(folder)
        .arg(getuid())
        .arg(QString::fromLatin1(key.toHex()));
}

bool acquireInstanceLock(const QByteArray &key)
{
    const QByteArray path = QFile::encodeName(instanceLockPath(key));
    // Close-on-exec: a program started from here (a restart) must not inherit it.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    for (auto &slot : g_lockFds) {
        int expected = -1;
        if (slot.compare_exchange_strong(expected, fd))
            return true;
    }
    // More keys than slots: keep the lock, it still ends with the process.
    return true;
}

void releaseInstanceLocks()
{
    for (auto &slot : g_lockFds) {
        const int fd = slot.exchange(-1);
        if (fd >= 0)
            ::close(fd);
    }
}

} // namespace os
