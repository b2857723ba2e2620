#include <platform/kitbase/uimessageloop.h>

#include <QObject>
#include <QTimer>

#include <chrono>

namespace kitbase {

// Runs the loop's tasks on the GUI thread, one per queued call. The call is
// made by name, so what travels in Qt's event queue is made inside Qt and
// carries nothing of the task.
class UiTaskReceiver final : public QObject
{
    Q_OBJECT
public:
    explicit UiTaskReceiver(UiMessageLoop *loop)
        : m_loop(loop)
    {
    }

    Q_INVOKABLE void runNext() { m_loop->RunNext(); }

private:
    UiMessageLoop *m_loop;
};

UiMessageLoop::UiMessageLoop()
    : m_receiver(new UiTaskReceiver(this))
{
}

UiMessageLoop::~UiMessageLoop()
{
    Quit();
}

bool UiMessageLoop::PostTask(Closure task)
{
    if (!task)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_receiver)
        return false;
    m_tasks.push_back(std::move(task));
    // Asked under the lock, so that Quit cannot delete the receiver between.
    QMetaObject::invokeMethod(m_receiver, "runNext", Qt::QueuedConnection);
    return true;
}

bool UiMessageLoop::PostDelayedTask(Closure task, int64_t delayMicros)
{
    if (delayMicros <= 0)
        return PostTask(std::move(task));
    if (!task)
        return false;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point due = Clock::now() + std::chrono::microseconds(delayMicros);
    // The timer must start on the GUI thread; the delay counts from the post.
    return PostTask([this, due, task = std::move(task)]() mutable {
        QObject *receiver = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            receiver = m_receiver;
        }
        if (!receiver)
            return;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now()).count();
        QTimer::singleShot(
            static_cast<int>(std::max<int64_t>(0, left)), Qt::PreciseTimer, receiver, std::move(task));
    });
}

void UiMessageLoop::RunNext()
{
    // A task may drop the last owner of this loop (by unregistering it).
    const std::shared_ptr<MessageLoop> keep = weak_from_this().lock();
    Closure task;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_tasks.empty())
            return;
        task = std::move(m_tasks.front());
        m_tasks.pop_front();
    }
    task();
}

void UiMessageLoop::Quit()
{
    QObject *receiver = nullptr;
    std::deque<Closure> dropped; // destroyed outside the lock: captures may post
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        receiver = m_receiver;
        m_receiver = nullptr;
        dropped.swap(m_tasks);
    }
    // Deleting the receiver discards its waiting calls and timers.
    delete receiver;
}

bool UiMessageLoop::IsQuitting() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_receiver;
}

void UiMessageLoop::DetachFromCurrentThread()
{
    if (Current() == this)
        SetCurrent(nullptr);
}

} // namespace kitbase

#include "uimessageloop.moc"
