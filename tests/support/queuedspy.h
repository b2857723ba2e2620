// A signal spy for signals emitted on another thread. QSignalSpy records on
// the emitting thread while the test reads on its own, unguarded in Qt 5, so
// a worker's signal spied that way is a data race. This spy records on the
// emitting thread too, but under a standard mutex of its own, which
// ThreadSanitizer sees (it cannot see the ordering inside Qt's event queue);
// everything the emitter wrote before the signal is so ordered before what
// the test reads of the emission. A waiting test is woken by a call queued to
// its event loop that carries nothing (LoopWake); it is queued behind the
// calls that receivers connected before the spy were queued for the same
// emission, so when wait() returns those receivers on the test's thread have
// had the signal.
//
// It takes the signal as a member pointer or, as QSignalSpy does, as a
// SIGNAL() text, for a signal that several classes declare alike. What it
// recorded is read through copies (count, at, first, takeFirst). Unlike
// QSignalSpy::wait, wait() also counts an emission that came before it was
// called, if no earlier wait() saw it.
//
// Threads: made, read and destroyed on the test's thread; the signal may be
// emitted on any thread, but not while the spy is being destroyed (as with
// QSignalSpy).
#pragma once

#include <support/loopwake.h>

#include <QList>
#include <QObject>
#include <QVariant>

#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

namespace orvtest {

class QueuedSpy : public QObject
{
public:
    template <typename Sender, typename... Args>
    QueuedSpy(const Sender *sender, void (Sender::*signal)(Args...))
        : m_state(std::make_shared<State>())
    {
        // The functor holds the state, not the spy: it may still be running
        // on the emitting thread while the connection goes.
        m_valid = bool(QObject::connect(
            sender, signal, this,
            [state = m_state](Args... arguments) {
                state->record(QList<QVariant> {QVariant::fromValue(std::decay_t<Args>(arguments))...});
            },
            Qt::DirectConnection));
    }

    // signal as SIGNAL(name(types)); invalid (with a warning) when the sender
    // has no such signal or an argument's type is not registered.
    QueuedSpy(const QObject *sender, const char *signal);

    bool isValid() const { return m_valid; }
    int count() const;
    int size() const { return count(); }
    bool isEmpty() const { return count() == 0; }
    QList<QVariant> at(int index) const;
    QList<QVariant> first() const { return at(0); }
    QList<QVariant> last() const { return at(count() - 1); }
    QList<QVariant> takeFirst();
    void clear();

    // True when there is an emission not waited for yet: one since the spy
    // was made or cleared or the last wait() ended, even if it came before
    // this call (a worker's signal may come before the test starts waiting),
    // or one that comes in time. It runs the event loop in any case, so what
    // was queued to the test's thread with the emission has been delivered.
    bool wait(int timeoutMs = 5000);

    // The SIGNAL() form's recording (QSignalSpy's way in); not for callers.
    int qt_metacall(QMetaObject::Call call, int id, void **arguments) override;

private:
    struct State
    {
        // Any thread: appends and wakes a waiting test.
        void record(QList<QVariant> arguments);

        std::mutex mutex;
        QList<QList<QVariant>> emissions; // guarded by mutex
        int waitedFor = 0; // guarded by mutex; emissions a wait() has seen
        LoopWake wake; // guarded by mutex
    };

    std::shared_ptr<State> m_state;
    std::vector<int> m_types; // the SIGNAL() form's argument types
    bool m_valid = false;
};

} // namespace orvtest
