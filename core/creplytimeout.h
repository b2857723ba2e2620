// CReplyTimeout: the inactivity time-out of one network reply.
//
// The web service starts one when it sends a request and restarts it on
// every sign of life of the reply: its header block, body bytes, upload
// progress. When a whole interval passes without one, expired() is emitted
// and the service ends the reply as timed out. Counting the header block
// matters: a service that answers late and then streams a long body must not
// be cut off while its bytes still flow.
//
// Threads: lives on the reply's thread (the network thread), as a child of
// the reply. Tests give the service a factory of their own subclass, whose
// restart() starts no timer, and call expire() when the test decides the
// time is up, so that no test waits on the clock.
#pragma once

#include <QObject>
#include <QTimer>

class CReplyTimeout : public QObject
{
    Q_OBJECT
public:
    // `ms` is the interval; nothing runs before the first restart().
    explicit CReplyTimeout(int ms, QObject *parent = nullptr);

    int interval() const { return m_timer.interval(); }

    // A full interval from now: the reply has shown a sign of life.
    virtual void restart();

    // The time is up: emits expired().
    void expire();

signals:
    void expired();

private:
    QTimer m_timer;
};
