/*
 * Turns application-wide mouse presses and activation changes into calls to the registered
 * handlers. addHandler stores the handler and makes sure the event filter is on qApp; eventFilter
 * then works out the target widget, drops repeats of the same press, and passes the target to
 * dispatchCaptureChanged. Events are only observed here and go on to their receivers.
 */
#include "ccapturermanager.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QWidget>
#include <QWindow>
#include <core/processobjects.h>

CCapturerManager *CCapturerManager::instance()
{
    static processobjects::Owned<CCapturerManager> manager(
        "CCapturerManager", [] { return new CCapturerManager; });
    return manager.get();
}

void CCapturerManager::addHandler(ICaptureHandler *handler)
{
    if (!handler)
        return;
    {
        QMutexLocker locker(&m_lock);
        m_handlers.insert(handler);
    }
    watchApplication();
}

void CCapturerManager::removeHandler(ICaptureHandler *handler)
{
    if (!handler)
        return;
    QMutexLocker locker(&m_lock);
    m_handlers.remove(handler);
}

void CCapturerManager::clearHandlers()
{
    QMutexLocker locker(&m_lock);
    m_handlers.clear();
}

bool CCapturerManager::hasHandler(ICaptureHandler *handler) const
{
    QMutexLocker locker(&m_lock);
    return m_handlers.contains(handler);
}

void CCapturerManager::dispatchCaptureChanged(QWidget *target)
{
    // QMutex is not recursive by default, so a handler that removed itself while m_lock was held
    // would deadlock. A handler added during the dispatch is not in this copy and hears of the
    // next change.
    QSet<ICaptureHandler *> handlers;
    {
        QMutexLocker locker(&m_lock);
        handlers = m_handlers;
    }
    for (ICaptureHandler *handler : qAsConst(handlers)) {
        // A handler called earlier may have removed (and deleted) this one.
        if (hasHandler(handler))
            handler->handleCapturedWindow(target);
    }
}

void CCapturerManager::watchApplication()
{
    // Without an application object m_watching stays false, so a later addHandler tries again;
    // once set, it keeps the filter from being installed twice.
    if (m_watching || !qApp)
        return;
    m_watching = true;
    qApp->installEventFilter(this);
}

bool CCapturerManager::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Time and screen position together identify a click. The window's copy of the press is
        // dispatched first, and the copies that then reach the widget and its parents match it and
        // stop here.
        if (m_hasLastPress && mouse->timestamp() == m_lastPressTime && mouse->screenPos() == m_lastPressPos)
            break;
        QWidget *target = qobject_cast<QWidget *>(watched);
        if (!target) {
            // A press reaches the native window before its widgets.
            auto *window = qobject_cast<QWindow *>(watched);
            if (!window)
                break;
            target = QApplication::widgetAt(mouse->globalPos());
            if (!target)
                break;
        }
        // Recorded only once a target is known, so a press that found no widget does not suppress
        // a later copy that has one. It is also set before the handlers run, in case they process
        // further events.
        m_hasLastPress = true;
        m_lastPressTime = mouse->timestamp();
        m_lastPressPos = mouse->screenPos();
        dispatchCaptureChanged(target);
        break;
    }
    case QEvent::WindowActivate:
        if (auto *widget = qobject_cast<QWidget *>(watched); widget && widget->isWindow()) {
            // A click activates the window it lands in: report the widget
            // under the pointer, so that a click on an owner counts as one.
            QWidget *under = QApplication::widgetAt(QCursor::pos());
            dispatchCaptureChanged(under && under->window() == widget ? under : widget);
        }
        break;
    case QEvent::ApplicationStateChange:
        // Null tells the handlers that no window of this application is active.
        if (qApp->applicationState() != Qt::ApplicationActive)
            dispatchCaptureChanged(nullptr);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
