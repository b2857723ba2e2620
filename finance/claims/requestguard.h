// One list request at a time for a page whose filters the user may change
// faster than the service answers: a trigger while a request waits for its
// answer (at most kWaitMs) is remembered, and when the answer or the
// time-out comes the latest trigger is sent, so the list ends up showing
// the filter the page shows. The send function reads the page's filters
// when it runs. Tests give the guard a clock and call onTimeout for the
// timer.
//
// GUI thread only.
#pragma once

#include <core/timewindow.h>

#include <QObject>

#include <functional>

class QTimer;

class RequestGuard : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kWaitMs = 5000;
    using Clock = std::function<qint64()>;

    RequestGuard(std::function<void()> send, QObject *parent);

    void setClock(Clock clock);
    void trigger();
    // The answer of the request sent came (or a reply that ends the wait).
    void answered();
    bool isWaiting();
    bool hasPending() const { return m_pending; }

public slots:
    void onTimeout();

private:
    void send();

    std::function<void()> m_send;
    Clock m_clock;
    TimeWindow m_window;
    QTimer *m_timer;
    bool m_pending = false;
};
