#include <data/changeorder.h>

#include <limits>

const QString ChangeOrder::kAskedAtKey = QStringLiteral("askedAt");

namespace {
// A tag that carries no moment is no page this manager asked (a reply a
// test or another caller sends on the same signal): it counts as news.
constexpr quint64 kUnstamped = std::numeric_limits<quint64>::max();
} // namespace

quint64 ChangeOrder::ask()
{
    return m_moment.fetch_add(1, std::memory_order_relaxed) + 1;
}

QVariantMap ChangeOrder::stamp(const QVariantMap &tag)
{
    QVariantMap stamped = tag;
    stamped.insert(kAskedAtKey, ask());
    return stamped;
}

quint64 ChangeOrder::askedAt(const QVariant &tag)
{
    const QVariant moment
        = tag.userType() == QMetaType::QVariantMap ? tag.toMap().value(kAskedAtKey) : QVariant();
    return moment.isValid() ? moment.toULongLong() : kUnstamped;
}

void ChangeOrder::changed(qint64 id, int kind)
{
    const quint64 moment = ask();
    std::lock_guard<std::mutex> locker(m_lock);
    m_changedAt.insert(Key(kind, id), moment);
    m_latest.insert(kind, moment);
}

bool ChangeOrder::changedSince(qint64 id, quint64 askedAt, int kind) const
{
    std::lock_guard<std::mutex> locker(m_lock);
    return m_changedAt.value(Key(kind, id)) > askedAt;
}

bool ChangeOrder::anyChangedSince(quint64 askedAt, int kind) const
{
    std::lock_guard<std::mutex> locker(m_lock);
    return m_latest.value(kind) > askedAt;
}

void ChangeOrder::clear()
{
    std::lock_guard<std::mutex> locker(m_lock);
    m_changedAt.clear();
    m_latest.clear();
}
