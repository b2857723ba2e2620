// RunInWorkerPool: work that may block (decoding a picture, writing a file)
// run on Qt's global thread pool.
//
// Each task waits in a queue of its own guarded by a standard mutex, and the
// pool is handed only a plain function that takes the oldest task from it.
// The hand-over of the task and of everything its poster wrote before is so
// ordered by a lock that ThreadSanitizer sees (it cannot see the queue inside
// Qt's pool). Tasks start in posting order, several at once; a task is
// destroyed on the pool thread that ran it. Results go back to the GUI
// thread by a post to IM thread 0 (ThreadManager::PostTask).
//
// Threads: callable from any thread while the application runs.
#pragma once

#include <platform/kitbase/weakcallback.h>

namespace kitbase {

// False when the task is empty (nothing is queued).
bool RunInWorkerPool(Closure task);

} // namespace kitbase
