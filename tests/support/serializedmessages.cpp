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
//
// Both locks are standard ones and the hand-over carries nothing through Qt's
// event queue (a call by name to an object of the main thread only wakes it),
// so ThreadSanitizer sees the ordering; it cannot see Qt's own locks.
#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <QtGlobal>

#include <cstring>
#include <deque>
#include <dlfcn.h>
#include <mutex>

namespace {

// Recursive: a handler may log.
std::recursive_mutex &handlerLock()
{
    static std::recursive_mutex lock;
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
    std::lock_guard<std::recursive_mutex> locker(handlerLock());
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

// Lives on the main thread; each call by name logs what is waiting.
class PendingLogger : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE void logPending() { ::logPending(); }
};

// Set under pendingLock(); never destroyed, so that a worker may post to it
// after releasing the lock.
PendingLogger *g_logger = nullptr;

// Made as the application starts, so that it belongs to the main thread.
void makeLogger()
{
    std::lock_guard<std::mutex> locker(pendingLock());
    if (!g_logger)
        g_logger = new PendingLogger;
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(makeLogger)

namespace {

void serializedHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    QCoreApplication *app = QCoreApplication::instance();
    bool forward = false;
    {
        std::lock_guard<std::recursive_mutex> locker(handlerLock());
        forward = type != QtFatalMsg && app && QThread::currentThread() != app->thread() && g_currentIsQtTest;
    }
    PendingLogger *logger = nullptr;
    if (forward) {
        // The context points at the caller's strings: keep copies for the
        // hand-over.
        std::lock_guard<std::mutex> locker(pendingLock());
        logger = g_logger;
        if (logger)
            pending().push_back(
                {type, context.file, context.line, context.function, context.category, message});
    }
    if (logger)
        QMetaObject::invokeMethod(logger, "logPending", Qt::QueuedConnection);
    else
        callCurrent(type, context, message);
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
    std::lock_guard<std::recursive_mutex> locker(handlerLock());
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

#include "serializedmessages.moc"
