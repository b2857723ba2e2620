#include <platform/kitbase/uimessageloop.h>

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>

namespace kitbase {

UiMessageLoop::UiMessageLoop()
    : m_receiver(new QObject)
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
    return QMetaObject::invokeMethod(m_receiver, std::move(task), Qt::QueuedConnection);
}

bool UiMessageLoop::PostDelayedTask(Closure task, int64_t delayMicros)
{
    if (delayMicros <= 0)
        return PostTask(std::move(task));
    if (!task)
        return false;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point due = Clock::now() + std::chrono::microseconds(delayMicros);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_receiver)
        return false;
    QObject *receiver = m_receiver;
    // The timer must start on the GUI thread; the delay counts from the post.
    return QMetaObject::invokeMethod(
        receiver,
        [receiver, due, task = std::move(task)]() mutable {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now()).count();
            QTimer::singleShot(
                static_cast<int>(std::max<int64_t>(0, left)), Qt::PreciseTimer, receiver, std::move(task));
        },
        Qt::QueuedConnection);
}

void UiMessageLoop::Quit()
{
    QObject *receiver = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        receiver = m_receiver;
        m_receiver = nullptr;
    }
    // Deleting the receiver discards its queued invocations and timers.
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
