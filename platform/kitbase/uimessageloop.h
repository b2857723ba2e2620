// UiMessageLoop: the task queue of IM thread 0, served by the Qt event loop.
//
// The GUI thread runs no loop of the kit's own: each task posted to it waits
// in this loop's queue and is announced by a queued call to a receiver
// object of that thread, so tasks run inside QCoreApplication::exec (or any
// nested Qt loop) in posting order; a delayed task starts a precise
// single-shot timer there, which never fires early. Tasks posted before the
// Qt loop runs wait for it.
//
// The task itself never travels inside Qt's event queue: the poster puts it
// in m_tasks and the GUI thread takes it out, both under m_mutex, and the
// queued call carries nothing. So the hand-over of the task and of all that
// its poster wrote before is ordered by a standard lock, which
// ThreadSanitizer sees (it cannot see the locks inside Qt's event queue).
//
// Threads: created, quit and destroyed on the GUI thread; Post* from any
// thread. m_mutex guards the queue and the receiver pointer against its
// deletion by Quit; it is never held while a task runs or is destroyed.
#pragma once

#include <platform/kitbase/messageloop.h>

#include <deque>
#include <mutex>

class QObject;

namespace kitbase {

class UiMessageLoop final : public MessageLoop
{
public:
    UiMessageLoop();
    ~UiMessageLoop() override;

    bool PostTask(Closure task) override;
    bool PostDelayedTask(Closure task, int64_t delayMicros) override;
    // Drops every task not yet run and refuses new ones; call on the GUI thread.
    void Quit() override;
    bool IsQuitting() const override;

    // Makes this the loop of the calling thread for MessageLoop::Current().
    void AttachToCurrentThread() { SetCurrent(this); }
    void DetachFromCurrentThread();

private:
    friend class UiTaskReceiver;

    // Runs the oldest waiting task (GUI thread, one per queued call).
    void RunNext();

    mutable std::mutex m_mutex;
    QObject *m_receiver = nullptr;
    std::deque<Closure> m_tasks;
};

} // namespace kitbase
