// Makes Qt's message handling safe for the test executables' worker threads.
//
// QtTest's message handler in Qt 5 is not thread-safe: a worker thread (the
// web service, the picture loader, the document hub) that logs while the main
// thread moves to the next test row, or while QtTest swaps its loggers between
// test classes, can crash inside QtTest. This definition takes the place of
// Qt's own qInstallMessageHandler for the whole test process (the executables
// export it, see orv_add_test_folder): every handler runs behind one lock, and
// installing a handler takes the same lock, so no thread is inside a handler
// while it is being replaced. A worker thread's message meant for QtTest's own
// handler is handed to the main thread and logged there, where QtTest's state
// is consistent; handlers that tests install themselves are called at once.
#include <QCoreApplication>
#include <QMutex>
#include <QThread>
#include <QtGlobal>

#include <cstring>
#include <deque>
#include <dlfcn.h>
#include <mutex>

namespace {

QRecursiveMutex &handlerLock()
{
    static QRecursiveMutex lock;
    return lock;
}

QtMessageHandler g_current = nullptr; // guarded by handlerLock()
QtMessageHandler g_default = nullptr; // Qt's own default handler
bool g_currentIsQtTest = false; // g_current is QtTest's; guarded by handlerLock()

// Asks the dynamic loader, whose lock a thread inside dlopen holds while a
// library's initialisers log: never call it with handlerLock() held.
bool isQtTestHandler(QtMessageHandler handler)
{
    Dl_info info;
    return handler && dladdr(reinterpret_cast<void *>(handler), &info) && info.dli_fname
        && std::strstr(info.dli_fname, "libQt5Test") != nullptr;
}

void callCurrent(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    QMutexLocker locker(&handlerLock());
    if (g_current)
        g_current(type, context, message);
}

// A worker thread's message waiting to be logged on the main thread.
struct PendingMessage
{
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString message;
};

std::mutex &pendingLock()
{
    static std::mutex lock;
    return lock;
}

std::deque<PendingMessage> &pending() // guarded by pendingLock()
{
    static std::deque<PendingMessage> messages;
    return messages;
}

// Main thread: logs what the workers handed over, in their order.
void logPending()
{
    std::deque<PendingMessage> messages;
    {
        std::lock_guard<std::mutex> locker(pendingLock());
        messages.swap(pending());
    }
    for (const PendingMessage &entry : messages) {
        const QMessageLogContext context(
            entry.file.constData(), entry.line, entry.function.constData(), entry.category.constData());
        callCurrent(entry.type, context, entry.message);
    }
}

void serializedHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    QCoreApplication *app = QCoreApplication::instance();
    bool forward = false;
    {
        QMutexLocker locker(&handlerLock());
        forward = type != QtFatalMsg && app && QThread::currentThread() != app->thread() && g_currentIsQtTest;
    }
    if (!forward) {
        callCurrent(type, context, message);
        return;
    }
    // The context points at the caller's strings: keep copies for the
    // hand-over. The queue has a lock of its own (a standard one, which
    // ThreadSanitizer sees, unlike the ordering inside Qt's event queue).
    {
        std::lock_guard<std::mutex> locker(pendingLock());
        pending().push_back({type, context.file, context.line, context.function, context.category, message});
    }
    QMetaObject::invokeMethod(app, &logPending, Qt::QueuedConnection);
}

using InstallFunction = QtMessageHandler (*)(QtMessageHandler);

InstallFunction qtInstall()
{
    static const auto install = reinterpret_cast<InstallFunction>(
        dlsym(RTLD_NEXT, "_Z22qInstallMessageHandlerPFv9QtMsgTypeRK18QMessageLogContextRK7QStringE"));
    return install;
}

} // namespace

QtMessageHandler qInstallMessageHandler(QtMessageHandler handler)
{
    // Before the lock: a thread loading a library holds the loader's lock and
    // may be logging, that is waiting for handlerLock().
    const bool isQtTest = isQtTestHandler(handler);
    QMutexLocker locker(&handlerLock());
    if (!g_default) {
        const InstallFunction install = qtInstall();
        if (!install)
            qFatal("qInstallMessageHandler: Qt's own function was not found");
        g_default = install(serializedHandler);
        g_current = g_default;
    }
    const QtMessageHandler previous = g_current;
    g_current = handler ? handler : g_default;
    g_currentIsQtTest = handler && isQtTest;
    return previous;
}
