// A list row whose invisible text is its sort key, compared in the user's
// locale as QListWidget::sortItems does, but through a collation key made
// once per text, at its first comparison: sorting 10,000 rows then costs no
// locale comparison each, and rows never compared cost no key. Compared with
// a plain item, it compares as one.
// A list whose keys change is best filled anew with replaceRows: a text
// set on a row already in a list costs the view a change signal (some
// 15 µs a row), setting its data before it joins the list nothing.
//
// GUI thread only.
#pragma once

#include <QCollatorSortKey>
#include <QListWidgetItem>

#include <QVector>

#include <optional>

class QListWidget;

class SortKeyItem : public QListWidgetItem
{
public:
    explicit SortKeyItem(const QString &key = QString());

    // Sets the item's text (its collation key follows).
    void setSortText(const QString &key);

    bool operator<(const QListWidgetItem &other) const override;

    // Empties `list` and gives it `rows` (items in no list yet), sorted by
    // key in `order` (rows of one key in the order given), keeping the
    // list's scroll position. Row widgets of the old rows must have been
    // let go of before.
    static void replaceRows(QListWidget *list, QVector<SortKeyItem *> rows, Qt::SortOrder order);
    // The same for rows that the caller has put in order already (on keys
    // of its own, kept between fills, rather than texts): they go on the
    // list as given.
    static void replaceRowsInOrder(QListWidget *list, const QVector<QListWidgetItem *> &rows);

private:
    const QCollatorSortKey &sortKey() const;

    mutable std::optional<QCollatorSortKey> m_key;
};
