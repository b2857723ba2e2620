/*
 * Joins repeated requests into one queued run, with one flag for work that is owed and another for
 * a run() already in the event queue.
 */
#include <widgets/deferredwork.h>

#include <QEvent>
#include <QWidget>

DeferredWork::DeferredWork(QWidget *owner, std::function<void()> work)
    : QObject(owner)
    , m_owner(owner)
    , m_work(std::move(work))
{
    owner->installEventFilter(this);
}

void DeferredWork::schedule()
{
    m_pending = true;
    if (m_owner->isVisible())
        queueRun();
}

void DeferredWork::queueRun()
{
    if (m_queued)
        return;
    m_queued = true;
    QMetaObject::invokeMethod(this, &DeferredWork::run, Qt::QueuedConnection);
}

void DeferredWork::run()
{
    m_queued = false;
    // The owner may have been hidden since the run was queued; m_pending then stays set and the
    // next Show event queues again.
    if (!m_pending || !m_owner->isVisible())
        return;
    m_pending = false;
    m_work();
}

bool DeferredWork::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_owner && event->type() == QEvent::Show && m_pending)
        queueRun();
    return QObject::eventFilter(watched, event);
}
