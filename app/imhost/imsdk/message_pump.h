// dvz_comp::MessagePump: runs closures handed in from any thread on the GUI
// thread, in the order they came.
//
// Post appends under the lock and asks the GUI thread, through a queued
// invocation, to run the queue. Running takes all pending closures into a
// working queue at once (only when that is empty) and runs them one by one
// outside the lock, so a closure may post again without deadlock; what it
// posts runs after the closures already taken.
//
// Threads: created and destroyed on the GUI thread; Post from any thread.
// m_mutex guards m_pending; m_working is touched on the GUI thread only.
#pragma once

#include <QObject>

#include <deque>
#include <functional>
#include <mutex>

namespace dvz_comp {

class MessagePump : public QObject
{
    Q_OBJECT
public:
    using Closure = std::function<void()>;

    explicit MessagePump(QObject *parent = nullptr);
    void Post(Closure closure);

private:
    Q_INVOKABLE void RunQueue();

    std::mutex m_mutex;
    std::deque<Closure> m_pending;
    std::deque<Closure> m_working;
};

} // namespace dvz_comp
