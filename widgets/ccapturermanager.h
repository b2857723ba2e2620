// Closing pop-ups when the user turns to something else.
//
// A pop-up that must close on a click elsewhere (the filter drop-downs and
// similar panels) implements ICaptureHandler and registers itself with the
// process-wide CCapturerManager. The registry watches the whole application
// through an event filter on qApp, installed with the first handler: every
// mouse press (reported once per click, for the widget that received it) and
// every change of the active window (the window that became active, or none
// when the application itself lost activation) is handed to every registered
// handler. A handler decides from the target whether the change concerns it:
// a press inside its own window or inside its owner leaves it open.
//
// GUI thread only for the dispatch; the handler set is guarded by m_lock, and
// handlers are called on a copy taken under the lock after it is released, so
// a handler may hide windows (which can start a nested dispatch) or add and
// remove handlers.
#pragma once

#include <QMutex>
#include <QObject>
#include <QPointF>
#include <QSet>

class QWidget;

class ICaptureHandler
{
public:
    // target: the widget the mouse was pressed on, or the window that became
    // active; null when the application lost activation to another program.
    virtual void handleCapturedWindow(QWidget *target) = 0;

protected:
    ~ICaptureHandler() = default;
};

class CCapturerManager : public QObject
{
    Q_OBJECT
public:
    static CCapturerManager *instance();

    // Null is ignored; a handler added twice is held once.
    void addHandler(ICaptureHandler *handler);
    void removeHandler(ICaptureHandler *handler);
    void clearHandlers();
    bool hasHandler(ICaptureHandler *handler) const;

    void dispatchCaptureChanged(QWidget *target);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CCapturerManager() = default;
    void watchApplication();

    mutable QMutex m_lock; // guards m_handlers
    QSet<ICaptureHandler *> m_handlers;
    bool m_watching = false;
    // The last press dispatched: a press that propagates to the parents, or
    // that reaches the widget after its window, is the same click.
    ulong m_lastPressTime = 0;
    QPointF m_lastPressPos;
    bool m_hasLastPress = false;
};
