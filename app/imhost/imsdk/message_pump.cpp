/*
 * Carries closures from any thread to the thread this object lives in.
 */
#include <app/imhost/imsdk/message_pump.h>

namespace dvz_comp {

MessagePump::MessagePump(QObject *parent)
    : QObject(parent)
{
}

void MessagePump::Post(Closure closure)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending.push_back(std::move(closure));
    }
    QMetaObject::invokeMethod(this, "RunQueue", Qt::QueuedConnection);
}

void MessagePump::RunQueue()
{
    // A closure that runs a nested event loop can re-enter here. The inner run then finishes the
    // older closures first, which keeps the order; each is popped before its call, so none runs
    // twice.
    if (m_working.empty()) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_working.swap(m_pending);
    }
    while (!m_working.empty()) {
        Closure closure = std::move(m_working.front());
        m_working.pop_front();
        if (closure)
            closure();
    }
}

} // namespace dvz_comp
