// The process-wide objects: the web service with its network thread, the
// data managers and some local stores (through Owned below), each made on
// first use through its instance().
//
// Each object joins once, when it is made, with the two things only it knows:
// how to go back to its first state (tests, a new login) and how to end (an
// object on a thread of its own is deleted there, then its thread is quit
// and waited for). A program makes them in the declared order of
// dataobjects::createAll (data/dataobjects.h) at start-up and ends them with
// shutdown() in the reverse order of making; instance() makes a fresh one
// afterwards (the restart path). Tests put every made object back in one call
// with resetAll(). Whatever is left when the application object is
// destroyed ends then (a post routine of QCoreApplication).
//
// Threads: join, resetAll, shutdown and names may be called from any thread;
// resetAll and shutdown are meant for the GUI thread, where the managers
// live. The actions run without the registry's lock held, so they may make
// or reach other process-wide objects.
#pragma once

#include <QBasicMutex>
#include <QMutexLocker>
#include <QStringList>

class QObject;

#include <atomic>
#include <functional>

namespace processobjects {

using Action = std::function<void()>;

// Adds an object just made. `reset` may be empty (nothing to reset);
// `teardown` deletes the object and clears the pointer its instance() keeps.
void join(const char *name, Action reset, Action teardown);

// Every joined object back to its first state, in the order they were made.
void resetAll();

// Ends every joined object, the last made first, and forgets them.
void shutdown();

// The joined objects' names in the order they were made.
QStringList names();

// Moves `object` (which has no parent) to a thread of its own, named `name`,
// and starts it. The thread belongs to the object: deleteWithThread ends and
// deletes it, whichever thread made it (one without an event loop could
// never run a deleteLater of the thread).
void startOwnThread(QObject *object, const char *name);

// For teardowns: deletes `object` on the thread it lives on (waiting until it
// is gone), then quits that thread and waits for it, unless it is the
// calling thread or the GUI thread; a thread startOwnThread made is deleted
// then too.
void deleteWithThread(QObject *object);

// One process-wide object of type T behind its instance(): made by `make` on
// the first get() from any thread, joined under `name` as it is made, deleted
// by its teardown (on the calling thread) and made again by the next get().
// `reset`, when given, is the object's way back to its first state. Kept as
// a function-local static:
//
//     static processobjects::Owned<CFileDB> store("CFileDB", [] { return new CFileDB(CSqlDB::instance()); });
//     return store.get();
//
// It has no destructor of its own, so it outlives every other static that
// may still ask for the object while the process ends.
template <class T>
class Owned
{
public:
    using Make = T *(*)();
    using Reset = void (T::*)();

    Owned(const char *name, Make make, Reset reset = nullptr)
        : m_name(name)
        , m_make(make)
        , m_reset(reset)
    {
    }
    Owned(const Owned &) = delete;
    Owned &operator=(const Owned &) = delete;

    T *get()
    {
        if (T *object = m_object.load(std::memory_order_acquire))
            return object;
        QMutexLocker locker(&m_lock);
        if (T *object = m_object.load(std::memory_order_relaxed))
            return object;
        // Made under the lock: a second thread waits for this one's object.
        T *object = m_make();
        m_object.store(object, std::memory_order_release);
        Action reset;
        if (m_reset)
            reset = [this] {
                if (T *current = m_object.load(std::memory_order_acquire))
                    (current->*m_reset)();
            };
        join(m_name, std::move(reset),
            [this] { delete m_object.exchange(nullptr, std::memory_order_acq_rel); });
        return object;
    }

private:
    const char *m_name;
    Make m_make;
    Reset m_reset;
    QBasicMutex m_lock;
    std::atomic<T *> m_object {nullptr};
};

// One process-wide object of a session (the IM side's services): a reset
// drops it and the next get() makes a fresh one, as at the session's start,
// so nothing of the last session is found by the next. Joined once, at its
// first making: resets and the end keep the registry's one order whatever
// the object is remade in between. Kept as a function-local static; `make`
// is given at each get() so that a class may keep its constructor private:
//
//     static processobjects::Renewed<TeamService> one("TeamService");
//     return one.get([] { return new TeamService; });
//
// Like Owned, it has no destructor of its own. GUI thread only.
template <class T>
class Renewed
{
public:
    explicit Renewed(const char *name)
        : m_name(name)
    {
    }
    Renewed(const Renewed &) = delete;
    Renewed &operator=(const Renewed &) = delete;

    template <class Make>
    T *get(Make make)
    {
        if (!m_object) {
            m_object = make();
            if (!m_joined) {
                m_joined = true;
                join(
                    m_name, [this] { drop(); },
                    [this] {
                        drop();
                        m_joined = false;
                    });
            }
        }
        return m_object;
    }
    // The object when it is made, else null (never makes it).
    T *peek() const { return m_object; }
    void drop()
    {
        // Null before the object goes: its destructor may ask for it again.
        T *object = m_object;
        m_object = nullptr;
        delete object;
    }

private:
    const char *m_name;
    T *m_object = nullptr;
    bool m_joined = false;
};

// A process-wide value kept as a function-local static that is no object of
// its own: a cache, a queue of waiting answers. It joins at its first use,
// with a reset that puts it back to a fresh T (an empty cache), and at the
// end it is emptied the same way and joins again at its next use. What it
// keeps may depend on the session, the data or the machine's zone, so none
// of it survives a reset:
//
//     static processobjects::Kept<QHash<QString, QPixmap>> pictures("rowpictures");
//     QHash<QString, QPixmap> &cache = pictures.get();
//
// GUI thread only, as the caches it holds; the value lives until the
// process's statics go.
template <class T>
class Kept
{
public:
    explicit Kept(const char *name)
        : m_name(name)
    {
    }
    Kept(const Kept &) = delete;
    Kept &operator=(const Kept &) = delete;

    T &get()
    {
        if (!m_joined) {
            m_joined = true;
            join(
                m_name, [this] { m_value = T(); },
                [this] {
                    m_value = T();
                    m_joined = false;
                });
        }
        return m_value;
    }

private:
    const char *m_name;
    T m_value {};
    bool m_joined = false;
};

} // namespace processobjects
