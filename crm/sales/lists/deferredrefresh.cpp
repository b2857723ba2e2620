/*
 * Two flags carry a notice from schedule() to m_run: m_pending survives while the owner is hidden,
 * and m_queued keeps a burst down to one zero-delay timer.
 */
#include <crm/sales/lists/deferredrefresh.h>

#include <QEvent>
#include <QTimer>
#include <QWidget>

DeferredRefresh::DeferredRefresh(QWidget *owner, std::function<void()> run)
    : QObject(owner)
    , m_owner(owner)
    , m_run(std::move(run))
{
    owner->installEventFilter(this);
}

void DeferredRefresh::schedule()
{
    m_pending = true;
    if (!m_queued && m_owner->isVisible()) {
        m_queued = true;
        QTimer::singleShot(0, this, &DeferredRefresh::runPending);
    }
}

void DeferredRefresh::runPending()
{
    m_queued = false;
    if (!m_pending || !m_owner->isVisible())
        return;
    // Cleared before the call, so a schedule() made inside m_run queues another run instead of
    // being lost.
    m_pending = false;
    m_run();
}

bool DeferredRefresh::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_owner && event->type() == QEvent::Show && m_pending)
        schedule();
    return QObject::eventFilter(watched, event);
}
