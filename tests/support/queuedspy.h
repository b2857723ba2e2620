// A signal spy for signals emitted on another thread. QSignalSpy records on
// the emitting thread while the test reads on its own (unguarded in Qt 5), so
// a worker's signal spied that way is a data race. This spy has each emission
// queued to the thread the spy lives on and records it there; the order of
// several spies on one sender is kept, as their events are queued in turn.
#pragma once

#include <QList>
#include <QObject>
#include <QSignalSpy>
#include <QVariant>

namespace orvtest {

class QueuedSpy : public QObject, public QList<QList<QVariant>>
{
    Q_OBJECT

public:
    template <typename Sender, typename... Args>
    QueuedSpy(const Sender *sender, void (Sender::*signal)(Args...))
    {
        QObject::connect(
            sender, signal, this,
            [this](Args... arguments) {
                append(QList<QVariant> {QVariant::fromValue(arguments)...});
                emit recorded();
            },
            Qt::QueuedConnection);
    }

    // As QSignalSpy::wait: true when an emission was recorded in time.
    bool wait(int timeoutMs = 5000)
    {
        QSignalSpy spy(this, &QueuedSpy::recorded);
        return spy.wait(timeoutMs);
    }

signals:
    void recorded();
};

} // namespace orvtest
