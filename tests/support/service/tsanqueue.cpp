#include "tsanqueue.h"

#include <QObject>

#if defined(__SANITIZE_THREAD__)

extern "C" void __tsan_acquire(void *addr);
extern "C" void __tsan_release(void *addr);

// Qt's hook for observing signal emissions (exported by QtCore, as QtTest's
// signal dumper uses it); the layout is Qt 5.15's.
struct QSignalSpyCallbackSet
{
    using BeginCallback = void (*)(QObject *caller, int signalOrMethodIndex, void **argv);
    using EndCallback = void (*)(QObject *caller, int signalOrMethodIndex);
    BeginCallback signal_begin_callback;
    BeginCallback slot_begin_callback;
    EndCallback signal_end_callback;
    EndCallback slot_end_callback;
};
void qt_register_signal_spy_callbacks(QSignalSpyCallbackSet *callbackSet);

namespace {

char g_queueToken;

void signalEmitted(QObject *, int, void **)
{
    __tsan_release(&g_queueToken);
}

bool eventDelivered(void **)
{
    __tsan_acquire(&g_queueToken);
    return false; // deliver as usual
}

QSignalSpyCallbackSet g_callbacks = {signalEmitted, nullptr, nullptr, nullptr};

} // namespace

namespace servicetest {

void orderQueuedSignalsForTsan()
{
    static const bool installed = [] {
        qt_register_signal_spy_callbacks(&g_callbacks);
        QInternal::registerCallback(QInternal::EventNotifyCallback, eventDelivered);
        return true;
    }();
    Q_UNUSED(installed)
}

} // namespace servicetest

#else

namespace servicetest {

void orderQueuedSignalsForTsan() { }

} // namespace servicetest

#endif
