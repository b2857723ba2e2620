/*
 * Orders list rows by collation keys cached in the items. setSortText drops the cached key and
 * sortKey makes it again from the text when operator< next needs it. replaceRows sorts the items
 * before replaceRowsInOrder puts them on the emptied list.
 */
#include <widgets/lists/sortkeyitem.h>

#include <QCollator>
#include <QListWidget>
#include <QScrollBar>

#include <algorithm>

namespace {

// One collator makes all the keys, since keys from different collators cannot be compared
// meaningfully.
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
    setText(key);
    m_key.reset();
}

const QCollatorSortKey &SortKeyItem::sortKey() const
{
    if (!m_key)
        m_key = collator().sortKey(text());
    return *m_key;
}

bool SortKeyItem::operator<(const QListWidgetItem &other) const
{
    const auto *keyed = dynamic_cast<const SortKeyItem *>(&other);
    if (!keyed)
        return QListWidgetItem::operator<(other);
    return sortKey().compare(keyed->sortKey()) < 0;
}

void SortKeyItem::replaceRows(QListWidget *list, QVector<SortKeyItem *> rows, Qt::SortOrder order)
{
    // Descending swaps the operands instead of reversing the result, so rows with equal keys stay
    // in the order given.
    if (order == Qt::AscendingOrder)
        std::stable_sort(
            rows.begin(), rows.end(), [](const SortKeyItem *a, const SortKeyItem *b) { return *a < *b; });
    else
        std::stable_sort(
            rows.begin(), rows.end(), [](const SortKeyItem *a, const SortKeyItem *b) { return *b < *a; });
    replaceRowsInOrder(list, QVector<QListWidgetItem *>(rows.cbegin(), rows.cend()));
}

void SortKeyItem::replaceRowsInOrder(QListWidget *list, const QVector<QListWidgetItem *> &rows)
{
    const int scrolled = list->verticalScrollBar()->value();
    // This deletes the old items, so none of them may be among the new rows.
    list->clear();
    for (QListWidgetItem *row : rows)
        list->addItem(row);
    if (scrolled > 0) {
        // The view lays its rows out later: now, so that the place is there.
        list->doItemsLayout();
        list->verticalScrollBar()->setValue(scrolled);
    }
}
