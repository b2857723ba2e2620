// QMetaObject::invokeMethod of a functor, with the order Qt's event queue
// gives the call made visible to ThreadSanitizer.
//
// Qt is not built for the sanitizer, so a call handed to another thread
// through its queue looks unordered to it: everything the caller did before
// posting would be reported as racing with the call. The caller marks a
// release on `context` before posting and the call an acquire where it runs
// (and, for a blocking call, the reverse on its way back). The marks name
// only this one hand-over, so races that Qt's queue does not order are still
// reported. Other builds call invokeMethod alone.
#pragma once

#include <QMetaObject>
#include <QObject>

#include <utility>

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void *addr);
extern "C" void __tsan_release(void *addr);
#endif

namespace orderedinvoke {

// The two marks, on any address both sides agree on (it is never read).

inline void handOver(const void *token)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(const_cast<void *>(token));
#else
    Q_UNUSED(token)
#endif
}

inline void takeOver(const void *token)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(const_cast<void *>(token));
#else
    Q_UNUSED(token)
#endif
}

// Runs `fn` in `context`'s thread as QMetaObject::invokeMethod does. `context`
// serves only as the mark's address, so `fn` may delete it.
template <typename Fn>
void invoke(QObject *context, Fn fn, Qt::ConnectionType type)
{
    handOver(context);
    QMetaObject::invokeMethod(
        context,
        [context, fn = std::move(fn)]() mutable {
            takeOver(context);
            fn();
            handOver(context);
        },
        type);
    if (type == Qt::BlockingQueuedConnection)
        takeOver(context);
}

} // namespace orderedinvoke
