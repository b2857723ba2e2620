/*
 * Turns a signal's text into a direct connection and keeps what it recorded for the test's thread.
 * The constructor resolves the signal and its argument types, qt_metacall() copies the arguments
 * on the emitting thread, and State::record() stores them and wakes the waiter. The field
 * waitedFor splits the recorded list into a seen front and an unseen rest.
 */
#include "queuedspy.h"

#include <QMetaMethod>

#include <algorithm>

namespace orvtest {

namespace {

    // The SIGNAL() form connects to this index, one past QObject's own
    // methods, which qt_metacall takes as its recording.
    int recordingIndex()
    {
        return QObject::staticMetaObject.methodCount();
    }

} // namespace

QueuedSpy::QueuedSpy(const QObject *sender, const char *signal)
    : m_state(std::make_shared<State>())
{
    if (!sender || !signal || signal[0] - '0' != QSIGNAL_CODE) {
        qWarning("QueuedSpy: no sender or no SIGNAL() text");
        return;
    }
    // Skips the digit that SIGNAL() puts in front: "2done(const QString &)" is looked up as
    // "done(QString)".
    const QByteArray signature = QMetaObject::normalizedSignature(signal + 1);
    const int index = sender->metaObject()->indexOfSignal(signature.constData());
    if (index < 0) {
        qWarning("QueuedSpy: %s has no signal %s", sender->metaObject()->className(), signature.constData());
        return;
    }
    const QMetaMethod method = sender->metaObject()->method(index);
    for (int i = 0; i < method.parameterCount(); ++i) {
        const int type = method.parameterType(i);
        if (type == QMetaType::UnknownType) {
            qWarning("QueuedSpy: argument %d of %s has no registered type", i, signature.constData());
            return;
        }
        m_types.push_back(type);
    }
    // Connected last: from here on another thread may emit, and qt_metacall() reads m_types
    // without a lock.
    m_valid = QMetaObject::connect(sender, index, this, recordingIndex(), Qt::DirectConnection);
}

int QueuedSpy::qt_metacall(QMetaObject::Call call, int id, void **arguments)
{
    // The base class takes off its own method count, so recordingIndex() arrives below as 0.
    id = QObject::qt_metacall(call, id, arguments);
    if (id < 0 || call != QMetaObject::InvokeMetaMethod)
        return id;
    if (id == 0) {
        // arguments[0] is the return value; the signal's follow.
        QList<QVariant> values;
        for (size_t i = 0; i < m_types.size(); ++i) {
            if (m_types[i] == QMetaType::QVariant)
                values.append(*static_cast<const QVariant *>(arguments[i + 1]));
            else
                values.append(QVariant(m_types[i], arguments[i + 1]));
        }
        m_state->record(std::move(values));
    }
    return id - 1;
}

void QueuedSpy::State::record(QList<QVariant> arguments)
{
    std::lock_guard<std::mutex> lock(mutex);
    emissions.append(std::move(arguments));
    wake.wake();
}

int QueuedSpy::count() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->emissions.size();
}

QList<QVariant> QueuedSpy::at(int index) const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    // An index out of range gives an empty list, which first() and last() rely on when nothing was
    // recorded.
    return m_state->emissions.value(index);
}

QList<QVariant> QueuedSpy::takeFirst()
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (m_state->emissions.isEmpty())
        return QList<QVariant>();
    // The seen front loses its first entry: with 3 recorded and 2 seen, 2 remain and 1 is seen, so
    // the next wait() still finds one unseen.
    m_state->waitedFor = std::max(0, m_state->waitedFor - 1);
    return m_state->emissions.takeFirst();
}

void QueuedSpy::clear()
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->emissions.clear();
    m_state->waitedFor = 0;
}

bool QueuedSpy::wait(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    const int seen = m_state->waitedFor;
    if (!m_state->wake.waitUntil(
            lock, [&] { return m_state->emissions.size() > seen; }, timeoutMs))
        return false;
    // Takes in the whole burst: with 1 seen and 4 recorded, the next wait() needs a fifth.
    m_state->waitedFor = m_state->emissions.size();
    return true;
}

} // namespace orvtest
