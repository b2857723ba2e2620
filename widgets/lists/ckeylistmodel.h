// A list model of record keys (one qint64 id per row, each at most once),
// for views whose rows are made from records the page keeps itself: the
// model says which records are shown and in what order, the page makes a
// row's look from the key (Qt::UserRole, KeyRole).
//
// Rows go in and out in batches (one insertion or removal signal per run of
// rows), and a key's row is found through an index that is rebuilt only
// after rows moved, so appending to a long list costs the rows appended and
// nothing per row already shown. GUI thread only.
#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QSet>
#include <QVector>

class CKeyListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int KeyRole = Qt::UserRole;

    explicit CKeyListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    int count() const { return m_keys.size(); }
    qint64 key(int row) const { return row >= 0 && row < m_keys.size() ? m_keys.at(row) : 0; }
    const QVector<qint64> &keys() const { return m_keys; }
    bool contains(qint64 key) const { return rowOf(key) >= 0; }
    // The key's row, or -1.
    int rowOf(qint64 key) const;

    // Appends the keys not shown yet, in their order, as one insertion.
    void append(const QVector<qint64> &keys);
    // Inserts one key at the row (clamped to 0 .. count); false when shown.
    bool insert(int row, qint64 key);
    // Removes the shown keys among these, one removal per run of rows.
    void remove(const QSet<qint64> &keys);
    // Removes every shown key that `keep` does not hold.
    void keepOnly(const QSet<qint64> &keep);
    void clear();

private:
    // Removes the rows whose flag is set, from the bottom up, in runs.
    void removeRows(const QVector<bool> &doomed);

    QVector<qint64> m_keys;
    mutable QHash<qint64, int> m_rows;
    // Rows below this one have their entry in m_rows.
    mutable int m_indexed = 0;
};
