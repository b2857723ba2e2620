/*
 * Orders list rows by a stored collation key, or by the base comparison when either row lacks one.
 */
#include <company/hr/sortkeyitem.h>

#include <QCollator>

namespace {

const QCollator &collator()
{
    static const QCollator locale;
    return locale;
}

} // namespace

SortKeyItem::SortKeyItem(const QString &key)
{
    setSortText(key);
}

void SortKeyItem::setSortText(const QString &key)
{
    // Text and key change together here; setText alone would leave operator< comparing the old
    // key.
    setText(key);
    m_key = collator().sortKey(key);
}

bool SortKeyItem::operator<(const QListWidgetItem &other) const
{
    const auto *keyed = dynamic_cast<const SortKeyItem *>(&other);
    if (!keyed || !m_key || !keyed->m_key)
        return QListWidgetItem::operator<(other);
    return m_key->compare(*keyed->m_key) < 0;
}
