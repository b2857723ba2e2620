#include <core/processobjects.h>

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QThread>
#include <QVariant>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace processobjects {

namespace {

    struct Entry
    {
        const char *name;
        Action reset;
        Action teardown;
    };

    QMutex &registryLock()
    {
        static QMutex lock;
        return lock;
    }

    std::vector<Entry> &entries()
    {
        static std::vector<Entry> list;
        return list;
    }

} // namespace

void join(const char *name, Action reset, Action teardown)
{
    QMutexLocker locker(&registryLock());
    // Whatever a program does at quit, the objects end before Qt's own
    // (plugins, the application) are gone: a thread still at work then
    // would touch them.
    static const bool routineAdded = [] {
        qAddPostRoutine(shutdown);
        return true;
    }();
    Q_UNUSED(routineAdded)
    entries().push_back({name, std::move(reset), std::move(teardown)});
}

void resetAll()
{
    // A reset may make another object (its instance()), which joins at the
    // end; so walk by position, not by iterator, and without the lock held.
    for (size_t i = 0;; ++i) {
        Action reset;
        {
            QMutexLocker locker(&registryLock());
            if (i >= entries().size())
                break;
            reset = entries()[i].reset;
        }
        if (reset)
            reset();
    }
}

void shutdown()
{
    for (;;) {
        Entry last;
        {
            QMutexLocker locker(&registryLock());
            if (entries().empty())
                break;
            last = std::move(entries().back());
            entries().pop_back();
        }
        if (last.teardown)
            last.teardown();
    }
}

QStringList names()
{
    QMutexLocker locker(&registryLock());
    QStringList result;
    for (const Entry &entry : entries())
        result.append(QString::fromLatin1(entry.name));
    return result;
}

namespace {
    // Marks the threads startOwnThread made, which deleteWithThread deletes.
    constexpr const char *kOwnThread = "orvOwnThread";
} // namespace

void startOwnThread(QObject *object, const char *name)
{
    auto *thread = new QThread;
    thread->setObjectName(QLatin1String(name));
    thread->setProperty(kOwnThread, true);
    object->moveToThread(thread);
    thread->start();
}

void deleteWithThread(QObject *object)
{
    if (!object)
        return;
    QThread *thread = object->thread();
    if (thread == QThread::currentThread() || !thread || !thread->isRunning()) {
        delete object;
    } else {
        // A blocking queued call would do, but its other thread reads the
        // caller's argument array on the caller's stack, ordered only by a
        // wait inside Qt; waiting on our own lock keeps the hand-over in
        // sight of the thread checker and shares nothing else.
        std::mutex lock;
        std::condition_variable doneChanged;
        bool done = false;
        QMetaObject::invokeMethod(
            object,
            [object, &lock, &doneChanged, &done] {
                delete object;
                std::lock_guard<std::mutex> guard(lock);
                done = true;
                doneChanged.notify_one();
            },
            Qt::QueuedConnection);
        std::unique_lock<std::mutex> guard(lock);
        doneChanged.wait(guard, [&done] { return done; });
    }
    // Never the GUI thread: only a thread the object was given for itself.
    const QThread *gui = QCoreApplication::instance() ? QCoreApplication::instance()->thread() : nullptr;
    if (thread && thread != QThread::currentThread() && thread != gui) {
        thread->quit();
        thread->wait();
        if (thread->property(kOwnThread).toBool())
            delete thread;
    }
}

} // namespace processobjects
