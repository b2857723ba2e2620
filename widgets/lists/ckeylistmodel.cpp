/*
 * Keeps an ordered list of unique keys and finds a key's row through a hash that look-ups fill on
 * demand. Append and insert ask that hash first and drop keys already shown; remove and keepOnly
 * flag rows, which removeRows takes out in runs. The hash covers the rows below m_indexed, so rows
 * added at the end leave it valid, while a removal empties it.
 */
#include <widgets/lists/ckeylistmodel.h>

CKeyListModel::CKeyListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int CKeyListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_keys.size();
}

QVariant CKeyListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_keys.size() || role != KeyRole)
        return QVariant();
    return m_keys.at(index.row());
}

int CKeyListModel::rowOf(qint64 key) const
{
    // Rows appended since the last look-up join the index now; rows that
    // moved emptied it (m_indexed 0).
    for (; m_indexed < m_keys.size(); ++m_indexed)
        m_rows.insert(m_keys.at(m_indexed), m_indexed);
    return m_rows.value(key, -1);
}

void CKeyListModel::append(const QVector<qint64> &keys)
{
    QVector<qint64> fresh;
    fresh.reserve(keys.size());
    QSet<qint64> seen;
    for (qint64 key : keys) {
        // The hash knows only keys already in m_keys, so `seen` catches a key that comes twice
        // within this batch.
        if (!contains(key) && !seen.contains(key)) {
            seen.insert(key);
            fresh.append(key);
        }
    }
    if (fresh.isEmpty())
        return;
    beginInsertRows(QModelIndex(), m_keys.size(), m_keys.size() + fresh.size() - 1);
    m_keys += fresh;
    endInsertRows();
}

bool CKeyListModel::insert(int row, qint64 key)
{
    if (contains(key))
        return false;
    row = qBound(0, row, m_keys.size());
    beginInsertRows(QModelIndex(), row, row);
    m_keys.insert(row, key);
    // contains() above has indexed every row, so only an insertion at the very end keeps the hash.
    if (row < m_indexed) {
        m_rows.clear();
        m_indexed = 0;
    }
    endInsertRows();
    return true;
}

void CKeyListModel::remove(const QSet<qint64> &keys)
{
    QVector<bool> doomed(m_keys.size(), false);
    bool any = false;
    for (qint64 key : keys) {
        const int row = rowOf(key);
        if (row >= 0) {
            doomed[row] = true;
            any = true;
        }
    }
    if (any)
        removeRows(doomed);
}

void CKeyListModel::keepOnly(const QSet<qint64> &keep)
{
    QVector<bool> doomed(m_keys.size(), false);
    bool any = false;
    for (int row = 0; row < m_keys.size(); ++row) {
        if (!keep.contains(m_keys.at(row))) {
            doomed[row] = true;
            any = true;
        }
    }
    if (any)
        removeRows(doomed);
}

void CKeyListModel::removeRows(const QVector<bool> &doomed)
{
    // Bottom up, the rows still to visit keep their numbers. With rows 1, 2 and 4 of five flagged,
    // 4 goes first, then 1 to 2.
    int row = m_keys.size() - 1;
    while (row >= 0) {
        if (!doomed.at(row)) {
            --row;
            continue;
        }
        const int last = row;
        while (row > 0 && doomed.at(row - 1))
            --row;
        beginRemoveRows(QModelIndex(), row, last);
        m_keys.remove(row, last - row + 1);
        // Emptied before endRemoveRows, whose signal may lead a slot to call rowOf.
        m_rows.clear();
        m_indexed = 0;
        endRemoveRows();
        --row;
    }
}

void CKeyListModel::clear()
{
    if (m_keys.isEmpty())
        return;
    beginResetModel();
    m_keys.clear();
    m_rows.clear();
    m_indexed = 0;
    endResetModel();
}
