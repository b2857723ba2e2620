// UiMessageLoop: the task queue of IM thread 0, served by the Qt event loop.
//
// The GUI thread runs no loop of the kit's own: tasks posted to it become
// queued invocations on a receiver object of that thread, so they run inside
// QCoreApplication::exec (or any nested Qt loop) in posting order; a delayed
// task starts a precise single-shot timer there, which never fires early.
// Tasks posted before the Qt loop runs wait for it.
//
// Threads: created, quit and destroyed on the GUI thread; Post* from any
// thread. m_mutex guards the receiver pointer against its deletion by Quit.
#pragma once

#include <platform/kitbase/messageloop.h>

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
    mutable std::mutex m_mutex;
    QObject *m_receiver = nullptr;
};

} // namespace kitbase
