// A marker that one copy of the program is running, held per key and user.
//
// acquireInstanceLock takes an exclusive lock on a file named after the key in
// the user's runtime folder (the temporary folder when there is none). The lock
// belongs to this process: it ends when the process ends in any way, a crash
// included, so a crashed or restarting copy never makes the next start count
// as a second one. A key that this process already holds cannot be taken a
// second time. releaseInstanceLocks gives every held lock up at once; it only
// closes descriptors and may be called from a signal handler (the crash
// handler does, before it starts the program again).
//
// Threads: acquire on the GUI thread; release from there or a signal handler.
#pragma once

#include <QByteArray>
#include <QString>

namespace os {

// True when this call took the lock of `key`.
bool acquireInstanceLock(const QByteArray &key);

void releaseInstanceLocks();

// The file that carries the lock of `key` (tests look at it).
QString instanceLockPath(const QByteArray &key);

} // namespace os
